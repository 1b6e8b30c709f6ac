// The start through the intro and the two themes of the main scene, on the application's
// own scenes and assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "app/app_flow_test_support.h"
#include "app/intro_controller.h"
#include "lib/hud/text_typing_effect.h"
#include "lib/theme/graphic_theme.h"
#include "lib/theme/themed_graphics.h"
#include "platform/engine.h"
#include "platform/png_codec.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using test_support::Done;
using VelkStandardExt::Theme::GraphicTheme;
using VelkStandardExt::Theme::ImageTheme;

// Every AppRun writes this text to its own folder as deployment.json.
constexpr const char* kLiveBuild =
    R"({"serverURL": "https://127.0.0.1:9/Kelvora/", "liveBuild": true,
        "startWithDefaultLogin": false})";

// One start of the application on a data folder of its own. The members' order matters: driver
// refers to runtime, and folder, declared first, is destroyed last, after the runtime that was
// given its paths.
struct AppRun {
    platform::test_support::TempFolder folder;
    AppRuntime runtime;
    Automation driver{runtime};
    std::string startError;

    // A constructor cannot use ASSERT, so a failed start leaves its message in startError; each
    // test checks that it is empty before going on.
    explicit AppRun(const std::string& scene, const std::string& prefs = "{}") {
        folder.Write("deployment.json", kLiveBuild);
        folder.Write("data/prefs.json", prefs);
        RuntimeOptions options;
        options.dataDir = folder / "data";
        options.deployment = folder / "deployment.json";
        options.scene = scene;
        options.drawEveryFrame = false;
        if (auto error = runtime.Start(options)) startError = error->message;
    }
    // An object that does not exist counts as inactive, so this can be polled before the scene
    // that holds the object has loaded.
    bool Active(const std::string& name) const {
        auto* o = driver.Find(name);
        return o && o->activeInHierarchy();
    }
    // Frames until `done` holds, at most `cap`; the number of frames it took, or -1.
    template <class Done>
    int FramesUntil(Done done, int cap) {
        // The condition is checked before each step, so 0 means it held already. With a cap of 2
        // it is checked at frames 0 and 1 and once more after the second step, which gives 2 or
        // -1.
        for (int frame = 0; frame < cap; ++frame) {
            if (done()) return frame;
            runtime.Step();
        }
        return done() ? cap : -1;
    }
};

TEST(IntroStart, TheLaunchScreenHandsOverToTheMainSceneThroughTheCrossFade) {
    AppRun run("Intro");
    ASSERT_TRUE(run.startError.empty()) << run.startError;
    auto* text = run.driver.Find("IntroText")->GetComponent<TextTypingEffect>();
    // The button shows only once the text is typed.
    bool shownEarly = false;
    // FramesUntil calls the condition before every step, so the lambda also watches the button on
    // each frame of the typing, not just at its end.
    int typed = run.FramesUntil(
        [&] {
            if (text->typingProgress() < 1 && run.Active("Button - Launch")) shownEarly = true;
            return text->typingProgress() >= 1;
        },
        600);
    ASSERT_GT(typed, 60);
    EXPECT_FALSE(shownEarly);
    // Any count from 0 up passes; only the -1 of a wait that ran out fails. The same form is used
    // for the other waits.
    ASSERT_GE(run.FramesUntil([&] { return run.Active("Button - Launch"); }, 120), 0);
    run.runtime.Advance(0.5);
    EXPECT_TRUE(run.Active("Button - Launch"));  // it waits for the press
    ASSERT_TRUE(Done(run.driver.Click("Button - Launch")));

    // The pre-launch screen fades by the fixed step: 1 / 0.02 frames at any frame rate.
    int faded = run.FramesUntil([&] { return run.Active("launchPanel"); }, 200);
    // The opacity goes from 1 to 0 in steps of 0.02, which is 50 frames. The margin of 2 allows
    // for rounding in the float subtraction and for the frame on which the press is noticed.
    EXPECT_NEAR(faded, 50, 2);
    IntroController* intro = nullptr;
    // The controller is looked up afresh on each frame. Its screenImage is set only when the
    // screenshot is ready, just before the hand-over starts.
    ASSERT_GE(run.FramesUntil(
                  [&] {
                      auto* o = run.runtime.engine().Find("IntroController");
                      intro = o ? o->GetComponent<IntroController>() : nullptr;
                      return intro && intro->screenImage != nullptr;
                  },
                  600),
              0);
    // The screenshot covers the main scene as it comes up, and then goes with the intro.
    run.runtime.Step();
    // HandOver waits one frame before it loads the main scene, hence two steps before looking for
    // the new scene's objects.
    run.runtime.Step();
    EXPECT_NE(run.driver.Find("/Canvas/AppController"), nullptr);
    EXPECT_EQ(run.driver.Find("IntroCanvas"), nullptr);
    // The controller destroys its own object at the end of the fade, so a plain pointer would
    // dangle; the Ref turns false instead.
    platform::Ref<IntroController> alive(intro);
    // At 0.3 per second the cover needs about 3.3 seconds, some 200 frames at 60 a second. Fewer
    // than 100 would mean that it vanished instead of fading.
    ASSERT_GE(run.FramesUntil([&] { return !alive; }, 60 * 5), 100);
    EXPECT_TRUE(run.Active("instructionsPanel"));
}

