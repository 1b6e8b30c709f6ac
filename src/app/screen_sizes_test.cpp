// The screens at the window sizes the application is made for: an upright phone, a
// landscape tablet or laptop and a full-HD desktop. On each, every picture of the screen in
// view lies on the screen, and the parts that share it do not cover one another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_flow_test_support.h"
#include "platform/canvas.h"
#include "platform/canvas_renderer.h"
#include "platform/field_codec.h"
#include "platform/layout_rect.h"

namespace app {
namespace {

using test_support::Done;

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{720, 1280}, {1280, 720}, {1920, 1080}};

class SizedScene {
  public:
    SizedScene(Size size, bool liveBuild) {
        folder_.Write("deployment.json", test_support::TestDeployment(liveBuild));
        RuntimeOptions options;
        options.dataDir = folder_ / "data";
        options.deployment = folder_ / "deployment.json";
        options.width = size.width;
        options.height = size.height;
        options.render = false;  // the screen size is the test's to change
        auto error = runtime.Start(options);
        started = !error;
        if (error) startError = error->message;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Step();
    }
    // The object's rectangle on the screen; empty while it is not shown.
    platform::Rect ShownRect(const std::string& name) {
        auto* o = driver.Find(name);
        auto* r = o ? o->GetComponent<platform::LayoutRect>() : nullptr;
        EXPECT_TRUE(r) << name;
        return r && o->activeInHierarchy() ? r->worldRect() : platform::Rect{};
    }

    platform::test_support::TempFolder folder_;
    AppRuntime runtime;
    Automation driver{runtime};
    bool started = false;
    std::string startError;
};

bool Overlap(const platform::Rect& a, const platform::Rect& b) {
    if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return false;
    return a.x < b.XMax() - 0.5f && b.x < a.XMax() - 0.5f && a.y < b.YMax() - 0.5f &&
           b.y < a.YMax() - 0.5f;
}

// Every picture drawn, outside scrolled content (which its mask cuts), within the screen.
std::vector<std::string> OffScreen(Size size) {
    std::vector<std::string> out;
    platform::CanvasRenderer::WalkGraphics([&](platform::Graphic& g, const auto& inherited) {
        if (inherited.clip || inherited.alpha <= 0 || g.drawKind() == platform::DrawKind::Glyphs)
            return;
        auto* r = g.rectTransform();
        if (!r) return;
        const platform::Rect w = r->worldRect();
        if (w.width <= 0 || w.height <= 0) return;
        if (w.x < -1 || w.y < -1 || w.XMax() > size.width + 1 || w.YMax() > size.height + 1)
            out.push_back(platform::ObjectPath(&g.gameObject()));
    });
    return out;
}

struct Screen {
    const char* name;
    bool liveBuild;
    std::vector<std::string> steps;  // operations sent to the controller, a second apart
    std::vector<std::pair<const char*, const char*>> apart;  // objects that must not overlap
};

TEST(ScreenSizes, ScreensStayOnTheScreenAndTheirPartsApart) {
    const Screen screens[] = {
        {"login",
         false,
         {},
         {{"/Canvas/loginPanel/Window", "/Canvas/loginPanel/LanguageBar"},
          {"/Canvas/loginPanel/Image - Title", "/Canvas/loginPanel/Window"}}},
        {"menu",
         true,
         {"OnInstructionsOK"},
         {{"/Canvas/menuPanel/Card", "/Canvas/menuPanel/LanguageBar"},
          {"/Canvas/menuPanel/Card", "/Canvas/loginPanel/LanguageBar"},
          {"/Canvas/menuPanel/Card", "/Canvas/UserNameTag"},
          {"/Canvas/menuPanel/LanguageBar", "/Canvas/UserNameTag"}}},
        {"test",
         true,
         {"OnInstructionsOK", "OnPreTest"},
         {{"/Canvas/QuizPanel/Test Player", "/Canvas/QuizPanel/Question View"},
          {"/Canvas/QuizPanel/Question View", "/Canvas/QuizPanel/Answer Timer"},
          {"/Canvas/QuizPanel/Card", "/Canvas/UserNameTag"}}},
        {"sign videos",
         true,
         {"OnInstructionsOK", "OnVideo"},
         {{"/Canvas/questionsPanel/Card/Sign Player", "/Canvas/questionsPanel/Card/Category List"},
          {"/Canvas/questionsPanel/Card/Sign Pages", "/Canvas/questionsPanel/Card/Category List"},
          {"/Canvas/questionsPanel/Card", "/Canvas/UserNameTag"}}},
    };
    for (const Size& size : kSizes)
        for (const Screen& screen : screens) {
            SCOPED_TRACE(::testing::Message()
                         << screen.name << " at " << size.width << "x" << size.height);
            SizedScene scene(size, screen.liveBuild);
            ASSERT_TRUE(scene.started) << scene.startError;
            scene.Frames(40);
            for (const std::string& operation : screen.steps) {
                ASSERT_TRUE(Done(scene.driver.Send("AppController", operation)));
                scene.Frames(60);
            }
            for (const std::string& path : OffScreen(size))
                ADD_FAILURE() << path << " is off screen";
            for (auto [a, b] : screen.apart)
                EXPECT_FALSE(Overlap(scene.ShownRect(a), scene.ShownRect(b))) << a << " and " << b;
        }
}

// A window turned upright and back rearranges the screen in view at once.
TEST(ScreenSizes, TheMenuFollowsTheWindowTurningUprightAndBack) {
    SizedScene scene({1280, 720}, true);
    ASSERT_TRUE(scene.started) << scene.startError;
    scene.Frames(40);
    ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnInstructionsOK")));
    scene.Frames(60);
    auto resize = [&](int width, int height) {
        platform::Canvas::SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
        scene.Frames(2);
    };
    const platform::Rect wide = scene.ShownRect("/Canvas/menuPanel/LanguageBar");
    resize(720, 1280);
    const platform::Rect card = scene.ShownRect("/Canvas/menuPanel/Card");
    const platform::Rect upright = scene.ShownRect("/Canvas/menuPanel/LanguageBar");
    EXPECT_LE(upright.YMax(), card.y);  // below the card
    EXPECT_NEAR(card.width, 540, 0.5);  // at full size
    EXPECT_TRUE(OffScreen({720, 1280}).empty());
    resize(1280, 720);
    const platform::Rect back = scene.ShownRect("/Canvas/menuPanel/LanguageBar");
    EXPECT_EQ(back.x, wide.x);
    EXPECT_EQ(back.y, wide.y);
}

}  // namespace
}  // namespace app
