// "Reduce motion" in the running Main Scene: the switch beside the theme button, the screen
// changes, and the theme switch.
#include <gtest/gtest.h>

#include "app/app_flow_test_support.h"
#include "lib/localize/language_code.h"
#include "lib/localize/localization.h"
#include "lib/theme/graphic_theme.h"
#include "platform/reduce_motion.h"
#include "platform/toggle.h"

namespace app {
namespace {

using app::test_support::Done;
using app::test_support::MainScene;
using app::test_support::TestDeployment;
using platform::ReduceMotion;

constexpr const char* kMenuSwitch = "/Canvas/menuPanel/Toggle - Reduce Motion";

// Two passes over the same screen change: the first with full motion, the second after the click
// at the end of the first has turned reduced motion on.
TEST(ReduceMotionFlow, TheMenuSwitchStoresTheChoiceAndScreenChangesFollowIt) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(60);
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "motion reduced" : "full motion");
        ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnInstructionsOK")));
        scene.Frames(12);  // 0.2 s: half a fade's pause and a short fade, not a whole fade
        // After 12 frames the full-motion pass must still show the instructions, while the reduced
        // pass must already show the menu at full alpha.
        EXPECT_EQ(scene.Active("instructionsPanel"), !reduced);
        EXPECT_EQ(scene.Active("menuPanel") && scene.Alpha("menuPanel") == 1, reduced);
        scene.Frames(60);
        EXPECT_FALSE(scene.Active("instructionsPanel"));
        EXPECT_EQ(scene.Alpha("menuPanel"), 1);
        auto* toggle = scene.Find(kMenuSwitch)->GetComponent<platform::Toggle>();
        EXPECT_EQ(toggle->isOn, reduced);
        // Only the first pass clicks. A second click here would turn the setting off again, and
        // the check below expects it on in both passes.
        if (!reduced) {
            ASSERT_TRUE(Done(scene.driver.Click(kMenuSwitch)));
        }
        EXPECT_TRUE(ReduceMotion::On());
        if (reduced) break;
        // Puts the instructions back in view so that the second pass starts from the same screen
        // as the first.
        scene.Find("instructionsPanel")->SetActive(true);
        scene.Find("menuPanel")->SetActive(false);
    }
    ASSERT_TRUE(Done(scene.driver.Click(kMenuSwitch)));
    EXPECT_FALSE(ReduceMotion::On());
}

TEST(ReduceMotionFlow, TheThemeSwitchShowsTheNewLookAtOnceWithoutASlide) {
    MainScene scene(TestDeployment(true), /*render=*/true);
    ASSERT_TRUE(scene.started) << scene.startError;
    ReduceMotion::Set(true);
    scene.Frames(2);
    using VelkStandardExt::Theme::GraphicTheme;
    // Kept as a copy, so it still holds the old theme's name after the switch.
    const std::string before = GraphicTheme::Current();
    ASSERT_TRUE(Done(scene.driver.Send("AppController", "doSwitchTheme")));
    bool slid = false;
    for (int i = 0; i < 10; ++i) {
        scene.Frames(1);
        // Looked at after every frame, because a slide that had already ended by the tenth frame
        // would go unnoticed in a single check at the end.
        slid = slid || scene.Active("fullScreemImage");
    }
    EXPECT_NE(GraphicTheme::Current(), before);
    EXPECT_FALSE(slid);
}

TEST(ReduceMotionFlow, TheSwitchIsLabelledInEveryLanguage) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    using VelkStandardExt::Localize::Localization;
    const std::string english = Localization::GetString(
        "Reduce motion", "", VelkStandardExt::Localize::LanguageCode::EN, false);
    EXPECT_EQ(english, "Reduce motion");
    for (auto language : Localization::Instance().languages()) {
        // English is the text compared against, so it would fail the inequality below.
        if (language == VelkStandardExt::Localize::LanguageCode::EN) continue;
        const std::string text = Localization::GetString("Reduce motion", "", language, false);
        EXPECT_FALSE(text.empty());
        // A language that merely falls back to the English text fails here, and the message gives
        // its enum number.
        EXPECT_NE(text, english) << static_cast<int>(language);
    }
}

}  // namespace
}  // namespace app