TEST(IntroStart, ReducedMotionMakesTheIntroStillWithShortFades) {
    AppRun run("Intro", R"({"ReduceMotion": 1})");
    ASSERT_TRUE(run.startError.empty()) << run.startError;
    auto* emblem = run.driver.Find("/IntroCanvas/prelaunchPanel/Card/Emblem");
    ASSERT_GE(run.FramesUntil([&] { return run.Active("Button - Launch"); }, 600), 0);
    EXPECT_EQ(emblem->GetComponent<platform::LayoutRect>()->rotation, 0);
    // Nothing moves while it waits for the press: a window sleeps as on any still screen.
    run.runtime.Advance(0.5);
    EXPECT_EQ(run.runtime.engine().NextFrameWanted(), std::numeric_limits<double>::infinity());
    ASSERT_TRUE(Done(run.driver.Click("Button - Launch")));
    EXPECT_NEAR(run.FramesUntil([&] { return run.Active("launchPanel"); }, 200), 5, 1);
    IntroController* intro = nullptr;
    ASSERT_GE(run.FramesUntil(
                  [&] {
                      auto* o = run.runtime.engine().Find("IntroController");
                      intro = o ? o->GetComponent<IntroController>() : nullptr;
                      return intro && intro->screenImage != nullptr;
                  },
                  600),
              0);
    platform::Ref<IntroController> alive(intro);
    EXPECT_LE(run.FramesUntil([&] { return !alive; }, 60), 10);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(run.Active("instructionsPanel"));
}

TEST(IntroStart, TheVideoIntroFadesItsBackdropAndLeavesTheMainScene) {
    AppRun run("Intro Video");
    ASSERT_TRUE(run.startError.empty()) << run.startError;
    ASSERT_GE(run.FramesUntil([&] { return run.driver.Find("/Canvas/AppController") != nullptr; },
                              60 * 8),
              0);
    // After the load the backdrop falls by 1 per second and the player then destroys its whole
    // tree, so about one second of the three is needed.
    ASSERT_GE(
        run.FramesUntil([&] { return run.runtime.engine().Find("IntroVideo") == nullptr; }, 60 * 3),
        0);
    run.runtime.Advance(0.5);
    EXPECT_TRUE(run.Active("instructionsPanel"));
}

// Every themed graphic of the main scene follows the theme switch, and the pictures of both
// looks are kept beside the test for a person to look at.
TEST(Themes, TheSwitchReThemesEveryThemedGraphic) {
    AppRun run("Main Scene");
    ASSERT_TRUE(run.startError.empty()) << run.startError;
    run.runtime.Advance(1);
    ASSERT_TRUE(Done(run.driver.Click("Button - Instructions OK")));
    run.runtime.Advance(1);
    const fs::path output = fs::current_path() / "theme-screens";
    fs::create_directories(output);
    std::string error;
    ASSERT_TRUE(run.runtime.SaveScreenshot((output / "menu-Default.png").string(), error)) << error;

    std::vector<ImageTheme*> themed;
    run.runtime.engine().VisitAll(/*includeInactive=*/true, [&](const platform::SceneObject& o) {
        for (auto* t : o.GetComponents<ImageTheme>()) themed.push_back(t);
        return true;
    });
    ASSERT_GT(themed.size(), 20u);
    auto sprites = [&] {
        std::vector<std::string> out;
        for (auto* t : themed) out.push_back(t->GetComponent<platform::Image>()->sprite);
        return out;
    };
    const auto before = sprites();
    ASSERT_TRUE(Done(run.driver.Click("Button - Menu Theme")));
    run.runtime.Advance(1.2);
    EXPECT_EQ(GraphicTheme::Current(), "GUI");
    ASSERT_TRUE(run.runtime.SaveScreenshot((output / "menu-GUI.png").string(), error)) << error;
    const auto after = sprites();
    for (size_t i = 0; i < themed.size(); ++i) {
        const std::string path = platform::ObjectPath(&themed[i]->gameObject());
        // Inactive screens take the new look when they are shown.
        if (!themed[i]->gameObject().activeInHierarchy()) continue;
        EXPECT_TRUE(before[i].starts_with("Default/")) << path << ": " << before[i];
        EXPECT_TRUE(after[i].starts_with("GUI/")) << path << ": " << after[i];
    }
    // The user-name tag's arrow is a picture of each look, not a plain square.
    auto arrowSprite = [&](size_t at) {
        for (size_t i = 0; i < themed.size(); ++i)
            if (platform::ObjectPath(&themed[i]->gameObject()) == "/Canvas/UserNameTag/Arrow")
                return (at == 0 ? before : after)[i];
        return std::string("no themed arrow");
    };
    EXPECT_EQ(arrowSprite(0), "Default/ui/arrow.png");
    EXPECT_EQ(arrowSprite(1), "GUI/ui/arrow.png");
    auto first = platform::ReadPng((output / "menu-Default.png").string(), &error);
    auto second = platform::ReadPng((output / "menu-GUI.png").string(), &error);
    ASSERT_TRUE(first && second) << error;
    EXPECT_NE(first->GetPixel(380, 400), second->GetPixel(380, 400));  // the card's frame
    EXPECT_NE(first->GetPixel(462, 225), second->GetPixel(462, 225));  // a button's outline
}

}  // namespace
}  // namespace app
