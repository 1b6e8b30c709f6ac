// AppRuntime: the running application without its command line. It sets up the data
// folder, the resource store and the deployment settings, loads the main scene and drives
// frames: on the engine's fixed step for automation and tests, or in real time with a window.
// The automation driver and the C++ flow tests use it exactly as the program does.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "accounts/deployment.h"
#include "platform/canvas_renderer.h"
#include "platform/engine.h"
#include "platform/event.h"
#include "platform/event_system.h"
#include "platform/renderer.h"

namespace app {

struct RuntimeOptions {
    bool headless = true;
    std::string dataDir;     // empty: the default data folder
    std::string deployment;  // empty: <data dir>/deployment.json, else the shipped one
    std::string assets;      // empty: found as the resource store does
    bool liveBuild = false;  // start in the live-build mode whatever the deployment says
    std::string scene = "Main Scene";
    int width = 1280, height = 720;
    bool render = true;           // have a renderer at all (screenshots need one)
    bool drawEveryFrame = true;   // headless: draw each frame, or only when pixels are read
    bool windowRequired = false;  // not headless: fail instead of falling back to no window
};

// What went wrong while starting; exitStatus 2 for bad input (files that do not parse, a
// data folder that cannot be written).
struct StartError {
    int exitStatus = 2;
    std::string message;
};

class AppRuntime {
  public:
    static constexpr double kFrameStep = 1.0 / 60.0;
    // Longest real-time wait of one fixed-step frame for the transfers in flight.
    static constexpr double kTransferWaitSeconds = 120;
    // The smallest window and headless screen: every screen's content still fits.
    static constexpr int kMinWidth = 640, kMinHeight = 360;

    AppRuntime();
    ~AppRuntime();
    AppRuntime(const AppRuntime&) = delete;
    AppRuntime& operator=(const AppRuntime&) = delete;

    // Everything up to and including loading the scene; nothing on failure.
    std::optional<StartError> Start(const RuntimeOptions& options);

    // One frame of the fixed step, after the HTTP transfers in flight have finished.
    void Step();
    // Frames of the fixed step for `seconds` of game time at scale 1 (rounded to frames).
    void Advance(double seconds);
    // Draws the current state now (headless), so that the next read sees it.
    void DrawNow();
    bool SaveScreenshot(const std::string& path, std::string& error);
    // The window was uncovered or resized: the screen size follows and the next frame draws.
    void OnWindowChanged();
    // Whether the last frame drew anything (a window skips frames that show nothing new).
    bool drewLastFrame() const;

    platform::Engine& engine() { return *engine_; }
    platform::EventSystem& events() { return *events_; }
    platform::Renderer* renderer() { return renderer_.get(); }
    const Deployment& deployment() const { return deployment_; }
    const std::string& deploymentFile() const { return deploymentFile_; }
    long frames() const { return frames_; }

  private:
    std::optional<StartError> LoadDataAssets();
    void ShowDebugTools();
    std::optional<StartError> LoadDeployment(const RuntimeOptions& options);
    std::optional<StartError> MakeRenderer(const RuntimeOptions& options);

    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::EventSystem> events_;
    std::unique_ptr<platform::Renderer> renderer_;
    std::unique_ptr<platform::CanvasRenderer> drawing_;
    platform::ListenerId themeListener_ = 0;
    platform::Vector2 fittedScreen_{0, 0};  // the screen size the canvases were fitted to
    Deployment deployment_;
    std::string deploymentFile_;
    bool drawEveryFrame_ = true;
    long frames_ = 0;
};

}  // namespace app
