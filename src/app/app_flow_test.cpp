// Whole flows of the Main Scene through the automation driver, on the fixed frame step
// (60 frames a second: the half-fade pause is 15 frames, a fade 30).
#include <gtest/gtest.h>

#include <utility>

#include "accounts/app_controller_network.h"
#include "app/app_controller.h"
#include "app/app_flow_test_support.h"
#include "app/menu_handler.h"
#include "lib/localize/localization.h"
#include "lib/theme/graphic_theme.h"
#include "lib/theme/theme_controller.h"
#include "lib/utils/color_utiles.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/object_text.h"
#include "platform/selectable.h"
#include "reports/report_manager.h"
#include "signs/signs_categories_search.h"
#include "tests/game_config.h"
#include "tests/quiz_manager_gui.h"
#include "tests/user_game_data.h"

using app::test_support::Done;
using app::test_support::kPasswordAdmin;
using app::test_support::kPasswordS;
using app::test_support::MainScene;
using app::test_support::TestDeployment;

namespace {

// Drives the built main scene from the outside and checks what a user would see: which panels are
// active, how far they have faded, and what their labels say. Apart from the users-list filter and
// the unreadable scene file, the tests build a MainScene from a deployment text, stop if it did
// not start, act through the driver or a singleton, step a counted number of frames and then look.
// The counts matter, because panels change only after a pause and a fade. Interactable reports
// false for a missing object or one without a Selectable, so a misspelt name fails a positive
// check.
bool Interactable(const MainScene& scene, const std::string& name) {
    auto* o = scene.Find(name);
    auto* control = o ? o->GetComponent<platform::Selectable>() : nullptr;
    return control && control->interactable;
}

}  // namespace

// Covers the live build's start, where the trainee is already an applicant with no password and
// the login panel serves only as a background. It then follows one transition closely: the old
// panel fades from the click on, and the new one starts only after the pause, so the two fades
// overlap.
TEST(AppFlow, LiveBuildStartShowsInstructionsThenMenuFadesInAfterHalfFade) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(2);
    EXPECT_TRUE(scene.Active("instructionsPanel"));
    EXPECT_TRUE(scene.Active("loginPanel"));
    EXPECT_FALSE(scene.Active("/Canvas/loginPanel/Window"));
    EXPECT_FALSE(scene.Active("/Canvas/loginPanel/Image - Title"));
    EXPECT_FALSE(scene.Active("menuPanel"));
    ASSERT_TRUE(AppController::currentUser);
    EXPECT_TRUE(AppController::currentUser->IsApplicant());
    EXPECT_EQ(AppController::currentUser->password, "");
    // In the live build the start itself fills the course list with the single entry "All". Tests
    // that need a trainee without courses therefore have to clear the list after the start.
    EXPECT_EQ(AppControllerNetwork::instance->courcesIds, std::vector<std::string>{"All"});
    EXPECT_EQ(UserGameData::Instance->loginNotices, 1);
    EXPECT_FALSE(AppControllerNetwork::instance->testIds.has_value());

    ASSERT_TRUE(
        Done(scene.driver.Click("Button - Instructions OK")));  // two frames: press, release
    scene.Frames(12);                                           // 0.23 s after the click
    EXPECT_FALSE(scene.Active("menuPanel")) << "the menu waits for the half-fade pause";
    EXPECT_TRUE(scene.Active("instructionsPanel"));
    // A fade takes 30 frames, so after at most 14 of them the opacity is about 1 - 14/30 = 0.53.
    // The bound of 0.6 proves that the old panel began to fade at once and did not wait for the
    // pause.
    EXPECT_LT(scene.Alpha("instructionsPanel"), 0.6f);
    scene.Frames(4);  // 0.3 s
    ASSERT_TRUE(scene.Active("menuPanel"));
    // The menu has had only the few frames since frame 15 to fade in, about 3 of 30, or 0.1. A
    // menu shown at full opacity at once would fail here.
    EXPECT_LT(scene.Alpha("menuPanel"), 0.2f);
    scene.Frames(14);  // 0.53 s: the instructions have faded out
    EXPECT_FALSE(scene.Active("instructionsPanel"));
    EXPECT_LT(scene.Alpha("menuPanel"), 1.0f);
    // By now 52 frames have passed since the press. The menu's fade starts at about frame 15 and
    // needs 30, so it ends near frame 45 and full opacity can be expected.
    scene.Frames(20);  // the menu's 0.5 s fade is over
    EXPECT_FLOAT_EQ(scene.Alpha("menuPanel"), 1.0f);
}

TEST(AppFlow, LiveBuildMenuDoesNotCarryTheMenuItemRuleAndVideosOpenWithoutCourses) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(1);
    // Send runs the controller's operation by name without going through the button, so this test
    // depends on neither the button nor its state. The 60 frames after it cover the 15-frame pause
    // and the 30-frame fade.
    EXPECT_TRUE(Done(scene.driver.Send("AppController", "OnInstructionsOK")));
    scene.Frames(60);
    for (const char* item :
         {"Button - PreTest", "Button - PostTest", "Button - Videos", "Button - Guide"})
        EXPECT_TRUE(Interactable(scene, item)) << item;

    // Emptied only after the menu is up, because the start has put "All" in the list. The video
    // screen must open all the same, and the not-enrolled notice must stay away.
    AppControllerNetwork::instance->courcesIds.clear();
    ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnVideo")));
    scene.Frames(20);
    EXPECT_TRUE(scene.Active("questionsPanel"));
    EXPECT_FALSE(scene.Active("notenrolledPanel"));
}

