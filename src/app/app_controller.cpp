/*
 * Sets up the main controller, wires other modules to it and decides which screen comes first.
 * Awake runs before Start and hands the report and favourites code small callbacks that read the
 * static user and build flag, so those modules can ask for the current state. StartUp then takes
 * one of three paths: a live build makes the device itself the user, a default login fills the
 * form and starts the login steps, and otherwise the login form waits for input. The short helpers
 * at the end put null checks around panels, text fields and singletons.
 */
#include "app/app_controller.h"

#include "accounts/app_controller_network.h"
#include "lib/localize/localization.h"
#include "lib/utils/ui_util.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/object_text.h"
#include "platform/single_instance.h"
#include "reports/report_item.h"
#include "reports/report_manager.h"
#include "reports/report_overview_item.h"
#include "signs/sign_favourites.h"
#include "signs/signs_categories_search.h"
#include "tests/quiz_manager_gui.h"
#include "tests/signs_quis_pool.h"
#include "tests/user_game_data.h"

bool AppController::startWithDefaultLogin = false;
// True unless something clears it before Start runs; while it is true, StartUp skips the login
// form altogether.
bool AppController::liveBuild = true;
AppController* AppController::instance = nullptr;
// Static, so it belongs to no single controller object. It is empty until a user is set, so code
// that may run before that has to test it first.
std::shared_ptr<Users::User> AppController::currentUser;
std::optional<Deployment::Credentials> AppController::defaultLogin;

// The strings are the names by which operations are reached from outside, as when a test sends
// "OnRegister" to the object, so renaming a member must leave its string alone, odd spellings
// included. A string need not match its member: "OnUserEdit" runs OnUserEditById, which receives
// the id, such as "t100". "OnLogout" and "OnLogOut" differ only in case and are separate
// operations.
MIRELUNE_REGISTER(AppController, "AppController", platform::Behaviour,
                  t.Field("AdminPanel", &AppController::AdminPanel);
                  t.Field("RegisterPanel", &AppController::RegisterPanel);
                  t.Field("EditPanel", &AppController::EditPanel);
                  t.Field("QuizPanel", &AppController::QuizPanel);
                  t.Field("loginPanel", &AppController::loginPanel);
                  t.Field("changePasswordPanel", &AppController::changePasswordPanel);
                  t.Field("username", &AppController::username);
                  t.Field("password", &AppController::password);
                  t.Field("guidePanel", &AppController::guidePanel);
                  t.Field("questionsPanel", &AppController::questionsPanel);
                  t.Field("searchPanel", &AppController::searchPanel);
                  t.Field("endTestPanel", &AppController::endTestPanel);
                  t.Field("practicePanel", &AppController::practicePanel);
                  t.Field("instructionsPanel", &AppController::instructionsPanel);
                  t.Field("menuPanel", &AppController::menuPanel);
                  t.Field("reportPanel", &AppController::reportPanel);
                  t.Field("settingsPanel", &AppController::settingsPanel);
                  t.Field("notenrolledPanel", &AppController::notenrolledPanel);
                  t.Field("ServerURLInput", &AppController::ServerURLInput);
                  t.Field("regPw", &AppController::regPw);
                  t.Field("regUserName", &AppController::regUserName);
                  t.Field("regDisplayName", &AppController::regDisplayName);
                  t.Field("changePW1", &AppController::changePW1);
                  t.Field("changePW2", &AppController::changePW2);
                  t.Field("onUserLoginSucceed", &AppController::onUserLoginSucceed);
                  t.Field("onUserLogout", &AppController::onUserLogout);
                  t.Field("fullScreemImage", &AppController::fullScreemImage);
                  t.Operation("OnInstructionsOK", &AppController::OnInstructionsOK);
                  t.Operation("OnMenu", &AppController::OnMenu);
                  t.Operation("OnPreTest", &AppController::OnPreTest);
                  t.Operation("OnPostTest", &AppController::OnPostTest);
                  t.Operation("OnVideo", &AppController::OnVideo);
                  t.Operation("OnWeaponGuide", &AppController::OnWeaponGuide);
                  t.Operation("OnPractice", &AppController::OnPractice);
                  t.Operation("OnGuidesBack", &AppController::OnGuidesBack);
                  t.Operation("OnNoEnrollmentOk", &AppController::OnNoEnrollmentOk);
                  t.Operation("OnResult", &AppController::OnResult);
                  t.Operation("OnSearch", &AppController::OnSearch);
                  t.Operation("OnTestDone", &AppController::OnTestDone);
                  t.Operation("OnReportNotStored", &AppController::OnReportNotStored);
                  t.Operation("OnLogout", &AppController::OnLogout);
                  t.Operation("OnLogOut", &AppController::OnLogOut);
                  t.Operation("OnQuit", &AppController::OnQuit);
                  t.Operation("OnLogin", &AppController::OnLogin);
                  t.Operation("OnAdminBack", &AppController::OnAdminBack);
                  t.Operation("OnLoginSuccess", &AppController::OnLoginSuccess);
                  t.Operation("OnLoginAdminSuccess", &AppController::OnLoginAdminSuccess);
                  t.Operation("OnRegister", &AppController::OnRegister);
                  t.Operation("OnRegisterBack", &AppController::OnRegisterBack);
                  t.Operation("OnResults", &AppController::OnResults);
                  t.Operation("OnUsers", &AppController::OnUsers);
                  t.Operation("OnSettings", &AppController::OnSettings);
                  t.Operation("OnSettingsBack", &AppController::OnSettingsBack);
                  t.Operation("OnPlayFabReportBack", &AppController::OnPlayFabReportBack);
                  t.Operation("ShowPlayfabReports", &AppController::ShowPlayfabReports);
                  t.Operation("OnFailure", &AppController::OnFailure);
                  t.Operation("OnPlayFabResultFailure", &AppController::OnPlayFabResultFailure);
                  t.Operation("OnRegisterAdminSuccess", &AppController::OnRegisterAdminSuccess);
                  t.Operation("OnAdmin", &AppController::OnAdmin);
                  t.Operation("OnLoginSubmit", &AppController::OnLoginSubmit);
                  t.Operation("OnRegisterSubmit", &AppController::OnRegisterSubmit);
                  t.Operation("OnChangePasswordOk", &AppController::OnChangePasswordOk);
                  t.Operation("OnSettingsSubmit", &AppController::OnSettingsSubmit);
                  t.Operation("OnEditSubmit", &AppController::OnEditSubmit);
                  t.Operation("OnEditBack", &AppController::OnEditBack);
                  t.Operation("OnUserEdit", &AppController::OnUserEditById);
                  t.Operation("doSwitchTheme", &AppController::doSwitchTheme);)

