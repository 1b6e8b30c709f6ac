/*
 * Runs panel fades on an engine stepped by a fixed 0.1 seconds, so with the half-second duration
 * each frame moves the opacity by 0.2. The cases cover full fades, repeated and reversed requests,
 * and panels shown or hidden by other code. Two further tests check text styling and anchor
 * flipping from UIUtil.
 */
#include "lib/utils/panel_fade_effect.h"

#include <gtest/gtest.h>

#include "lib/utils/ui_util.h"
#include "platform/engine.h"
#include "platform/scene_object.h"

using namespace platform;
using VelkStandardExt::UIUtil::SetFadeEnable;

namespace {

struct PanelFadeTest : ::testing::Test {
    // Declared before panel because members are initialised in order and the engine should exist
    // when the object is created.
    Engine engine;
    SceneObject* panel = SceneObject::Create("panel");
    // The effect adds the fade group when it first needs it, so call this only after a fade was
    // requested.
    float alpha() { return panel->GetComponent<FadeGroup>()->Alpha(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.1);
    }
};

}  // namespace

TEST_F(PanelFadeTest, FadeInFromHiddenTakesHalfASecond) {
    panel->SetActive(false);
    SetFadeEnable(panel, true);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(alpha(), 0);
    Frames(2);
    EXPECT_NEAR(alpha(), 0.4f, 1e-4);
    Frames(3);
    EXPECT_FLOAT_EQ(alpha(), 1);
}

TEST_F(PanelFadeTest, FadeOutDeactivatesWhenOpacityReachesZero) {
    SetFadeEnable(panel, false);
    // Four frames bring the opacity from 1 to about 0.2, still visible; the fifth reaches 0 and
    // deactivates the panel.
    Frames(4);
    EXPECT_TRUE(panel->activeSelf());
    Frames(1);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(PanelFadeTest, RepeatedRequestsDoNotRestart) {
    panel->SetActive(false);
    SetFadeEnable(panel, true);
    Frames(2);
    // State and activity already match the request, so SetEnabled returns before it would reset
    // the opacity to 0.
    SetFadeEnable(panel, true);
    EXPECT_NEAR(alpha(), 0.4f, 1e-4);

    auto* hidden = SceneObject::Create("hidden");
    hidden->SetActive(false);
    // A new effect starts in the off state and the object is inactive, so the request changes
    // nothing and the panel does not flash up.
    SetFadeEnable(hidden, false);
    EXPECT_FALSE(hidden->activeSelf());
    Frames(1);
    EXPECT_FALSE(hidden->activeSelf());
}

TEST_F(PanelFadeTest, FadeInWhileFadingOutRestartsFromZero) {
    SetFadeEnable(panel, false);
    Frames(2);
    // The opacity is about 0.6 here, and a fade-in drops it to 0 instead of continuing from there.
    SetFadeEnable(panel, true);
    EXPECT_FLOAT_EQ(alpha(), 0);
    Frames(5);
    EXPECT_FLOAT_EQ(alpha(), 1);
}

TEST_F(PanelFadeTest, ShownByOtherMeansCountsAsFadedInAndRisesFromItsOpacity) {
    SetFadeEnable(panel, false);
    Frames(5);
    ASSERT_FALSE(panel->activeSelf());
    // Activation alone runs OnEnable, which sets the fade state to on; the opacity then rises from
    // the 0 left by the fade-out.
    panel->SetActive(true);
    EXPECT_TRUE(panel->GetComponent<PanelFadeEffect>()->Enabled());
    Frames(5);
    EXPECT_FLOAT_EQ(alpha(), 1);
}

TEST(UIUtilTest, StylingWrapsInTagsAndLeavesEmptyText) {
    using VelkStandardExt::UIUtil::Styling;
    EXPECT_EQ(Styling("", true, false), "");
    EXPECT_EQ(Styling("x", false, false), "x");
    EXPECT_EQ(Styling("x", true, false), "<b>x</b>");
    EXPECT_EQ(Styling("x", false, true), "<i>x</i>");
    // Fixes the nesting order, with bold outside italic.
    EXPECT_EQ(Styling("x", true, true), "<b><i>x</i></b>");
}

TEST(UIUtilTest, FlipAnchorHorizontaly) {
    Engine engine;
    auto* rect = SceneObject::Create("r")->AddComponent<LayoutRect>();
    rect->anchorMin = {0.1f, 0.2f};
    rect->anchorMax = {0.3f, 0.4f};
    VelkStandardExt::UIUtil::FlipAnchorHorizontaly(*rect);
    // Mirroring swaps the two edges: the new minimum is 1 - 0.3 and the new maximum 1 - 0.1, so
    // the minimum stays the smaller. The y values are untouched.
    EXPECT_NEAR(rect->anchorMin.x, 0.7f, 1e-6);
    EXPECT_NEAR(rect->anchorMin.y, 0.2f, 1e-6);
    EXPECT_NEAR(rect->anchorMax.x, 0.9f, 1e-6);
    EXPECT_NEAR(rect->anchorMax.y, 0.4f, 1e-6);
}

TEST_F(PanelFadeTest, FadeOutOfAPanelHiddenAfterFadingInStaysAFadeOut) {
    panel->SetActive(false);
    SetFadeEnable(panel, true);
    Frames(2);  // opacity 0.4
    panel->SetActive(false);
    // The fade state is still on from the earlier request. Only a fade-in resets the opacity, so
    // this one continues down from 0.4.
    SetFadeEnable(panel, false);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(panel->GetComponent<PanelFadeEffect>()->Enabled());
    Frames(1);
    EXPECT_NEAR(alpha(), 0.2f, 1e-4);
    // The first of these frames takes the opacity from 0.2 to 0 and deactivates the panel.
    Frames(2);
    EXPECT_FALSE(panel->activeSelf());
}