// Every menu item opens its screen; without courses the not-enrolled notice comes first.
TEST(AppFlow, MenuItemsOpenTheirScreens) {
    struct Case {
        const char* button;
        bool courses;
        const char* opens;
    };
    const Case cases[] = {
        {"Button - PreTest", true, "QuizPanel"},
        {"Button - PostTest", true, "QuizPanel"},
        {"Button - Videos", true, "questionsPanel"},
        {"Button - Guide", true, "guidePanel"},        // the live build's "All" has slides
        {"Button - Videos", false, "questionsPanel"},  // the live build needs no courses
        {"Button - PreTest", false, "notenrolledPanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.courses ? " with courses" : " without"));
        // Each row gets a fresh scene, so a cleared course list or an open panel from one row
        // cannot reach the next.
        MainScene scene(TestDeployment(true));
        ASSERT_TRUE(scene.started) << scene.startError;
        scene.Frames(1);
        EXPECT_TRUE(Done(scene.driver.Send("AppController", "OnInstructionsOK")));
        scene.Frames(60);
        if (!c.courses) AppControllerNetwork::instance->courcesIds.clear();
        ASSERT_TRUE(Done(scene.driver.Click(c.button)));
        // The opened screen appears after the 15-frame pause and the menu's own fade ends after 30
        // frames. Forty frames are thus enough to see the one active and the other gone.
        scene.Frames(40);
        EXPECT_TRUE(scene.Active(c.opens));
        EXPECT_FALSE(scene.Active("menuPanel"));
    }
}

// The administrator's items open the report browser; without an administrator's login the
// report list says it could not be fetched instead of staying empty.
TEST(AppFlow, AdministratorItemsOpenTheReportBrowser) {
    struct Case {
        const char* button;
        // How long to wait before looking. 40 frames are enough for the panel change, while the
        // results row waits 120 so that the failed fetch has been reported before the text is
        // read.
        int frames;
        const char* header;
        const char* empty;
    } cases[] = {
        {"Button - Users", 40, "usersPanel", "No trainees are known yet"},
        {"Button - Results", 120, "userReportOverviewPanel", "The reports could not be fetched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        MainScene scene(TestDeployment(true));
        ASSERT_TRUE(scene.started) << scene.startError;
        scene.Frames(1);
        // Sending the success operation opens the administrator's panel without any login having
        // taken place. That is why the results row ends in a fetch error and not in a list.
        EXPECT_TRUE(Done(scene.driver.Send("AppController", "OnLoginAdminSuccess")));
        scene.Frames(60);
        ASSERT_TRUE(Done(scene.driver.Click(c.button)));
        scene.Frames(c.frames);
        EXPECT_FALSE(scene.Active("AdminPanel"));
        EXPECT_TRUE(scene.Active("ReportCard"));
        EXPECT_TRUE(scene.Active(c.header));
        EXPECT_EQ(TextOf(scene, "emptyText"), c.empty);
        // The way back is checked as well: the browser's card has to close and the administrator's
        // panel return, so the two are never left open together.
        ASSERT_TRUE(Done(scene.driver.Click("Button - Browser Back")));
        scene.Frames(60);
        EXPECT_TRUE(scene.Active("AdminPanel"));
        EXPECT_FALSE(scene.Active("ReportCard"));
    }
}

// "My reports" answers "No reports available" without report files; with one it opens the
// report list, and back leads to the menu.
TEST(AppFlow, OwnReportsItemOpensTheListWhenThereAreReports) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(1);
    EXPECT_TRUE(Done(scene.driver.Send("AppController", "OnInstructionsOK")));
    scene.Frames(60);
    ASSERT_TRUE(Done(scene.driver.Click("Button - Result")));
    scene.Frames(2);
    EXPECT_EQ(TextOf(scene, "contentStatus"), "No reports available");
    scene.Frames(240);  // the box has closed

    // The path is taken from the manager and not spelled out, because the file name is made from
    // the current user's id. Writing the file while the application runs also shows that the
    // second click looks for reports again and does not reuse the earlier "none" answer.
    ASSERT_TRUE(platform::Files::WriteAllText(ReportManager::instance->offlineFile, "e30=\n"));
    ASSERT_TRUE(Done(scene.driver.Click("Button - Result")));
    scene.Frames(40);
    EXPECT_TRUE(scene.Active("reportPanel"));
    EXPECT_FALSE(scene.Active("menuPanel"));
    // Finds the row by its full path, which shows that the list was filled and not merely that its
    // panel opened.
    EXPECT_TRUE(scene.Active("/Canvas/reportPanel/Card/Scroll View/Table/Item - ReportOverview"));
    ASSERT_TRUE(Done(scene.driver.Click("Button - Reports Back")));
    scene.Frames(60);
    EXPECT_TRUE(scene.Active("menuPanel"));
    EXPECT_FALSE(scene.Active("reportPanel"));
}

// A finished test that the device cannot store is held only until the application closes:
// the trainee is told so in the current language.
TEST(AppFlow, AReportThatCannotBeStoredIsShownAsSuch) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(1);
    EXPECT_TRUE(Done(scene.driver.Send("AppController", "OnInstructionsOK")));
    scene.Frames(60);
    auto& store = VelkStandardExt::Localize::Localization::Instance();
    // Arabic is chosen before the report is submitted, so the message has to come out translated.
    // An English text could not be told from one shown without translation as clearly.
    store.SetCurrentLanguage(VelkStandardExt::Localize::LanguageCode::AR);
    std::string data = platform::Files::DataPath();
    ASSERT_TRUE(platform::Files::WriteAllText("blocker", "a file where a folder should be"));
    // The data folder now lies below "blocker", which is a plain file, so no folder can be created
    // there and the store must fail. The blocker has to be written first, while the data path
    // still points at a usable folder.
    platform::Files::SetDataPath(data + "/blocker/data");
    Report report;
    report.questions.resize(1);
    report.Answers.resize(1);
    ReportManager::instance->SubmitReport(report);
    scene.Frames(2);
    // The path goes back only after the submit and two frames, so the attempt to store the report
    // meets the unusable folder.
    platform::Files::SetDataPath(data);
    std::string expected =
        VelkStandardExt::Localize::Localization::GetString(ReportManager::kNotStoredMessage, "");
    // Makes sure that a translation really exists. If the lookup handed back the key itself, the
    // comparison below would pass even for an untranslated message.
    EXPECT_NE(expected, ReportManager::kNotStoredMessage);
    EXPECT_EQ(TextOf(scene, "contentStatus"), expected);
    // The language is held by a singleton and not by the scene, so it is put back to English here.
    store.SetCurrentLanguage(VelkStandardExt::Localize::LanguageCode::EN);
}