using VelkStandardExt::UIUtil::SetFadeEnable;

void AppController::Awake() {
    // Paired with ReleaseInstance in OnDestroy; both get the same static pointer and this object.
    platform::ClaimInstance(instance, this);
    // The callback reads the static each time it is called, so a user who logs in later is seen
    // without setting it again. It captures nothing and so doesn't depend on this object's
    // lifetime.
    ReportManager::currentUser = [] { return currentUser; };
    ReportOverviewItem::liveBuild = [] { return liveBuild; };
    ReportItem::translate = &SignsQuisPool::Translate;
    // The sentence is fetched on each call, not once here.
    ReportItem::askedSentence = [] {
        return SignsQuisPool::StaticAnswer(SignsQuisPool::DoThisSignMean);
    };
    SignFavourites::currentUser = [] { return currentUser; };
    ConnectNetworkClient();
}

void AppController::OnDestroy() { platform::ReleaseInstance(instance, this); }

void AppController::OnEnable() {
    // The listener captures this, so it must not outlive the controller. The returned handle is
    // kept because OnDisable needs it to remove exactly this listener.
    languageListener_ =
        VelkStandardExt::Localize::Localization::Instance().OnPreLanguageChanged.AddListener(
            [this](auto) {
                // The search panel is optional, and so is the search component on it; without
                // either, a language change does nothing here.
                if (!searchPanel) return;
                if (auto* search = searchPanel->GetComponent<SignsCategoriesSearch>())
                    search->ResetSearch();
            });
}

void AppController::OnDisable() {
    VelkStandardExt::Localize::Localization::Instance().OnPreLanguageChanged.RemoveListener(
        languageListener_);
    languageListener_ = 0;
}

