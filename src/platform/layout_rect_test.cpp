/*
 * Checks rectangle arithmetic and fade groups on small hand-built trees. No frame is run: values
 * are read straight after the fields are set. One test reads corners from a table of anchor
 * settings, the next writes a world position and reads it back, and the last follows alpha and
 * interactability down three nested objects.
 */
#include "platform/layout_rect.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/fade_group.h"
#include "platform/scene_object.h"

using namespace platform;

namespace {

void ExpectNear(Vector2 a, Vector2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
}

}  // namespace

TEST(LayoutRectTest, CornersFollowAnchorsOffsetsAndPivot) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
        Vector2 bottomLeft, topRight;
    };
    // Parent: 400 × 200 with its bottom-left corner at the world origin.
    const Case cases[] = {
        {"centred fixed size",
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {.5f, .5f},
         {150, 75},
         {250, 125}},
        {"offset from centre",
         {.5f, .5f},
         {.5f, .5f},
         {10, -5},
         {100, 50},
         {.5f, .5f},
         {160, 70},
         {260, 120}},
        {"stretch with margins",
         {0, 0},
         {1, 1},
         {0, 0},
         {-20, -10},
         {.5f, .5f},
         {10, 5},
         {390, 195}},
        {"top-left corner, pivot top-left",
         {0, 1},
         {0, 1},
         {5, -5},
         {50, 20},
         {0, 1},
         {5, 175},
         {55, 195}},
        {"stretched row, pivot bottom",
         {0, 0},
         {1, 0},
         {0, 10},
         {0, 30},
         {.5f, 0},
         {0, 10},
         {400, 40}},
    };
    for (const auto& c : cases) {
        Engine engine;
        auto* parentObject = SceneObject::Create("parent");
        auto* parent = parentObject->AddComponent<LayoutRect>();
        parent->sizeDelta = {400, 200};
        // A root has no anchor reference, so with a zero anchoredPosition its pivot, here the
        // bottom-left corner, lands on the world origin.
        parent->pivot = {0, 0};
        auto* child = SceneObject::Create("child", parentObject)->AddComponent<LayoutRect>();
        child->anchorMin = c.anchorMin;
        child->anchorMax = c.anchorMax;
        child->anchoredPosition = c.anchoredPosition;
        child->sizeDelta = c.sizeDelta;
        child->pivot = c.pivot;
        auto corners = child->GetWorldCorners();
        // Two opposite corners settle an unrotated rectangle. In the centred case the pivot is at
        // 200, 100 and half the size is 50, 25, giving 150, 75 and 250, 125.
        ExpectNear(corners[0], c.bottomLeft, c.name);
        ExpectNear(corners[2], c.topRight, c.name);
    }
}

TEST(LayoutRectTest, SettingWorldPositionMovesThePivotThere) {
    Engine engine;
    auto* root = SceneObject::Create("root");
    auto* r = root->AddComponent<LayoutRect>();
    r->sizeDelta = {1280, 720};
    r->anchoredPosition = {640, 360};
    auto* child = SceneObject::Create("child", root)->AddComponent<LayoutRect>();
    child->localScale = {2, 2, 1};
    child->SetPosition({0, 0, 0});
    EXPECT_NEAR(child->position().x, 0, 1e-3);
    // The child's anchors meet at the root's centre, world 640, so reaching world 0 takes -640.
    EXPECT_NEAR(child->anchoredPosition.x, -640, 1e-3);
    // The default size of 100, doubled by the scale, reaches 100 from the pivot each way: 99 is
    // inside and 101 outside.
    EXPECT_TRUE(child->ContainsWorldPoint({99, 99}));
    EXPECT_FALSE(child->ContainsWorldPoint({101, 0}));
}

TEST(FadeGroupTest, AlphaMultipliesDownTheTreeUnlessIgnored) {
    Engine engine;
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b", a);
    auto* c = SceneObject::Create("c", b);
    a->AddComponent<FadeGroup>()->alpha = 0.5f;
    auto* gb = b->AddComponent<FadeGroup>();
    gb->alpha = 0.5f;
    EXPECT_FLOAT_EQ(FadeGroup::EffectiveAlpha(*c), 0.25f);
    gb->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(FadeGroup::EffectiveAlpha(*c), 0.5f);
    gb->SetEnabled(false);
    // Same number, other source: the disabled group loses its own alpha and its ignore flag, so
    // the 0.5 now comes from a.
    EXPECT_FLOAT_EQ(FadeGroup::EffectiveAlpha(*c), 0.5f);
    a->GetComponent<FadeGroup>()->interactable = false;
    // With b's group still disabled, its ignoreParentGroups does not shield c from a.
    EXPECT_FALSE(FadeGroup::IsInteractable(*c));
}