// Logs in with accounts that can be decided without a server and checks what each brings along:
// its course list, its id and the report file that goes with it. The "A" row shows that the
// account is found whatever the case of the typed name.
TEST(AppFlow, OfflineAccountLogsInLocallyAndGetsItsCourses) {
    struct Case {
        const char* typed;
        const char* password;
        std::vector<std::string> courses;
    };
    const std::vector<std::string> names{"Numbers", "Colors", "Alphabet", "Countries", "WeekDays"};
    // The expected courses are part of each row because the accounts differ: "s" has the single
    // entry "All", while "a" and "d" have lists of names. The order counts too, since whole
    // vectors are compared.
    for (const Case& c :
         {Case{"s", kPasswordS, {"All"}}, Case{"a", "a-test-pw", names},
          Case{"A", "a-test-pw", names},
          Case{"d",
               "d-test-pw",
               {"PoliceSigns", "Social Relations", "Directions", "Social Words"}}}) {
        SCOPED_TRACE(c.typed);
        MainScene scene(TestDeployment(false));
        ASSERT_TRUE(scene.started) << scene.startError;
        scene.Frames(31);
        ASSERT_TRUE(scene.Active("/Canvas/loginPanel/Window"));
        EXPECT_FALSE(scene.Active("instructionsPanel"));
        scene.Login(c.typed, c.password);
        // Ten frames lie within the 15-frame pause, so the instructions must not show yet. Eight
        // more make 18 and pass it, and 30 after that outlast the login panel's fade.
        scene.Frames(10);
        EXPECT_FALSE(scene.Active("instructionsPanel"));
        scene.Frames(8);
        EXPECT_TRUE(scene.Active("instructionsPanel"));
        scene.Frames(30);
        EXPECT_FALSE(scene.Active("loginPanel"));
        // The waiting text went at once, fading out with its box.
        EXPECT_FALSE(scene.Active("contentStatePanel2"));
        EXPECT_EQ(TextOf(scene, "contentStatus2"), "");
        ASSERT_TRUE(AppController::currentUser);
        // The id comes from the account and not from the typed text: "A" logs in as "a". The
        // network controller, checked below, still keeps the name as it was typed.
        EXPECT_EQ(AppController::currentUser->id, std::string(c.typed) == "A" ? "a" : c.typed);
        EXPECT_EQ(AppControllerNetwork::instance->courcesIds, c.courses);
        EXPECT_EQ(AppControllerNetwork::instance->_username, c.typed);
        // Because the file name is built from the account's id, typing "A" or "a" leads to the
        // same "a_report_offline.json". Building it from the typed name would split one trainee's
        // reports over two files.
        EXPECT_EQ(ReportManager::instance->offlineFile,
                  AppController::currentUser->id + "_report_offline.json");
        EXPECT_EQ(UserGameData::Instance->loginNotices, 1);
    }
}

TEST(AppFlow, LoginsTheRegistryCannotDecideAreRefusedAndThePasswordEmptied) {
    // A wrong password, and the administrator, who always needs the (here absent) server.
    for (auto [id, password] : {std::pair{"s", "wrong"}, std::pair{"Admin", kPasswordAdmin}}) {
        SCOPED_TRACE(id);
        MainScene scene(TestDeployment(false));
        ASSERT_TRUE(scene.started) << scene.startError;
        scene.Frames(31);
        scene.Login(id, password);
        scene.Frames(1);  // the unreachable server's answer
        EXPECT_EQ(TextOf(scene, "contentStatus2"), "معطيات خاطئة");
        EXPECT_TRUE(scene.Active("contentStatePanel2"));
        // The refused password is still in its field while the message is new and is gone 120
        // frames, or 2 s, later. Both moments are checked, so clearing it at once would fail this
        // test.
        EXPECT_EQ(TextOf(scene, "password"), password);
        scene.Frames(120);
        EXPECT_EQ(TextOf(scene, "password"), "");
        scene.Frames(40);  // the box fades out with its text
        EXPECT_EQ(TextOf(scene, "contentStatus2"), "");
        EXPECT_TRUE(scene.Active("/Canvas/loginPanel/Window"));
        EXPECT_FALSE(scene.Active("instructionsPanel"));
        EXPECT_FALSE(scene.Active("AdminPanel"));
    }
}

TEST(AppFlow, EmptyLoginFieldsShowTheFirstBox) {
    MainScene scene(TestDeployment(false));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(31);
    // Only the password is typed, so the missing user name is what causes the refusal. Unlike a
    // wrong password, this case empties the password field right away, with no frames stepped
    // after the click.
    ASSERT_TRUE(Done(scene.driver.Type("password", "x")));
    ASSERT_TRUE(Done(scene.driver.Click("Button - Login")));
    // The first box shows the key's translation in the current language.
    EXPECT_EQ(TextOf(scene, "contentStatus"),
              VelkStandardExt::Localize::Localization::GetString("Username/Password empty", ""));
    EXPECT_EQ(TextOf(scene, "password"), "");
    // Login errors from the account check appear in the second box. Empty fields are turned down
    // before that and use the first box alone.
    EXPECT_FALSE(scene.Active("contentStatePanel2"));
}

