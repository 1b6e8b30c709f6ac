/*
 * Settles the whole command line before any runtime exists, then starts the runtime and hands it
 * to one kind of run. ParseArguments fills one Options value, including the run mode and first
 * scene, and Main acts on it without looking at the arguments again. The demo is itself a short
 * script, so it and --script share RunScript, whose status becomes the exit status. Bad arguments,
 * an unreadable script and a script that does not parse end with 2, while a failed start passes on
 * its own status.
 */
#include "app/app_main.h"

#include <fstream>
#include <iostream>
#include <optional>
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
    "usage: mirelune [--headless] [--data-dir DIR] [--deployment FILE] [--assets DIR]\n"
    "                [--script FILE [--window]] [--size WxH] [--scene NAME] [--live-build]\n";

constexpr const char* kHelp = R"(
Mirelune: sign-language training. Opens a window where a display exists; otherwise, or with
--headless, runs without a window. It starts with the intro, which hands over to the Main
Scene.

  --headless         no window: frames on a fixed 1/60 s step, drawn in memory
  --data-dir DIR     where the application keeps its data (preferences, report files, the
                     cached accounts, deployment.json); default $XDG_DATA_HOME/mirelune,
                     else ~/.local/share/mirelune
  --deployment FILE  deployment settings (server address, offline accounts, start-up flags);
                     default DIR/deployment.json, else the shipped assets/deployment.json
  --assets DIR       the resource store (scenes, localization, catalogue, clips); default
                     $MIRELUNE_ASSETS, else ../share/mirelune/assets or assets beside the
                     program, else the source tree's assets folder
  --script FILE      run an automation script headless and exit with its outcome (0 passed,
                     1 an expectation failed, 2 a bad script or start); see the README
  --window           with --script: run it in a window on the real clock, clips loading
                     in the background, input through the window (needs a display)
  --size WxH         the window's or the headless screen's size in pixels (default 1280x720;
                     at least 640x360)
  --scene NAME       the first scene: "Intro" (the launch screen, the default), "Intro Video"
                     (the video intro) or "Main Scene" (no intro); a --script run and the
                     headless demo start in the Main Scene unless this says otherwise
  --live-build       start in the live-build mode, whatever the deployment settings say:
                     no login form, the device itself is the logged-in trainee
  --help             this text

Without a script and without a display, a short headless demo runs and prints each step.
)";

// A --scene value is not compared with these names; it goes to the runtime as typed, and a scene
// that fails to load comes back as an error from Start.
constexpr const char* kIntroScene = "Intro";
constexpr const char* kMainScene = "Main Scene";

// The same limits the runtime gives the renderer as the window's smallest size, so --size cannot
// ask for less than the window allows.
constexpr int kMinWidth = AppRuntime::kMinWidth, kMinHeight = AppRuntime::kMinHeight;

// "1280x720" into its two numbers; false for anything else or below the minimum.
bool ParseSize(const std::string& text, int& width, int& height) {
    // The split is at the first x, so "1280x720x2" leaves "720x2" as the height, which the digit
    // check then rejects. An x at either end means a number is absent.
    auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](const std::string& digits, int& out) {
        // Digits alone rule out signs and spaces, and at most five of them (99999) keep std::stoi
        // from throwing on overflow.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoi(digits);
        return true;
    };
    // The outputs may already be overwritten when this is false, so a caller must not use them
    // after a failure.
    return number(text.substr(0, x), width) && number(text.substr(x + 1), height) &&
           width >= kMinWidth && height >= kMinHeight;
}

// What the headless demo does: the live-build start, the instructions' OK, the menu.
constexpr const char* kDemoScript = R"(wait 1
expect-active instructionsPanel
click "Button - Instructions OK"
wait 1
expect-active menuPanel
wait 0.5
)";

// The runtime part goes to AppRuntime::Start unchanged; the rest only steers Main. An empty script
// means that none was given.
struct Options {
    RuntimeOptions runtime;
    std::string script;
    bool demo = false;
    bool window = false;  // a script run in a window
    bool help = false;
};