void AppController::Start() { StartUp(); }

// Puts every panel into a known state first, then picks the path. Both the live build and the
// default login return early, so only the waiting login form reaches the last two lines.
void AppController::StartUp() {
    // The list holds pointers to the members, so the loop works on the references themselves
    // without copying them.
    for (auto* panel :
         {&guidePanel, &questionsPanel, &searchPanel, &endTestPanel, &menuPanel, &practicePanel})
        Show(*panel, false);
    FadeIn(loginPanel);
    if (loginPanel) {
        // The login panel itself is faded in for both kinds of build; a live build only switches
        // off these four children. A child that isn't found is skipped.
        for (const char* child :
             {"Window", "Image - Title", "LanguageBar", "Toggle - Reduce Motion"})
            if (auto* c = loginPanel->Find(child)) c->SetActive(!liveBuild);
    }
    // With no login to pass, a live build opens on the instructions; otherwise they stay hidden at
    // start.
    Show(instructionsPanel, liveBuild);
    FadeOut(RegisterPanel);
    FadeOut(AdminPanel);
    Show(notenrolledPanel, false);
    if (fullScreemImage) fullScreemImage->gameObject().SetActive(false);

    if (liveBuild) {
        auto device = std::make_shared<Users::Applicant>();
        device->id = platform::Device::uniqueIdentifier();
        device->name = platform::Device::deviceName();
        device->validUntil = "2020-09-20";
        // Assigned before the calls below, so that code asking for the user through the callbacks
        // from Awake gets the device's applicant and not an empty pointer.
        currentUser = device;
        if (ReportManager::instance) ReportManager::instance->SetFilePaths();
        if (AppControllerNetwork::instance) AppControllerNetwork::instance->SetAllCouses();
        if (UserGameData::Instance) UserGameData::Instance->onUserLoginSucceed();
        return;
    }
    if (startWithDefaultLogin) {
        if (!defaultLogin) {
            // Without the setting there is nothing to type in; the login screen stays.
            platform::Log::Error(
                "startWithDefaultLogin is set but the deployment has no defaultLogin");
        } else {
            Show(loginPanel, false);
            // The flag is static and would still be set at the next StartUp. Clearing it makes the
            // default login happen once; after that the normal login form appears.
            startWithDefaultLogin = false;
            // Both fields are filled before the login steps begin.
            if (password) platform::SetObjectText(*password, defaultLogin->password);
            if (username) platform::SetObjectText(*username, defaultLogin->id);
            Begin(LoginSteps());
            return;
        }
    }
    // Also reached when a default login was asked for but none is configured, in which case the
    // flag stays set.
    FadeIn(loginPanel);
    if (AppControllerNetwork::instance) AppControllerNetwork::instance->SynchApplicants();
}

void AppController::Begin(platform::Task steps) { StartCoroutine(std::move(steps)); }

void AppController::FadeIn(const ObjectRef& panel) { SetFadeEnable(panel.get(), true); }

void AppController::FadeOut(const ObjectRef& panel) { SetFadeEnable(panel.get(), false); }

// Switches the whole object on or off, where FadeIn and FadeOut go through SetFadeEnable. An unset
// panel is ignored.
void AppController::Show(const ObjectRef& panel, bool active) {
    if (panel) panel->SetActive(active);
}

void AppController::ClearText(const ObjectRef& field) {
    if (field) platform::SetObjectText(*field, "");
}

// An unset field and an object without text both give an empty string, so callers can't tell them
// from a box left blank.
std::string AppController::TextOf(const ObjectRef& field) {
    if (!field) return {};
    return platform::GetObjectText(*field).value_or("");
}

// False both without a network client and with an empty id list; a list holding just "All" counts
// as present.
bool AppController::CoursesPresent() {
    return AppControllerNetwork::instance && !AppControllerNetwork::instance->courcesIds.empty();
}

// Does nothing while no QuizManagerGUI exists, so callers needn't check for one.
void AppController::HideMessage() {
    if (QuizManagerGUI::Instance) QuizManagerGUI::Instance->HideMessage();
}

void AppController::HideMessage2() {
    if (QuizManagerGUI::Instance) QuizManagerGUI::Instance->HideMessage2();
}