TEST(AppFlow, NotEnrolledTraineeSeesTheNoticeAndItsOkBringsTheMenuBack) {
    MainScene scene(TestDeployment(false));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.LoginToMenu("s", kPasswordS);
    ASSERT_TRUE(scene.Active("menuPanel"));
    // Cleared only after the login, because logging in is what fills the course list.
    AppControllerNetwork::instance->courcesIds.clear();

    ASSERT_TRUE(Done(scene.driver.Click("Button - PreTest")));
    // The click itself takes two frames, so 12 or 14 have passed, counted from the release or the
    // press. Both are under the 15 of the pause, and four more give 16 or 18, both beyond it. The
    // same counts serve for the way back below.
    scene.Frames(12);
    EXPECT_FALSE(scene.Active("notenrolledPanel"));
    scene.Frames(4);
    EXPECT_TRUE(scene.Active("notenrolledPanel"));
    scene.Frames(30);
    EXPECT_FALSE(scene.Active("menuPanel"));

    ASSERT_TRUE(Done(scene.driver.Click("Button - Not Enrolled OK")));
    scene.Frames(12);
    EXPECT_FALSE(scene.Active("menuPanel"));
    scene.Frames(4);
    EXPECT_TRUE(scene.Active("menuPanel"));
}

TEST(AppFlow, MenuItemRuleFollowsTheMenuListOutsideTheLiveBuild) {
    MainScene scene(TestDeployment(false));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(31);
    scene.Login("a", "a-test-pw");  // the names-only account fills no menu list
    scene.Frames(60);
    EXPECT_TRUE(Done(scene.driver.Send("AppController", "OnInstructionsOK")));
    scene.Frames(60);
    for (const char* item :
         {"Button - PreTest", "Button - PostTest", "Button - Videos", "Button - Guide"})
        EXPECT_FALSE(Interactable(scene, item)) << item;
    // The rule covers the four learning items only. The trainee's own results stay reachable even
    // when the menu list is empty.
    EXPECT_TRUE(Interactable(scene, "Button - Result"));

    AppControllerNetwork::instance->OpenAllMenus();
    // Hiding the panel and showing it again makes the menu judge its items against the list that
    // has just been filled. No frame is stepped in between, so the new state must be in place as
    // soon as the panel is active.
    scene.Find("menuPanel")->SetActive(false);
    scene.Find("menuPanel")->SetActive(true);
    for (const char* item :
         {"Button - PreTest", "Button - PostTest", "Button - Videos", "Button - Guide"})
        EXPECT_TRUE(Interactable(scene, item)) << item;  // the courses have guideline slides
}

// The hide is timed from the first show, at 3 s or 180 frames, and a second message neither
// cancels nor extends it. The second text is therefore visible for about one second only.
TEST(AppFlow, MessageBoxHidesThreeSecondsAfterTheFirstShowEvenWhenShownAgain) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(1);
    auto* boxes = QuizManagerGUI::Instance;
    boxes->ShowMessage2("first", platform::Color::Yellow());
    scene.Frames(120);  // 2 s
    boxes->ShowMessage2("second", platform::Color::Red());
    scene.Frames(58);  // 2.97 s after the first
    EXPECT_EQ(TextOf(scene, "contentStatus2"), "second");
    EXPECT_EQ(scene.Alpha("contentStatePanel2"), 1);
    scene.Frames(4);  // 3.03 s: fading out, its text with it
    EXPECT_LT(scene.Alpha("contentStatePanel2"), 1);
    EXPECT_TRUE(scene.Active("contentStatePanel2"));
    EXPECT_EQ(TextOf(scene, "contentStatus2"), "second");
    scene.Frames(40);
    EXPECT_FALSE(scene.Active("contentStatePanel2"));
    EXPECT_EQ(TextOf(scene, "contentStatus2"), "");
    // The second show's own schedule finds the box inactive and changes nothing.
    auto* label = scene.Find("contentStatus2")->GetComponent<platform::Graphic>();
    // Marks the label with a colour and then waits. 222 frames have passed since the first show,
    // and the second show's hide is due at 120 + 180 = 300. The next 80 frames reach 302, so a
    // late hide that still touched the label would be caught.
    label->color = platform::Color::Red();
    scene.Frames(80);
    EXPECT_EQ(label->color, platform::Color::Red());
}

// Errors come in red and notices in yellow; on the boxes' near-black ground both are drawn
// light enough to read at a glance (7:1; a pure red reaches only 4.8:1 there and looks dark),
// in every theme, and a box shown again while it fades out keeps its new text.
TEST(AppFlow, MessagesReadOnTheirBoxInEveryThemeAndABoxShownAgainKeepsItsText) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(1);
    auto* boxes = QuizManagerGUI::Instance;
    for (const char* theme : {"Default", "GUI"}) {
        VelkStandardExt::Theme::GraphicTheme::SetCurrent(theme);
        scene.Frames(2);
        // The colour passed in says what kind of message it is and need not be the colour drawn.
        // The test reads what the label and the panel really hold after the call and measures the
        // contrast between these two.
        for (auto colour : {platform::Color::Red(), platform::Color::Yellow()})
            for (int box : {0, 1}) {
                if (box == 0)
                    boxes->ShowMessage("Please wait...", colour);
                else
                    boxes->ShowMessage2("Please wait...", colour);
                const char* panel = box == 0 ? "contentStatePanel" : "contentStatePanel2";
                const char* label = box == 0 ? "contentStatus" : "contentStatus2";
                const auto ground = scene.Find(panel)->GetComponent<platform::Image>()->color;
                const auto text = scene.Find(label)->GetComponent<platform::Graphic>()->color;
                // The bound lies a hair under 7, which leaves room for rounding in the colour
                // values without letting a visibly weaker contrast through.
                EXPECT_GE(VelkStandardExt::COLORUTILES::ContrastRatio(text, ground), 6.99)
                    << theme << " " << panel;
            }
        scene.Frames(200);
    }
    VelkStandardExt::Theme::GraphicTheme::SetCurrent("Default");

    // The first box translates its text, and again when the language changes meanwhile.
    auto& store = VelkStandardExt::Localize::Localization::Instance();
    // The message constant is a key that the box translates. The box has to remember that key,
    // because after each language change the same open message must appear in the new language
    // with nobody showing it again.
    boxes->ShowMessage(GameConfig::NO_REPORTS_AVAILABLE, platform::Color::Red());
    const std::string english = TextOf(scene, "contentStatus");
    store.SetCurrentLanguage(VelkStandardExt::Localize::LanguageCode::AR);
    EXPECT_EQ(TextOf(scene, "contentStatus"), VelkStandardExt::Localize::Localization::GetString(
                                                  GameConfig::NO_REPORTS_AVAILABLE, ""));
    EXPECT_NE(TextOf(scene, "contentStatus"), english);
    store.SetCurrentLanguage(VelkStandardExt::Localize::LanguageCode::EN);
    EXPECT_EQ(TextOf(scene, "contentStatus"), english);

    boxes->ShowMessage2("first", platform::Color::Yellow());
    scene.Frames(10);
    // Five frames into the fade-out the box is still active, and that is when the new message
    // arrives. If the old fade were left to finish, it would close the box and wipe "again", which
    // the 60 frames that follow would reveal.
    boxes->HideMessage2();
    scene.Frames(5);  // fading out
    boxes->ShowMessage2("again", platform::Color::Yellow());
    scene.Frames(60);
    EXPECT_TRUE(scene.Active("contentStatePanel2"));
    EXPECT_EQ(TextOf(scene, "contentStatus2"), "again");
}

