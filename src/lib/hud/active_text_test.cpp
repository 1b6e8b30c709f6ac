/*
 * Drives a 200 by 40 tag in a small interface scene, stepping the engine in tenths of a second and
 * reading position, arrow angle, alpha and state. The cases cover the timed stay, the paused game,
 * the restart on a new text and the tap.
 */
#include "lib/hud/active_text.h"

#include <gtest/gtest.h>

#include "platform/interface_test_scene.h"
#include "platform/time.h"

namespace VelkStandardExt::HUD {
namespace {

struct ActiveTextTest : ::testing::Test {
    platform::testing::InterfaceScene scene;
    platform::SceneObject* tagObject = scene.Box("Tag", nullptr, 0, 0, 200, 40);
    platform::LayoutRect* arrow =
        scene.Box("Arrow", tagObject, 0, 0, 20, 20)->GetComponent<platform::LayoutRect>();
    ActiveText* tag = nullptr;

    ActiveTextTest() {
        tagObject->AddComponent<platform::FadeGroup>();
        auto* label = platform::SceneObject::Create("Label", tagObject);
        tag = tagObject->AddComponent<ActiveText>();
        tag->text.Reset(label->AddComponent<platform::Text>());
        tag->arrowTrans.Reset(arrow);
        tag->entryPosition = EntryPosition::Left;
    }
    float X() const { return tag->rect()->anchoredPosition.x; }
    // Adding 0.5 rounds to the nearest whole step: 0.3 s gives 3.5, cut to 3 steps.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 10 + 0.5f); ++i) scene.engine.Step(0.1);
    }
};

TEST_F(ActiveTextTest, SlidesOutOnANewNameAndBackAfterItsTimeEvenWhilePaused) {
    tag->SetTextStr("Mariam");
    EXPECT_TRUE(tag->Visible());
    // No step has run yet, so the tag must be placed within SetTextStr itself.
    EXPECT_NEAR(X(), -120, 1e-3);  // 0.6 of its 200-unit width
    Seconds(0.3f);
    EXPECT_NEAR(X(), 0, 1e-3);
    EXPECT_NEAR(arrow->rotation, 180, 1e-3);
    EXPECT_EQ(tag->canvas()->Alpha(), 1);
    platform::Time::SetTimeScale(0);
    // 0.3 + 59 s is still under the 60 s stay; the 1.5 s below pass it only if the repeated name
    // leaves the timer alone.
    Seconds(59);
    tag->SetTextStr("Mariam");  // the same name: the timer runs on
    Seconds(1.5f);
    EXPECT_FALSE(tag->Visible());
    platform::Time::SetTimeScale(1);
    Seconds(0.3f);
    EXPECT_NEAR(X(), -120, 1e-3);
    EXPECT_NEAR(arrow->rotation, 0, 1e-3);
}

TEST_F(ActiveTextTest, SlidesOnRealTimeWhileTheGameIsPaused) {
    platform::Time::SetTimeScale(0);
    tag->SetTextStr("Mariam");
    Seconds(0.3f);
    EXPECT_NEAR(X(), 0, 1e-3);
    EXPECT_NEAR(arrow->rotation, 180, 1e-3);
    tag->SetVisible(false);
    Seconds(0.3f);
    EXPECT_NEAR(X(), -120, 1e-3);
    EXPECT_NEAR(arrow->rotation, 0, 1e-3);
    // The time scale is static and would carry over into later tests.
    platform::Time::SetTimeScale(1);
}

TEST_F(ActiveTextTest, ANewNameWhileOutRestartsTheTimerAndEmptyTextIsTransparent) {
    tag->SetTextStr("A");
    Seconds(50);
    tag->SetTextStr("B");
    // 80 s in all, but only 30 since "B" restarted the timer.
    Seconds(30);
    EXPECT_TRUE(tag->Visible());
    EXPECT_EQ(tag->TextStr(), "B");
    tag->SetTextStr("");
    EXPECT_TRUE(tag->Visible());
    EXPECT_EQ(tag->canvas()->Alpha(), 0);
    EXPECT_FALSE(tag->canvas()->blocksRaycasts) << "an invisible tag catches no taps";
}

TEST_F(ActiveTextTest, TapTogglesTheTag) {
    tag->SetTextStr("Mariam");
    Seconds(0.3f);
    scene.Tap({100, 20});
    EXPECT_FALSE(tag->Visible());
    // Moved by 120 of its 200 units, the tag keeps an 80-unit strip.
    scene.Tap({20, 20});  // the strip left on screen
    EXPECT_TRUE(tag->Visible());
}

}  // namespace
}  // namespace VelkStandardExt::HUD
