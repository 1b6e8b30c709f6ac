// The sign screen, the guidelines and a trainee's reports in English, Arabic and Urdu: which
// control stands left of which follows the reading direction, and every label that shows a
// text of the translation table shows it in the language in use. Screenshots of each screen
// stay in <build>/src/app/mirrored-screens/ for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/app_flow_test_support.h"
#include "app/screen_checks_test_support.h"
#include "lib/localize/localization.h"
#include "platform/layout_rect.h"
#include "platform/text.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using test_support::Box;
using test_support::Done;
using test_support::MainScene;
using test_support::WorldBox;

// Binary mode keeps the bytes as they are on disk. The empty braces stand for the end-of-stream
// iterator, so the whole file is read; a file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One run of the suite. The code goes into file, folder and test names; the button is the last
// part of a path, and the language bars of the login screen and of the menu both have one of that
// name.
struct Language {
    const char* code;
    const char* button;
    bool rightToLeft;
};

const Language kLanguages[] = {
    {"en", "Language - English", false},
    {"ar", "Language - Arabic", true},
    {"ur", "Language - Urdu", true},
};

// Each test gets its own scene, logged in and standing on the menu in the language of its
// parameter. Googletest skips the test body when a fatal check in SetUp fails, but still calls
// TearDown.
class MirroredScreens : public ::testing::TestWithParam<Language> {
  protected:
    void SetUp() override {
        output_ = fs::current_path() / "mirrored-screens";
        fs::create_directories(output_);
        // The trainee "r" of the reports flow, with the report files of its data folder.
        data_ = output_ / (std::string("data-") + GetParam().code);
        // Both tests of a language use the same folder name, and fs::copy fails on a file that
        // already exists, so whatever an interrupted run left behind has to go first.
        fs::remove_all(data_);
        // The scene works on a copy, so nothing it writes to its data folder reaches the source
        // tree.
        fs::copy(MIRELUNE_SOURCE_DIR "/src/app/flows/my_reports.data", data_,
                 fs::copy_options::recursive);
        app_ = std::make_unique<MainScene>(
            ReadFile(MIRELUNE_SOURCE_DIR "/src/app/flows/my_reports.deployment.json"),
            MainScene::DataFolder{data_.string()}, /*render=*/true);
        ASSERT_TRUE(app_->started) << app_->startError;
        app_->Frames(40);
        // English is clicked too, so no run depends on the language the scene starts in. The full
        // path is needed because the menu's language bar has buttons of the same names.
        ASSERT_TRUE(Done(app_->driver.Click(
            std::string("/Canvas/loginPanel/LanguageBar/Languages/") + GetParam().button)));
        app_->Frames(20);
        app_->Login("r", "flow-test-password");
        app_->Frames(60);
        ASSERT_TRUE(Done(app_->driver.Click("Button - Instructions OK")));
        app_->Frames(60);
        ASSERT_TRUE(app_->Active("menuPanel"));
    }
    void TearDown() override {
        // The scene goes before the folder it works on. After a failed SetUp the pointer may still
        // be null, which reset() accepts.
        app_.reset();
        fs::remove_all(data_);
    }

    // Opens a screen from the menu, lets it settle and keeps its picture.
    void Open(const char* button, const char* screen, const char* shot) {
        ASSERT_TRUE(Done(app_->driver.Click(button)));
        app_->Frames(90);
        ASSERT_TRUE(app_->Active(screen)) << screen;
        Shot(shot);
    }
    void Shot(const char* name) {
        ScriptCommand c;
        c.verb = "screenshot";
        // "signs" in the Arabic run becomes signs-ar.png.
        c.args = {(output_ / (std::string(name) + "-" + GetParam().code + ".png")).string()};
        const ScriptOutcome outcome = app_->driver.Run(c);
        ASSERT_EQ(outcome.status, 0) << outcome.message;
    }
    void Back(const char* button) {
        ASSERT_TRUE(Done(app_->driver.Click(button)));
        app_->Frames(90);
        ASSERT_TRUE(app_->Active("menuPanel"));
    }
    // The caller names the control that is read first, whatever the language: it is expected on
    // the left in English and on the right in Arabic and Urdu.
    void ExpectReadingOrder(const std::string& first, const std::string& second) {
        test_support::ExpectReadingOrder(*app_, first, second, GetParam().rightToLeft);
    }
    // The user-name tag in the corner stays off the screen's card.
    void ExpectClearOfTheNameTag(const std::string& card) {
        const Box a = WorldBox(*app_, "/Canvas/UserNameTag"), b = WorldBox(*app_, card);
        // Two boxes are apart when one ends before the other begins on at least one axis. Shared
        // edges pass: a tag ending at x 100 beside a card starting at x 100 gives 100 <= 100. All
        // four sides are tried, so the check holds whichever corner the tag is in.
        EXPECT_TRUE(a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0)
            << card << " and the name tag overlap";
    }
    void ExpectLabelsInTheLanguage(const char* screen) {
        test_support::ExpectLabelsInTheLanguage(*app_, screen);
    }