TEST(AppFlow, HideMessageOnAnInactiveBoxChangesNothing) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(1);
    auto* label = scene.Find("contentStatus")->GetComponent<platform::Graphic>();
    // The box is inactive, so the colour and text set here serve as markers. Hiding must leave
    // both alone, and the two frames after the call give any delayed effect time to show.
    label->color = platform::Color::Yellow();
    platform::SetObjectText(*scene.Find("contentStatus"), "kept");
    QuizManagerGUI::Instance->HideMessage();
    scene.Frames(2);
    EXPECT_EQ(label->color, platform::Color::Yellow());
    EXPECT_EQ(TextOf(scene, "contentStatus"), "kept");
    EXPECT_FALSE(scene.Active("contentStatePanel"));
}

TEST(AppFlow, SliderMessageShowsThePercentage) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(1);
    // The slider takes the raw numbers, 2 as its value and 5 as its maximum, while the label shows
    // 2 / 5 as "40 %". Show and hide both work at once here, with no fade to wait for.
    QuizManagerGUI::Instance->ShowMessage2Slider(2, 5, platform::Color::Red());
    EXPECT_EQ(TextOf(scene, "contentStatus2"), "40 %");
    EXPECT_TRUE(scene.Find("contentSlider")->activeSelf());
    EXPECT_FLOAT_EQ(QuizManagerGUI::Instance->contentSlider->maxValue, 5);
    EXPECT_FLOAT_EQ(QuizManagerGUI::Instance->contentSlider->Value(), 2);
    QuizManagerGUI::Instance->HideMessage2Slider();
    EXPECT_FALSE(scene.Find("contentSlider")->activeSelf());
    EXPECT_EQ(TextOf(scene, "contentStatus2"), "");
}

// ScoreText takes the total first and the number of correct answers second. Left-to-right text
// shows 7/10 for (10, 7), and Arabic shows 10/7.
TEST(AppFlow, ScoreLabelPutsTheTotalFirstInArabicOnly) {
    EXPECT_EQ(AppController::ScoreText(10, 7, false), "Number of answers 7/10");

    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(1);
    auto report = std::make_shared<Report>();
    report->Answers.resize(10);
    // Ten answers with the first seven marked correct give 7/10, so the label has to count the
    // correct flags and not just the size of the list.
    for (int i = 0; i < 7; ++i) report->Answers[i].correct = true;
    ReportManager::instance->lastReport = report;
    EXPECT_TRUE(Done(scene.driver.Send("AppController", "OnTestDone")));
    scene.Frames(20);
    EXPECT_TRUE(scene.Active("endTestPanel"));
    EXPECT_EQ(TextOf(scene, "Label - Score"), "Number of answers 7/10");
    std::string arabic = AppController::ScoreText(10, 7, true);
    // Only the end is compared: a space, "10", a slash and "7" are five ASCII bytes. Cutting by
    // bytes is fine here even though the Arabic words before them take several bytes a letter.
    EXPECT_EQ(arabic.substr(arabic.size() - 5), " 10/7");
}

TEST(AppFlow, TestDoneWithoutReportLeavesTheScoreAndStillShowsTheEndScreen) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(1);
    // The marker text shows that finishing without a report leaves the label untouched, instead of
    // writing a score of zero.
    platform::SetObjectText(*scene.Find("Label - Score"), "earlier");
    EXPECT_TRUE(Done(scene.driver.Send("AppController", "OnTestDone")));
    scene.Frames(20);
    EXPECT_TRUE(scene.Active("endTestPanel"));
    EXPECT_EQ(TextOf(scene, "Label - Score"), "earlier");
}

TEST(AppFlow, UsersListLeavesOutAdminAndTheDefaultLoginAccount) {
    auto user = [](std::string name) {
        auto u = std::make_shared<Users::Applicant>();
        // A user without a name gets the id "nameless", so the comparison below can tell that this
        // user was kept.
        u->id = name.empty() ? "nameless" : name;
        u->name = name;
        return std::static_pointer_cast<Users::User>(u);
    };
    Users::UserList cached{user("Admin"), user("trainee1"), user("S"),
                           user(""),      user("admin"),    user("a")};
    auto shown = AppController::UsersForAdministrator(&cached);
    std::vector<std::string> ids;
    for (auto& u : shown) ids.push_back(u->id);
    // "Admin" and "admin" both drop out, so case does not matter there, and "S" drops out as the
    // default login account. A user with an empty name stays, and so does the order of the list. A
    // null list, checked next, gives an empty result.
    EXPECT_EQ(ids, (std::vector<std::string>{"trainee1", "nameless", "a"}));
    EXPECT_TRUE(AppController::UsersForAdministrator(nullptr).empty());
}

