#include "platform/canvas.h"

#include <gtest/gtest.h>

#include "platform/interface_test_scene.h"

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

}  // namespace
