// Frames of the Main Scene, headless: without drawing (update, layout, immediate-mode passes
// and the walk that collects what to draw) and with software drawing at 1280×720.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app_runtime.h"
#include "platform/log.h"

namespace {

std::string TempDataFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "mirelune-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
}

void RunMainScene(benchmark::State& state, bool draw) {
    platform::Log::SetQuiet(true);
    std::string folder = TempDataFolder();
    {
        app::AppRuntime runtime;
        app::RuntimeOptions options;
        options.dataDir = folder;
        options.render = draw;
        options.drawEveryFrame = draw;
        if (auto error = runtime.Start(options)) {
            state.SkipWithError(error->message.c_str());
            return;
        }
        // The live-build start, then the menu once its fade is over: the steady screen.
        runtime.Advance(0.1);
        (void)runtime.engine().Find("AppController")->SendMessage("OnInstructionsOK");
        runtime.Advance(1.0);
        for (auto _ : state) runtime.Step();
    }
    std::filesystem::remove_all(folder);
}

void BM_MainSceneFrame(benchmark::State& state) { RunMainScene(state, false); }
void BM_MainSceneFrameSoftwareDrawn(benchmark::State& state) { RunMainScene(state, true); }

}  // namespace

BENCHMARK(BM_MainSceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainSceneFrameSoftwareDrawn)->Unit(benchmark::kMillisecond);
