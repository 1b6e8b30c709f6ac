#include "app/app_main.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/app_runtime.h"
#include "app/automation.h"
#include "app/window_loop.h"
#include "platform/log.h"
#include "platform/renderer.h"

namespace app {
namespace {

constexpr const char* kUsage =
    "usage: mirelune [--headless] [--data-dir DIR] [--deployment FILE] [--assets DIR] [--script "
    "FILE]\n";

// What the headless demo does: the live-build start, the instructions' OK, the menu.
constexpr const char* kDemoScript = R"(wait 1
expect-active instructionsPanel
click "Button - Instructions OK"
wait 1
expect-active menuPanel
wait 0.5
)";

struct Options {
    RuntimeOptions runtime;
    std::string script;
    bool demo = false;
};

bool ParseArguments(int argc, char** argv, Options& out, std::string& error) {
    out.runtime.headless = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (arg == "--headless") {
            out.runtime.headless = true;
        } else if (arg == "--data-dir") {
            if (!value(out.runtime.dataDir)) return false;
        } else if (arg == "--deployment") {
            if (!value(out.runtime.deployment)) return false;
        } else if (arg == "--assets") {
            if (!value(out.runtime.assets)) return false;
        } else if (arg == "--script") {
            if (!value(out.script)) return false;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    if (out.script.empty() && !out.runtime.headless && !platform::Renderer::DisplayAvailable())
        out.demo = true;
    if (out.script.empty() && out.runtime.headless) out.demo = true;
    if (!out.script.empty() || out.demo) out.runtime.headless = true;
    return true;
}

int RunScript(AppRuntime& runtime, std::istream& text, bool trace) {
    auto commands = Automation::Parse(text);
    if (!commands) {
        std::cerr << commands.error() << "\n";
        return 2;
    }
    Automation driver(runtime);
    ScriptOutcome outcome = driver.Run(*commands, trace ? &std::cout : nullptr);
    if (!outcome.message.empty()) std::cerr << outcome.message << "\n";
    return outcome.status;
}

}  // namespace

int Main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseArguments(argc, argv, options, error)) {
        std::cerr << error << "\n" << kUsage;
        return 2;
    }
    std::ifstream script;
    if (!options.script.empty()) {
        script.open(options.script);
        if (!script) {
            std::cerr << "cannot read the script " << options.script << "\n";
            return 2;
        }
    }
    AppRuntime runtime;
    if (auto failed = runtime.Start(options.runtime)) {
        std::cerr << failed->message << "\n";
        return failed->exitStatus;
    }
    if (!options.script.empty()) return RunScript(runtime, script, false);
    if (options.demo) {
        std::cout << "No display: a headless demo run of the Main Scene (deployment "
                  << runtime.deploymentFile() << ").\n";
        std::istringstream demo(
            runtime.deployment().liveBuild ? kDemoScript : "wait 1\nexpect-active loginPanel\n");
        int status = RunScript(runtime, demo, true);
        std::cout << (status == 0 ? "demo finished" : "demo failed") << " after "
                  << runtime.frames() << " frames\n";
        return status;
    }
    return RunWindow(runtime);
}

}  // namespace app