TEST(AppFlow, ThemeSwitchPressedTwiceBeforeTheCaptureSwitchesOnce) {
    // Rendering is on because the switch slides a captured picture of the old theme, and a capture
    // needs drawn frames.
    MainScene scene(TestDeployment(true), /*render=*/true);
    ASSERT_TRUE(scene.started) << scene.startError;
    using VelkStandardExt::Theme::GraphicTheme;
    scene.Frames(1);
    const std::string before = GraphicTheme::Current();
    EXPECT_TRUE(Done(scene.driver.Send("AppController", "doSwitchTheme")));
    // The second press arrives before any frame has been stepped. If it counted, it would switch
    // straight back and the theme would equal the one before, as the press further down does on
    // purpose.
    EXPECT_TRUE(Done(scene.driver.Send("AppController", "doSwitchTheme")));
    scene.Frames(2);
    auto* image = scene.Find("fullScreemImage");
    EXPECT_TRUE(image->activeInHierarchy());
    // Index + 1 equals the child count only for the last child, so no sibling may come after the
    // sliding picture.
    EXPECT_EQ(image->GetSiblingIndex() + 1, static_cast<int>(image->parent()->childCount()));
    scene.Frames(40);
    EXPECT_NE(GraphicTheme::Current(), before);
    EXPECT_FALSE(image->activeInHierarchy());
    EXPECT_TRUE(Done(scene.driver.Send("AppController", "doSwitchTheme")));
    scene.Frames(40);
    EXPECT_EQ(GraphicTheme::Current(), before);
}

// The switch goes through the scene's ThemeController, which refuses a second change within
// a second of the last: no screenshot slides for a refused one.
TEST(AppFlow, ThemeSwitchWithinASecondOfTheLastIsRefusedWithoutASlide) {
    MainScene scene(TestDeployment(true), /*render=*/true);
    ASSERT_TRUE(scene.started) << scene.startError;
    using VelkStandardExt::Theme::GraphicTheme;
    using VelkStandardExt::Theme::ThemeController;
    // The listener below is added through the static instance. It would count nothing useful if
    // that were another controller than the scene's own.
    ASSERT_EQ(ThemeController::instance_,
              scene.Find("/Canvas/ThemeController")->GetComponent<ThemeController>());
    int announced = 0;
    ThemeController::instance_->onPreThemeChanged.AddListener([&] { ++announced; });
    scene.Frames(70);  // past the first second, when a stored choice applies without notice
    const std::string before = GraphicTheme::Current();
    EXPECT_TRUE(Done(scene.driver.Send("AppController", "doSwitchTheme")));
    scene.Frames(40);
    EXPECT_NE(GraphicTheme::Current(), before);
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(Done(scene.driver.Send("AppController", "doSwitchTheme")));
    bool slid = false;
    // The second request comes 40 frames, or 0.67 s, after the first and so falls within the
    // refused second. The picture is looked for on each single frame, because checking only at the
    // end could miss a slide that had come and gone.
    for (int i = 0; i < 20; ++i) {
        scene.Frames(1);
        slid = slid || scene.Active("fullScreemImage");
    }
    EXPECT_NE(GraphicTheme::Current(), before);
    EXPECT_FALSE(slid);
    // Still one announcement, so a refused change does not reach the listeners either.
    EXPECT_EQ(announced, 1);
}

TEST(AppFlow, DefaultLoginStartLogsInWithTheDeploymentCredentials) {
    MainScene scene(TestDeployment(false, true));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(1);
    // Hidden at once; the login's own fade-out then runs from opacity 0, so nothing flashes.
    EXPECT_LT(scene.Alpha("loginPanel"), 0.05f);
    // The flag is already down after the first frame, so the automatic login is used up by the
    // start that asked for it.
    EXPECT_FALSE(AppController::startWithDefaultLogin);
    // With the first frame this makes 21, beyond the 15-frame pause, so the instructions are up.
    // Twenty more make 41, by which time the login panel has finished its 30-frame fade.
    scene.Frames(20);
    EXPECT_TRUE(scene.Active("instructionsPanel"));
    ASSERT_TRUE(AppController::currentUser);
    EXPECT_EQ(AppController::currentUser->id, "s");
    scene.Frames(20);
    EXPECT_FALSE(scene.Active("loginPanel"));
}

TEST(AppFlow, LogoutKeepsTheUserAndReturnsToTheLoginForm) {
    MainScene scene(TestDeployment(false));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.LoginToMenu("s", kPasswordS);
    ASSERT_TRUE(Done(scene.driver.Click("Button - Logout")));
    scene.Frames(60);
    EXPECT_TRUE(scene.Active("/Canvas/loginPanel/Window"));
    EXPECT_FALSE(scene.Active("menuPanel"));
    EXPECT_EQ(TextOf(scene, "username"), "");
    EXPECT_EQ(UserGameData::Instance->logoutNotices, 1);
    // Logging out clears the form and gives one notice, but the user object stays in place. Code
    // that runs after a logout may therefore still find a current user, and must not take its
    // presence as proof of a login.
    ASSERT_TRUE(AppController::currentUser);
    EXPECT_EQ(AppController::currentUser->id, "s");
}

// The live-build login panel is a bare background: both logouts start over at the
// instructions instead of leaving the trainee there.
TEST(AppFlow, LiveBuildLogoutsStartOverAtTheInstructions) {
    // The two operation names differ only in the case of one letter and are separate operations:
    // one belongs to the menu, the other to the end-of-test screen.
    const std::pair<const char*, const char*> cases[] = {{"menuPanel", "OnLogout"},
                                                         {"endTestPanel", "OnLogOut"}};
    for (auto [from, operation] : cases) {
        SCOPED_TRACE(operation);
        MainScene scene(TestDeployment(true));
        ASSERT_TRUE(scene.started) << scene.startError;
        scene.Frames(1);
        EXPECT_TRUE(Done(scene.driver.Send("AppController", "OnInstructionsOK")));
        scene.Frames(60);
        // The menu is hidden first so that only the panel under test is open. In the first row
        // that panel is the menu itself, which the next line shows again.
        scene.Find("menuPanel")->SetActive(false);
        scene.Find(from)->SetActive(true);
        scene.Frames(1);
        ASSERT_TRUE(Done(scene.driver.Send("AppController", operation)));
        scene.Frames(60);
        EXPECT_TRUE(scene.Active("instructionsPanel"));
        EXPECT_FALSE(scene.Active(from));
        EXPECT_FALSE(scene.Active("/Canvas/loginPanel/Window"));
    }
}

