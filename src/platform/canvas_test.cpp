#include "platform/canvas.h"

#include <gtest/gtest.h>

#include "platform/interface_test_scene.h"
#include "platform/portrait_layout.h"

using namespace platform;
using platform::testing::InterfaceScene;

namespace {

// An expanding canvas shows the whole 1280 × 720 reference area on a screen of any shape.
TEST(Canvas, ExpandFitsTheWholeReferenceAreaOnAnyScreen) {
    struct Case {
        Vector2 screen;
        float scale;
    };
    const Case cases[] = {
        {{1280, 720}, 1},     {{2560, 1440}, 2},  {{1600, 600}, 600.f / 720},
        {{800, 800}, 0.625f}, {{640, 360}, 0.5f}, {{1000, 2000}, 1000.f / 1280},
    };
    InterfaceScene scene;
    auto* canvas = scene.canvas->GetComponent<Canvas>();
    canvas->expand = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y);
        Canvas::SetScreenSize(c.screen);
        canvas->FitToScreen();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4);
        Rect area = scene.canvas->GetComponent<LayoutRect>()->rect();
        EXPECT_GE(area.width, 1280 - 0.01f);
        EXPECT_GE(area.height, 720 - 0.01f);
    }
    Canvas::SetScreenSize({1280, 720});
}

// An upright screen lays out at the portrait reference, and objects with a portrait placement
// take it there and give it back when the screen turns wide again.
TEST(Canvas, AnUprightScreenUsesThePortraitReferenceAndPlacements) {
    InterfaceScene scene;
    auto* canvas = scene.canvas->GetComponent<Canvas>();
    canvas->expand = true;
    canvas->portraitReferenceResolution = {720, 1280};
    auto* bar = scene.Box("Bar", nullptr, -24, 0, 140, 232);
    auto* rect = bar->GetComponent<LayoutRect>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {1, 0.5f};
    auto* portrait = bar->AddComponent<PortraitLayout>();
    portrait->anchorMin = portrait->anchorMax = {0.5f, 0};
    portrait->anchoredPosition = {0, 24};
    portrait->scale = 0.5f;

    struct Case {
        Vector2 screen;
        float scale;
        Vector2 anchor;
        float localScale;
    };
    const Case cases[] = {
        {{1280, 720}, 1, {1, 0.5f}, 1},
        {{720, 1280}, 1, {0.5f, 0}, 0.5f},
        {{1080, 2400}, 1.5f, {0.5f, 0}, 0.5f},  // a tall phone: 720 units wide, more height
        {{1920, 1080}, 1.5f, {1, 0.5f}, 1},
        {{800, 800}, 0.625f, {1, 0.5f}, 1},  // square is not upright
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y);
        Canvas::SetScreenSize(c.screen);
        canvas->FitToScreen();
        portrait->Apply();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4);
        EXPECT_EQ(rect->anchorMin, c.anchor);
        EXPECT_EQ(rect->localScale.x, c.localScale);
        // Unset portrait values keep the scene's own.
        EXPECT_EQ(rect->sizeDelta, (Vector2{140, 232}));
        EXPECT_EQ(rect->pivot, (Vector2{1, 0.5f}));
    }
    EXPECT_EQ(rect->anchoredPosition, (Vector2{-24, 0}));
    Canvas::SetScreenSize({1280, 720});
}

}  // namespace
