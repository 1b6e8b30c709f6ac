// The screen transitions: what each operation fades out at once and what it fades in after
// the half-fade pause.
#include <algorithm>
#include <cctype>

#include "accounts/app_controller_network.h"
#include "app/app_controller.h"
#include "lib/localize/localization.h"
#include "lib/utils/panel_fade_effect.h"
#include "lib/utils/utiles_text.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/object_text.h"
#include "platform/reduce_motion.h"
#include "reports/play_fab_manager.h"
#include "reports/report_manager.h"
#include "tests/game_config.h"
#include "tests/practice_round.h"
#include "tests/quiz_manager_gui.h"

using platform::Task;
using platform::WaitForSeconds;

namespace {

// Shared by the steps that leave a report behind: the return to the menu, the way back from the
// browser, and the reopening of its list. Without a report screen it does nothing.
void ResetReportScreen() {
    if (auto* gui = ReportManager::Gui()) gui->OnReset();
}

// The lambda takes unsigned char because names and ids may hold non-ASCII bytes: handing tolower a
// negative char is undefined behaviour.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

// Read afresh at each pause, so a change of the motion setting counts from the next transition on.
// With the full 0.5 s fade this gives the 0.25 s of kHalfFade.
float AppController::HalfFade() {
    return platform::ReduceMotion::FadeSeconds(PanelFadeEffect::Duration) / 2;
}

// The parameters are taken by value because this is a coroutine: its frame lives on after the
// caller has returned, and references to the caller's temporaries would dangle once the pause is
// over. Callbacks that capture the controller also need it to be alive at that point.
Task AppController::Crossfade(std::vector<ObjectRef> hide, std::function<void()> between,
                              ObjectRef show) {
    for (const ObjectRef& panel : hide) FadeOut(panel);
    co_await WaitForSeconds{HalfFade()};
    // Runs before the fade-in, so fields cleared or filled here are ready when the panel appears.
    // Callers with nothing to do pass {}, and calling an empty std::function would throw, hence
    // the test.
    if (between) between();
    if (show) FadeIn(show);  // some steps choose what to show themselves
}

void AppController::OnInstructionsOK() { Begin(InstructionsOKSteps()); }

Task AppController::InstructionsOKSteps() { return Crossfade({instructionsPanel}, {}, menuPanel); }

void AppController::OnMenu() { Begin(MenuSteps()); }

// Not a coroutine itself: both resets run during the call, ahead of the pause, and only the fades
// belong to the returned task.
Task AppController::MenuSteps() {
    ResetReportScreen();
    if (QuizManagerGUI::Instance) QuizManagerGUI::Instance->OnReset();
    return Crossfade({questionsPanel, endTestPanel, practicePanel}, {}, menuPanel);
}

// quiz: -1 none, else the GameQuestionType to load when courses are present.
Task AppController::MenuItemSteps(ObjectRef show, bool needsCourses, int quiz) {
    // The choice is made after the pause, in this order: missing courses win over everything, then
    // a quiz, then the plain panel. OnWeaponGuide passes (guidePanel, true, -1), so it ends at
    // notenrolledPanel without courses and at guidePanel with them. The final nullptr keeps
    // Crossfade from fading in a second panel.
    return Crossfade(
        {menuPanel},
        [this, show, needsCourses, quiz] {
            if (needsCourses && !CoursesPresent()) {
                FadeIn(notenrolledPanel);
            } else if (quiz >= 0) {
                if (QuizManagerGUI::Instance)
                    QuizManagerGUI::Instance->LoadQuiz(static_cast<GameQuestionType>(quiz));
            } else {
                Show(show, true);
            }
        },
        nullptr);
}

void AppController::OnPreTest() {
    HideMessage();
    // The quiz type travels as an int so that -1 can stand for no quiz. The panel is nullptr
    // because the quiz branch does not read it.
    Begin(MenuItemSteps(nullptr, true, static_cast<int>(GameQuestionType::PreTest)));
}

void AppController::OnPostTest() {
    HideMessage();
    Begin(MenuItemSteps(nullptr, true, static_cast<int>(GameQuestionType::PostTest)));
}

void AppController::OnVideo() {
    HideMessage();
    // The live build opens questionsPanel without a course check; elsewhere a user without courses
    // gets notenrolledPanel.
    Begin(MenuItemSteps(questionsPanel, !liveBuild, -1));
}

void AppController::OnPractice() {
    HideMessage();
    Begin(PracticeSteps());
}

Task AppController::PracticeSteps() {
    return Crossfade(
        {menuPanel},
        [this] {
            // The live-build device sees every category without a course list.
            if (!liveBuild && !CoursesPresent()) {
                // The return leaves only this callback. Crossfade then carries on, and its own
                // nullptr panel adds nothing.
                FadeIn(notenrolledPanel);
                return;
            }
            // Shown first: the round's component wakes with its panel.
            FadeIn(practicePanel);
            if (PracticeRound::instance) PracticeRound::instance->Begin();
        },
        nullptr);
}

void AppController::OnWeaponGuide() { Begin(MenuItemSteps(guidePanel, true, -1)); }

void AppController::OnGuidesBack() { Begin(GuidesBackSteps()); }

Task AppController::GuidesBackSteps() { return Crossfade({guidePanel}, {}, menuPanel); }

void AppController::OnNoEnrollmentOk() { Begin(NoEnrollmentOkSteps()); }

Task AppController::NoEnrollmentOkSteps() { return Crossfade({notenrolledPanel}, {}, menuPanel); }

void AppController::OnResult() { Begin(ResultSteps()); }

Task AppController::ResultSteps() {
    // Must come before the notice below, or it would take that notice down again.
    HideMessage();
    if (!ReportManager::instance || !ReportManager::instance->ReportsAvailable()) {
        if (QuizManagerGUI::Instance)
            QuizManagerGUI::Instance->ShowMessage(GameConfig::NO_REPORTS_AVAILABLE,
                                                  platform::Color::Red());
        // Returned before any Crossfade is built, so the menu stays on screen under the notice.
        // The course check of the menu items differs: it runs when the menu has already been faded
        // out.
        return Task();
    }
    return Crossfade(
        {menuPanel},
        [] {
            if (ReportManager::instance) ReportManager::instance->LoadReportsOverview();
        },
        nullptr);
}

// Starts no step sequence: the search panel fades at once, without a pause, and no other panel is
// touched.
void AppController::OnSearch(bool searchEnable) {
    if (searchEnable)
        FadeIn(searchPanel);
    else
        FadeOut(searchPanel);
}

void AppController::OnTestDone() { Begin(TestDoneSteps()); }

void AppController::OnReportNotStored() {
    if (QuizManagerGUI::Instance)
        QuizManagerGUI::Instance->ShowMessage(ReportManager::kNotStoredMessage,
                                              platform::Color::Red());
}

// With 10 answers of which 7 are correct, Arabic gets 10 then 7, other languages 7 then 10. The
// flag orders only the numbers; the label is looked up without it, so callers must pass the flag
// that fits the current language.
std::string AppController::ScoreText(int answers, int correct, bool arabic) {
    std::string label =
        VelkStandardExt::Localize::Localization::GetString(GameConfig::NO_OF_ANSWERS, "");
    // Arabic reads the total first.
    int first = arabic ? answers : correct;
    int second = arabic ? correct : answers;
    return VelkStandardExt::UTILES::Format(GameConfig::NO_OF_QUESTIONS_FORMAT, label, first,
                                           second);
}

// The score is written before the crossfade is built, so the end panel already carries it when it
// fades in. Without a last report or the label object the text stays as it was and the panel is
// shown all the same.
Task AppController::TestDoneSteps() {
    auto* reports = ReportManager::instance;
    if (reports && reports->lastReport && endTestPanel) {
        if (auto* label = endTestPanel->Find("Label - Score")) {
            bool arabic = VelkStandardExt::Localize::Localization::Instance().CurrentLanguage() ==
                          VelkStandardExt::Localize::LanguageCode::AR;
            const Report& r = *reports->lastReport;
            platform::SetObjectText(
                *label, ScoreText(static_cast<int>(r.Answers.size()), r.CorrectAnsCount(), arabic));
        }
    }
    return Crossfade({QuizPanel, questionsPanel}, {}, endTestPanel);
}

void AppController::OnLogout() { Begin(LogoutSteps()); }

// Every way out of a session forgets the token and the remembered password, so that nothing
// the next person does at the device is sent as this user's.
void AppController::EndSession() {
    if (auto* network = AppControllerNetwork::instance) network->Reset();
}

Task AppController::LogoutSteps() {
    EndSession();
    ClearText(username);
    ClearText(password);
    return Crossfade(
        {menuPanel, AdminPanel, changePasswordPanel},
        [this] {
            // Second clearing: the first ran before the pause, and this one also removes whatever
            // reached the fields during it. The listeners of onUserLogout therefore run with an
            // empty form.
            ClearText(username);
            ClearText(password);
            onUserLogout.Invoke();
            ShowLiveBuildStart();
        },
        loginPanel);
}

// Distinct from OnLogout, which differs only in one capital: this one leaves from the end-of-test
// panel, reports the applicant as finished, does not raise onUserLogout, and hands its task to the
// caller instead of starting it.
Task AppController::OnLogOut() {
    EndSession();
    if (auto* network = AppControllerNetwork::instance) {
        if (currentUser) network->PostApplicantFinished(currentUser->name);
        network->SynchApplicants();
    }
    return Crossfade(
        {endTestPanel},
        [this] {
            ClearText(password);
            ClearText(username);
            ShowLiveBuildStart();
        },
        loginPanel);
}

// The live-build login panel is a bare background (its form is hidden): after a logout the
// device's trainee starts over at the instructions instead of facing an empty screen.
void AppController::ShowLiveBuildStart() {
    if (liveBuild) FadeIn(instructionsPanel);
}

void AppController::OnQuit() { Begin(QuitSteps()); }

Task AppController::QuitSteps() {
    co_await WaitForSeconds{kQuitDelay};
    platform::Device::Quit(0);
}

// Submits nothing, despite the name; OnLoginSubmit does that. It takes the same steps as
// OnAdminBack, so it also ends the session and raises onUserLogout.
void AppController::OnLogin() { Begin(AdminBackSteps()); }

void AppController::OnAdminBack() { Begin(AdminBackSteps()); }

// The session ends here as on a logout, so the administrator's name tag goes as well.
Task AppController::AdminBackSteps() {
    EndSession();
    return Crossfade(
        {AdminPanel},
        [this] {
            ClearText(username);
            ClearText(password);
            onUserLogout.Invoke();
        },
        loginPanel);
}

void AppController::OnLoginSuccess() { Begin(LoginSuccessSteps(false)); }

void AppController::OnLoginAdminSuccess() { Begin(LoginSuccessSteps(true)); }

Task AppController::LoginSuccessSteps(bool adminOnly) {
    if (ReportManager::instance) ReportManager::instance->SetFilePaths();
    HideMessage2();
    return Crossfade(
        {loginPanel},
        [this, adminOnly] {
            // Evaluated after the pause. OnLoginAdminSuccess forces the administrator's panel;
            // OnLoginSuccess leaves it to the isAdmin flag as it stands then, and a missing
            // PlayFabManager means the menu.
            bool admin =
                adminOnly || (PlayFabManager::instance && PlayFabManager::instance->isAdmin);
            FadeIn(admin ? AdminPanel : menuPanel);
        },
        nullptr);
}

void AppController::OnRegister() { Begin(RegisterSteps()); }

Task AppController::RegisterSteps() {
    return Crossfade(
        {AdminPanel},
        [this] {
            // Emptied before RegisterPanel fades in, so the previous registration, its password
            // included, is not seen again.
            ClearText(regDisplayName);
            ClearText(regUserName);
            ClearText(regPw);
            FadeOut(loginPanel);
        },
        RegisterPanel);
}

void AppController::OnRegisterBack() { Begin(RegisterBackSteps()); }

Task AppController::RegisterBackSteps() { return Crossfade({RegisterPanel}, {}, loginPanel); }

void AppController::OnResults() { Begin(ResultsSteps()); }

// The browser's card is the panel of both lists; it shows the list's header at once and its
// rows when they are there.
AppController::ObjectRef AppController::BrowserCard() {
    // An empty reference is a valid answer: Crossfade skips the fade-in for it.
    return PlayFabManager::instance ? PlayFabManager::instance->ReportCard : ObjectRef();
}

// BrowserCard() is evaluated while the arguments are built, before the pause, whereas GetReports
// runs after it and just before the card fades in.
Task AppController::ResultsSteps() {
    return Crossfade(
        {AdminPanel},
        [] {
            if (PlayFabManager::instance) PlayFabManager::instance->GetReports();
        },
        BrowserCard());
}

void AppController::OnUsers() { Begin(UsersSteps()); }

// Filters by display name, not by id, and only on a whole match in any case: "Admin" is dropped,
// "Administrator" stays. Null entries are skipped, the order is kept, and the result shares its
// user objects with the cached list. A null list gives an empty one.
Users::UserList AppController::UsersForAdministrator(const Users::UserList* applicants) {
    Users::UserList shown;
    if (!applicants) return shown;
    for (const auto& user : *applicants) {
        if (!user) continue;
        std::string name = Lower(user->name);
        if (name == "admin" || name == "s") continue;
        shown.push_back(user);
    }
    return shown;
}

Task AppController::UsersSteps() {
    return Crossfade(
        {AdminPanel},
        [] {
            auto* network = AppControllerNetwork::instance;
            // The cache is read after the pause, so applicants that arrived meanwhile are
            // included. Without a client the browser is still given an empty list.
            Users::UserList shown =
                UsersForAdministrator(network ? network->GetApplicants() : nullptr);
            if (PlayFabManager::instance) PlayFabManager::instance->ShowUsers(shown);
        },
        BrowserCard());
}

void AppController::OnSettings() { Begin(SettingsSteps()); }

Task AppController::SettingsSteps() {
    return Crossfade(
        {AdminPanel},
        [this] {
            // Refilled at each opening, so an address typed earlier but not submitted does not
            // linger in the field.
            if (ServerURLInput && AppControllerNetwork::instance)
                platform::SetObjectText(*ServerURLInput,
                                        AppControllerNetwork::instance->serverURL());
        },
        settingsPanel);
}

void AppController::OnSettingsBack() { Begin(SettingsBackSteps()); }

Task AppController::SettingsBackSteps() {
    // SettingsSubmitSteps comes through here one second after its "updated" notice, and this call
    // takes that notice down.
    HideMessage();
    return Crossfade({settingsPanel}, {}, AdminPanel);
}

Task AppController::OnPlayFabReportBack() {
    ResetReportScreen();
    std::vector<ObjectRef> hide;
    if (auto* browser = PlayFabManager::instance) {
        hide.push_back(browser->ReportCard);
        // Switched off at once, without a fade, while the card fades out. With no browser the hide
        // list stays empty and AdminPanel still appears after the pause.
        Show(browser->playerNamePanel, false);
    }
    return Crossfade(std::move(hide), {}, AdminPanel);
}

// Nothing is faded out or in here, yet the half-fade pause still passes before the browser is told
// to go back.
Task AppController::ShowPlayfabReports() {
    ResetReportScreen();
    return Crossfade(
        {},
        [] {
            if (PlayFabManager::instance) PlayFabManager::instance->OnUserReportBack();
        },
        nullptr);
}

// Expects the second box to be showing its text already: it only leaves it up for kErrorSeconds
// and then closes it.
Task AppController::OnFailure() {
    co_await WaitForSeconds{kErrorSeconds};
    HideMessage2();
}

Task AppController::OnPlayFabResultFailure() {
    co_await WaitForSeconds{kErrorSeconds};
    HideMessage2();
    // The handler is found by this string, so the compiler will not notice a renamed method. A
    // failed send comes back as a status and is logged.
    if (platform::Status sent = gameObject().SendMessage("OnAdmin"); !sent)
        platform::Log::Error(sent.error());
}

void AppController::OnRegisterAdminSuccess() { HideMessage2(); }

void AppController::OnAdmin() {}