// The loop only records what was given; conflicts and defaults are settled after it, so the order
// of the options does not matter. When a value option is repeated, the last one wins. A false
// return always comes with error set.
bool ParseArguments(int argc, char** argv, Options& out, std::string& error) {
    out.runtime.headless = false;
    std::string scene;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument whatever it looks like and moves i past it, so "--script
        // --window" names a script called "--window" and does not set the window flag.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        // Ends parsing at once: "--help --bogus" shows the help, while "--bogus --help" fails on
        // the unknown option first.
        if (arg == "--help" || arg == "-h") {
            out.help = true;
            return true;
        } else if (arg == "--headless") {
            out.runtime.headless = true;
        } else if (arg == "--window") {
            out.window = true;
        } else if (arg == "--data-dir") {
            if (!value(out.runtime.dataDir)) return false;
        } else if (arg == "--deployment") {
            if (!value(out.runtime.deployment)) return false;
        } else if (arg == "--assets") {
            if (!value(out.runtime.assets)) return false;
        } else if (arg == "--live-build") {
            out.runtime.liveBuild = true;
        } else if (arg == "--script") {
            if (!value(out.script)) return false;
        } else if (arg == "--scene") {
            if (!value(scene)) return false;
        } else if (arg == "--size") {
            std::string size;
            if (!value(size)) return false;
            if (!ParseSize(size, out.runtime.width, out.runtime.height)) {
                error = "--size must be WIDTHxHEIGHT, at least " + std::to_string(kMinWidth) + "x" +
                        std::to_string(kMinHeight);
                return false;
            }
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // From here on window implies a script and no --headless, which the mode choices below rely
    // on.
    if (out.window && (out.script.empty() || out.runtime.headless)) {
        error = "--window runs a --script in a window, not --headless";
        return false;
    }
    if (out.window && !platform::Renderer::DisplayAvailable()) {
        error = "--window needs a display";
        return false;
    }
    // The display is asked about only when neither a script nor --headless has already decided the
    // run.
    if (out.script.empty() && !out.runtime.headless && !platform::Renderer::DisplayAvailable())
        out.demo = true;
    if (out.script.empty() && out.runtime.headless) out.demo = true;
    // "--script t.txt" alone becomes headless here; with --window added, headless stays false and
    // the script runs in a window.
    if ((!out.script.empty() && !out.window) || out.demo) out.runtime.headless = true;
    // Makes the runtime ask for the renderer's window mode instead of leaving the choice to its
    // automatic mode.
    out.runtime.windowRequired = out.window;
    // Scripts, and the demo, address the Main Scene's objects from their first line.
    const bool scripted = !out.script.empty() || out.demo;
    out.runtime.scene = !scene.empty() ? scene : scripted ? kMainScene : kIntroScene;
    return true;
}

// The whole text is parsed before the first command runs, so a syntax error returns 2 with no step
// carried out.
int RunScript(AppRuntime& runtime, std::istream& text, bool trace, bool window = false) {
    auto commands = Automation::Parse(text);
    if (!commands) {
        std::cerr << commands.error() << "\n";
        return 2;
    }
    // Declared before the driver, which holds a pointer to it, so that it is destroyed after the
    // driver. It stays empty in a headless run, and the driver then gets null.
    std::optional<WindowLoop> loop;
    if (window) loop.emplace(runtime);
    Automation driver(runtime, loop ? &*loop : nullptr);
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
    if (options.help) {
        std::cout << kUsage << kHelp;
        return 0;
    }
    // Opened before the runtime starts, so a wrong path ends the program without touching the data
    // folder; the text itself is read only after the start.
    std::ifstream script;
    if (!options.script.empty()) {
        script.open(options.script);
        if (!script) {
            std::cerr << "cannot read the script " << options.script << "\n";
            return 2;
        }
    }
    AppRuntime runtime;
    // An empty result means success. Otherwise the status tells the causes apart, for example 2
    // for an unwritable data folder and 1 for no renderer.
    if (auto failed = runtime.Start(options.runtime)) {
        std::cerr << failed->message << "\n";
        return failed->exitStatus;
    }
    if (!options.script.empty()) return RunScript(runtime, script, false, options.window);
    if (options.demo) {
        std::cout << "No display: a headless demo run of the Main Scene (deployment "
                  << runtime.deploymentFile() << ").\n";
        // Chosen after Start because the live-build mode is known only once the deployment
        // settings are loaded and --live-build is applied. Without that mode the demo just checks
        // that the login panel is showing.
        std::istringstream demo(
            runtime.deployment().liveBuild ? kDemoScript : "wait 1\nexpect-active loginPanel\n");
        int status = RunScript(runtime, demo, true);
        std::cout << (status == 0 ? "demo finished" : "demo failed") << " after "
                  << runtime.frames() << " frames\n";
        return status;
    }
    // Reached only with no script and no --headless, and after a display was found while parsing.
    return RunWindow(runtime);
}

}  // namespace app