    fs::path output_, data_;
    std::unique_ptr<MainScene> app_;
};

TEST_P(MirroredScreens, SignScreenGuidelinesAndReportsReadInTheLanguagesDirection) {
    const std::string card = "/Canvas/questionsPanel/Card/";
    Open("Button - Videos", "questionsPanel", "signs");
    ExpectReadingOrder(card + "Category List", card + "Sign Player");
    ExpectReadingOrder(card + "Button - Search", card + "Button - Videos Back");
    ExpectReadingOrder(card + "Sign Player/Button - Previous Sign",
                       card + "Sign Player/Button - Next Sign");
    ExpectLabelsInTheLanguage("sign screen");
    ExpectClearOfTheNameTag("/Canvas/questionsPanel/Card");
    Back(("/Canvas/questionsPanel/Card/Button - Videos Back"));

    Open("Button - Guide", "guidePanel", "guidelines");
    ExpectReadingOrder("/Canvas/guidePanel/Card/Button - Previous Guide",
                       "/Canvas/guidePanel/Card/Button - Next Guide");
    ExpectLabelsInTheLanguage("guidelines");
    Back("Button - Guides Back");

    Open("Button - Result", "reportPanel", "reports");
    const std::string row = "/Canvas/reportPanel/Card/Scroll View/Table/Item - ReportOverview/";
    ExpectReadingOrder(row + "ReportNo", row + "ReportScore");
    ExpectReadingOrder(row + "ReportScore", row + "Open");
    // The mark must point the way the text runs, ‹ from right to left and › in English. The
    // position checks above would not notice a wrong character.
    EXPECT_EQ(test_support::TextOf(*app_, row + "Open"),
              GetParam().rightToLeft ? "\u2039" : "\u203a");
    ExpectLabelsInTheLanguage("reports");
    // The single report uses the same reportPanel as the list, so an Active check could not tell
    // them apart; the checks below look at the report's own controls instead.
    ASSERT_TRUE(Done(
        app_->driver.Click("/Canvas/reportPanel/Card/Scroll View/Table/Item - ReportOverview")));
    app_->Frames(90);
    Shot("report");
    ExpectReadingOrder("/Canvas/reportPanel/Card/TotalCorrect", "/Canvas/reportPanel/Card/Score");
    ExpectLabelsInTheLanguage("report");
    ExpectClearOfTheNameTag("/Canvas/reportPanel/Card");
}

// The same labels after the language changes on the menu, with every screen visited before.
TEST_P(MirroredScreens, LabelsFollowAChangeOfLanguageOnTheMenu) {
    // The first entry spells out std::tuple to fix the element type; the braced entries after it
    // convert to that type.
    for (auto [button, screen, back] :
         {std::tuple{"Button - Videos", "questionsPanel",
                     "/Canvas/questionsPanel/Card/Button - Videos Back"},
          {"Button - Guide", "guidePanel", "Button - Guides Back"},
          {"Button - Result", "reportPanel", "Button - Reports Back"}}) {
        Open(button, screen, "before");
        Back(back);
    }
    // The change always reverses the reading direction as well: Arabic and Urdu go to English,
    // English goes to Arabic.
    const char* next = GetParam().rightToLeft ? "Language - English" : "Language - Arabic";
    ASSERT_TRUE(
        Done(app_->driver.Click(std::string("/Canvas/menuPanel/LanguageBar/Languages/") + next)));
    app_->Frames(30);
    ExpectLabelsInTheLanguage("menu");
    for (auto [button, screen, back] :
         {std::tuple{"Button - Videos", "questionsPanel",
                     "/Canvas/questionsPanel/Card/Button - Videos Back"},
          {"Button - Guide", "guidePanel", "Button - Guides Back"},
          {"Button - Result", "reportPanel", "Button - Reports Back"}}) {
        // From here to the logout the language in use is not the parameter's. ExpectReadingOrder
        // would expect the wrong direction, and the pictures carry the code of the starting
        // language: after-en.png shows Arabic.
        Open(button, screen, "after");
        ExpectLabelsInTheLanguage(screen);
        Back(back);
    }
    // Out to the login screen, and its language changed there back again.
    ASSERT_TRUE(Done(app_->driver.Click("Button - Logout")));
    app_->Frames(60);
    ASSERT_TRUE(app_->Active("loginPanel"));
    // Going back to the first language covers the opposite change too: the Urdu run has now gone
    // from Urdu to English and from English to Urdu.
    ASSERT_TRUE(Done(app_->driver.Click(std::string("/Canvas/loginPanel/LanguageBar/Languages/") +
                                        GetParam().button)));
    app_->Frames(30);
    ExpectLabelsInTheLanguage("login");
}

// Names the runs by language code, as in .../ar, in place of an index. Googletest requires such
// names to be unique and free of characters like a hyphen, so a code such as "pt-BR" would not do
// here.
INSTANTIATE_TEST_SUITE_P(Languages, MirroredScreens, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.code); });

}  // namespace
}  // namespace app
