// Interface motion: a frame of 200 running tweens, and the intro's hand-over to the Main
// Scene on the manual clock (frames stepped at 60 Hz).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_runtime.h"
#include "app/automation.h"
#include "app/intro_controller.h"
#include "lib/hud/tween_components.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/layout_rect.h"
#include "platform/log.h"

namespace {

std::string TempDataFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "mirelune-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
}

// 200 objects that move and fade for ever (loop and ping-pong): every frame moves them all.
// With the argument 0 the same objects stand still (their tweens disabled): the frame loop's
// own share.
void BM_FrameOf200RunningTweens(benchmark::State& state) {
    const bool running = state.range(0) != 0;
    platform::Engine engine;
    auto* root = platform::SceneObject::Create("Root");
    root->AddComponent<platform::LayoutRect>();
    for (int i = 0; i < 200; ++i) {
        auto* o = platform::SceneObject::Create("Item" + std::to_string(i), root);
        o->AddComponent<platform::LayoutRect>();
        o->AddComponent<platform::FadeGroup>();
        if (i % 2 == 0) {
            auto* move = TweenAnchoredPosition::Begin(*o, 1.5f, {400, 200});
            move->style = platform::TweenStyle::Loop;
            move->method = platform::EaseType::EaseInOut;
        } else {
            TweenCanvasAlpha::Begin(*o, 0.8f, 0)->style = platform::TweenStyle::PingPong;
        }
        if (!running)
            for (auto* tween : o->GetComponents<platform::UITweener>()) tween->SetEnabled(false);
    }
    for (auto _ : state) engine.Step(1.0 / 60);
}

// From the launch press: the intro's own animation (the pre-launch fade, then the launch
// clip and its sound) runs by the clock; what counts is the time after it until the Main
// Scene's first frame. Each frame of that stretch costs a 60 Hz frame or its work's wall
// time, whichever is longer, as it would in a window.
void BM_IntroBeyondItsAnimation(benchmark::State& state) {
    platform::Log::SetQuiet(true);
    double longest = 0;  // the slowest frame's work, the one that loads the Main Scene
    int frames = 0;
    for (auto _ : state) {
        const std::string folder = TempDataFolder();
        double beyond = 0;
        {
            std::filesystem::create_directories(folder + "/data");
            std::ofstream(folder + "/data/prefs.json") << "{}";
            app::AppRuntime runtime;
            app::Automation driver(runtime);
            app::RuntimeOptions options;
            options.dataDir = folder + "/data";
            options.scene = "Intro";
            options.drawEveryFrame = false;
            if (auto error = runtime.Start(options)) {
                state.SkipWithError(error->message.c_str());
                break;
            }
            auto active = [&](const char* name) {
                auto* o = driver.Find(name);
                return o && o->activeInHierarchy();
            };
            for (int i = 0; i < 60 * 20 && !active("Button - Launch"); ++i) runtime.Step();
            (void)driver.Click("Button - Launch");
            auto* intro = runtime.engine().Find("IntroController")->GetComponent<IntroController>();
            auto* player = intro->animation.get();
            for (int i = 0; i < 60 * 20 && player->playingClip() != intro->loopAnim; ++i)
                runtime.Step();
            // The launch animation is over; now to the Main Scene's first frame.
            bool loaded = false;
            for (int i = 0; i < 60 * 5 && !loaded; ++i) {
                loaded = runtime.engine().Find("/Canvas/AppController") != nullptr;
                const auto start = std::chrono::steady_clock::now();
                runtime.Step();
                const std::chrono::duration<double> work = std::chrono::steady_clock::now() - start;
                beyond += std::max(work.count(), 1.0 / 60);
                longest = std::max(longest, work.count());
                ++frames;
            }
            if (!loaded) state.SkipWithError("the Main Scene never came");
        }
        std::filesystem::remove_all(folder);
        state.SetIterationTime(beyond);
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["slowest_frame_ms"] = longest * 1000;
}

}  // namespace

BENCHMARK(BM_FrameOf200RunningTweens)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IntroBeyondItsAnimation)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