TEST(AppFlow, ResultsWithoutReportFilesStayOnTheMenuWithANotice) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(1);
    EXPECT_TRUE(Done(scene.driver.Send("AppController", "OnInstructionsOK")));
    scene.Frames(60);
    ASSERT_TRUE(Done(scene.driver.Click("Button - Result")));
    EXPECT_EQ(TextOf(scene, "contentStatus"), "No reports available");
    // If the click had started a transition, the menu would have finished its 30-frame fade by
    // now. Finding it still active shows that the notice took the place of the change of screen.
    scene.Frames(30);
    EXPECT_TRUE(scene.Active("menuPanel"));
}

TEST(AppFlow, ServerAddressIsStoredWithATrailingSlash) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(1);
    EXPECT_TRUE(Done(scene.driver.Send("AppController", "OnSettings")));
    scene.Frames(20);
    EXPECT_EQ(TextOf(scene, "ServerURLInput"), "https://127.0.0.1:9/Kelvora/");
    // Typed without the closing slash on purpose. The submit must add it, so that the stored
    // address has the same form as the one from the deployment, which already ends in a slash.
    platform::SetObjectText(*scene.Find("ServerURLInput"), "http://127.0.0.1:8080/Kelvora");
    EXPECT_TRUE(Done(scene.driver.Send("AppController", "OnSettingsSubmit")));
    EXPECT_EQ(AppControllerNetwork::instance->serverURL(), "http://127.0.0.1:8080/Kelvora/");
    EXPECT_EQ(TextOf(scene, "contentStatus"), "Server address updated");
    // The confirmation stands for 60 frames and the settings fade takes 30 more, so 100 frames
    // cover both.
    scene.Frames(100);  // 1 s, then the settings fade out
    EXPECT_TRUE(scene.Active("AdminPanel"));
    EXPECT_FALSE(scene.Active("settingsPanel"));
}

TEST(AppFlow, LanguagePreChangeClearsTheSignSearch) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(1);
    auto& store = VelkStandardExt::Localize::Localization::Instance();
    // Set to English first, so that the later switch to Arabic is a real change whatever language
    // the scene started with.
    store.SetCurrentLanguage(VelkStandardExt::Localize::LanguageCode::EN);
    scene.Find("searchPanel")->SetActive(true);
    auto* search = scene.Find("searchPanel")->GetComponent<SignsCategoriesSearch>();
    // Goes through SetText and not the text member, so that the search reacts to the new input.
    // One frame later the list holds a single match for "Red".
    search->SearchInputText->SetText("Red");
    scene.Frames(1);
    ASSERT_EQ(search->itemsRoot->gameObject().childCount(), 1u);
    store.SetCurrentLanguage(VelkStandardExt::Localize::LanguageCode::AR);
    scene.Frames(1);
    EXPECT_EQ(search->SearchInputText->text, "");
    EXPECT_EQ(search->itemsRoot->gameObject().childCount(), 0u);
}

TEST(AppFlow, QuitEndsTheRunAfterItsShortDelay) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(1);
    ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnQuit")));
    scene.Frames(7);  // 0.117 s
    EXPECT_FALSE(scene.runtime.engine().quitRequested());
    scene.Frames(3);
    EXPECT_EQ(scene.runtime.engine().quitRequested(), 0);
}

TEST(AppFlow, AccountFormsRefuseIncompleteInputAndShowTheMissingServer) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(1);
    auto set = [&](const char* name, const char* text) {
        platform::SetObjectText(*scene.Find(name), text);
    };
    // Blank is blank in any script: ASCII spaces, a no-break space, an ideographic space.
    const std::pair<const char*, const char*> blanks[] = {
        {"regPw", "   "}, {"regDisplayName", "\u00A0"}, {"regUserName", "\u3000 \u2003"}};
    // Each round fills all three fields and then blanks just one, so the refusal can only come
    // from the field named in the trace. The third value mixes an ideographic space, an ASCII
    // space and an em space.
    for (auto [field, blank] : blanks) {
        SCOPED_TRACE(field);
        set("regUserName", "t1");
        set("regDisplayName", "Trainee");
        set("regPw", "pw");
        set(field, blank);
        EXPECT_TRUE(Done(scene.driver.Send("AppController", "OnRegisterSubmit")));
        EXPECT_EQ(TextOf(scene, "contentStatus2"), "يرجى إدخال جميع المعلومات");
        scene.Frames(160);  // shown 2 s, then faded out with its box
        EXPECT_EQ(TextOf(scene, "contentStatus2"), "");
    }

    set("regUserName", "\u00A0t1");  // white space around a real value is no blank
    set("regPw", "pw");
    EXPECT_TRUE(Done(scene.driver.Send("AppController", "OnRegisterSubmit")));
    scene.Frames(2);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the message and leaves the rest of it free.
    EXPECT_EQ(TextOf(scene, "contentStatus2").rfind("Failed to connect", 0), 0u)
        << TextOf(scene, "contentStatus2");
    scene.Frames(200);

    set("changePW1", "one");
    set("changePW2", "two");
    // The two entries differ, so the form answers at once. The text is read without stepping a
    // frame, unlike the registration above, which had to wait for the server's failure.
    EXPECT_TRUE(Done(scene.driver.Send("AppController", "OnChangePasswordOk")));
    EXPECT_EQ(TextOf(scene, "contentStatus2"), "كلمة السر غير متطابقة");
}

TEST(AutomationStartScene, SceneFileThatDoesNotParseNamesTheFile) {
    // Declared before the runtime, so it is destroyed after it and the folder outlives everything
    // that was started from it.
    platform::test_support::TempFolder assets;
    // The text breaks off inside the first object, so neither that object nor the list around it
    // is closed. The deployment file written next is complete, which leaves the scene as the only
    // cause of the failed start.
    assets.Write("scenes/Main Scene.json",
                 R"({"name": "Main Scene", "objects": [{"name": "Canvas", )");
    assets.Write("deployment.json", TestDeployment(true));
    app::AppRuntime runtime;
    app::RuntimeOptions options;
    options.dataDir = assets / "data";
    options.assets = assets.path();
    options.render = false;
    auto error = runtime.Start(options);
    // Has to stop the test when there is no error, since the lines below read the status and the
    // message through it.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->exitStatus, 2);
    EXPECT_NE(error->message.find("Main Scene.json"), std::string::npos) << error->message;
}

// Each row: the panels showing before, the operation, the panel it fades in after the
// half-fade pause (empty: none of this controller's), and whether that panel appears at once
// rather than fading.
TEST(AppFlow, EveryTransitionFadesOutPausesAndThenShowsTheNextPanel) {
    struct Case {
        // Several panels may leave together, as when the menu operation closes both the end screen
        // and the questions. With an empty list the checks on leaving panels have nothing to do,
        // and the row tests only the arrival.
        std::vector<std::string> from;
        const char* operation;
        const char* to;
        bool shownAtOnce;
    };
    const Case cases[] = {
        {{"instructionsPanel"}, "OnInstructionsOK", "menuPanel", false},
        {{"endTestPanel", "questionsPanel"}, "OnMenu", "menuPanel", false},
        {{"menuPanel"}, "OnVideo", "questionsPanel", true},
        {{"menuPanel"}, "OnWeaponGuide", "guidePanel", true},
        {{"guidePanel"}, "OnGuidesBack", "menuPanel", false},
        {{"notenrolledPanel"}, "OnNoEnrollmentOk", "menuPanel", false},
        {{"QuizPanel", "questionsPanel"}, "OnTestDone", "endTestPanel", false},
        {{"menuPanel", "AdminPanel", "changePasswordPanel"}, "OnLogout", "loginPanel", false},
        {{"endTestPanel"}, "OnLogOut", "loginPanel", false},
        {{"AdminPanel"}, "OnLogin", "loginPanel", false},
        {{"AdminPanel"}, "OnAdminBack", "loginPanel", false},
        {{"loginPanel"}, "OnLoginSuccess", "menuPanel", false},
        {{"loginPanel"}, "OnLoginAdminSuccess", "AdminPanel", false},
        {{"AdminPanel"}, "OnRegister", "RegisterPanel", false},
        {{"RegisterPanel"}, "OnRegisterBack", "loginPanel", false},
        {{"AdminPanel"}, "OnSettings", "settingsPanel", false},
        {{"settingsPanel"}, "OnSettingsBack", "AdminPanel", false},
        {{}, "OnPlayFabReportBack", "AdminPanel", false},
        {{"AdminPanel"}, "OnResults", "ReportCard", false},
        {{"AdminPanel"}, "OnUsers", "ReportCard", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // Not the live build, because there both logouts lead to the instructions and the login
        // rows below would not hold.
        MainScene scene(TestDeployment(false));
        ASSERT_TRUE(scene.started) << scene.startError;
        scene.Frames(60);
        // With courses present, the video and guide rows reach their own screens and cannot be
        // turned aside to the not-enrolled notice.
        AppControllerNetwork::instance->SetAllCouses();
        std::vector<std::string> hidden{"menuPanel",        "AdminPanel",    "loginPanel",
                                        "RegisterPanel",    "settingsPanel", "guidePanel",
                                        "questionsPanel",   "endTestPanel",  "instructionsPanel",
                                        "notenrolledPanel", "QuizPanel",     "changePasswordPanel"};
        // Everything in the list is switched off before the row's own panels are switched on. The
        // state therefore does not depend on what the start left open, and a target that is
        // already showing cannot pass for one that was opened.
        for (auto& name : hidden) scene.Find(name)->SetActive(false);
        for (auto& name : c.from) scene.Find(name)->SetActive(true);
        scene.Frames(1);

        ASSERT_TRUE(Done(scene.driver.Send("AppController", c.operation)));
        scene.Frames(14);  // 0.233 s: the leaving panels are fading, nothing new yet
        // Fourteen of 30 frames bring a leaving panel to about 0.53. The check asks only that it
        // is below full, which is enough to show that its fade began before the pause was over.
        for (auto& name : c.from) EXPECT_LT(scene.Alpha(name), 1.0f) << name;
        if (*c.to) {
            EXPECT_FALSE(scene.Active(c.to)) << c.to;
        }
        scene.Frames(2);  // 0.267 s: past the half-fade pause
        if (*c.to) {
            EXPECT_TRUE(scene.Active(c.to)) << c.to;
            if (c.shownAtOnce) {
                EXPECT_FLOAT_EQ(scene.Alpha(c.to), 1.0f) << c.to;
            } else {
                // At 16 frames a fading panel has had only a frame or two, so its opacity is near
                // 0.05. The limit of 0.2 separates it clearly from a panel shown at once, which
                // must already be at 1.
                EXPECT_LT(scene.Alpha(c.to), 0.2f) << c.to;
            }
        }
        // This makes 61 frames in all. The last fade starts at about frame 15 and ends near 45, so
        // the leaving panels must be inactive and the new one fully opaque.
        scene.Frames(45);  // 1.0 s: every fade is over
        for (auto& name : c.from) {
            if (name != std::string(c.to)) {
                EXPECT_FALSE(scene.Active(name)) << name;
            }
        }
        if (*c.to) {
            EXPECT_FLOAT_EQ(scene.Alpha(c.to), 1.0f) << c.to;
        }
    }
}
