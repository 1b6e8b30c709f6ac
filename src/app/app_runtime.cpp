#include "app/app_runtime.h"

#include <cmath>
#include <filesystem>

#include "accounts/app_controller_network.h"
#include "app/app_controller.h"
#include "app/component_types.h"
#include "app/screenshot_taker.h"
#include "lib/hud/screen_shot_fader.h"
#include "lib/localize/localization.h"
#include "lib/theme/design_tokens.h"
#include "lib/theme/graphic_theme.h"
#include "lib/utils/application_config.h"
#include "platform/audio_output.h"
#include "platform/canvas.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/http.h"
#include "platform/interface_assets.h"
#include "platform/log.h"
#include "platform/png_codec.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/scene_loader.h"
#include "platform/text.h"
#include "platform/time.h"
#include "platform/video_player.h"
#include "signs/videos_locations.h"
#include "tests/google_quiz_dowloader.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// The screen behind every panel, the theme's "background" colour; clearing to it is far
// cheaper than a full-screen image.
platform::Color Background() {
    constexpr platform::Color kFallback{0x1E / 255.0f, 0x2A / 255.0f, 0x3A / 255.0f, 1};
    const auto* tokens = VelkStandardExt::Theme::DesignTokens::Instance();
    if (!tokens) return kFallback;
    return tokens->color(VelkStandardExt::Theme::GraphicTheme::Current(), "background")
        .value_or(kFallback);
}

}  // namespace

AppRuntime::AppRuntime() {
    // Every run starts from a clean clock and clean caches, also the second one in a process.
    platform::Time::Reset();
    platform::Device::Reset();
    engine_ = std::make_unique<platform::Engine>();
    events_ = std::make_unique<platform::EventSystem>(*engine_);
    // The root canvases follow the screen's size (a resized window, a phone turned
    // upright); refitting only on a change keeps the frame free of a walk over the scene.
    engine_->AddHook(platform::FramePhase::Layout, [this] {
        const platform::Vector2 screen = platform::Canvas::ScreenSize();
        if (screen == fittedScreen_) return;
        fittedScreen_ = screen;
        for (platform::Canvas* canvas : platform::CanvasRenderer::RootCanvases())
            canvas->FitToScreen();
    });
}

AppRuntime::~AppRuntime() {
    VelkStandardExt::Theme::GraphicTheme::OnThemeChanged().RemoveListener(themeListener_);
    ScreenshotTaker::screenReader = nullptr;
    VelkStandardExt::ScreenTransitions::ScreenShotFader::screenReader = nullptr;
    drawing_.reset();
    events_.reset();
    engine_.reset();
    renderer_.reset();
    AppController::currentUser.reset();
    Users::SetAll(nullptr);
}

namespace {

// Labels use Noto Sans; Arabic and Devanagari texts take their glyphs from the Noto faces
// made for them.
void AddFontFallbacks() {
    static bool added = false;
    if (added) return;
    added = true;
    platform::Font* font = platform::InterfaceAssets::LoadFont(platform::Text::defaultFont);
    if (!font) return;
    for (const char* face : {"NotoSansArabic-Regular.ttf", "NotoSansDevanagari-Regular.ttf"}) {
        std::string error;
        if (!font->AddFallback(std::string("/usr/share/fonts/truetype/noto/") + face, &error))
            platform::Log::Error("font fallback " + std::string(face) + ": " + error);
    }
}

// A missing or damaged icon leaves the window with the desktop's default one.
void SetWindowIcon(platform::Renderer& renderer) {
    if (renderer.Headless()) return;
    auto path = platform::Resources::ResolvePath("icon.png");
    std::string error;
    std::optional<platform::Texture> icon;
    if (path) icon = platform::ReadPng(*path, &error);
    if (icon)
        renderer.SetIcon(*icon);
    else
        platform::Log::Error("window icon: " + (path ? error : path.error()));
}

}  // namespace

std::optional<StartError> AppRuntime::Start(const RuntimeOptions& options) {
    RegisterComponentTypes();
    AddFontFallbacks();
    if (!options.dataDir.empty()) platform::Files::SetDataPath(options.dataDir);
    if (platform::Status ready = platform::Files::Init(); !ready)
        return StartError{2, "data folder " + platform::Files::DataPath() +
                                 " cannot be written: " + ready.error()};
    platform::Prefs::Reload();
    if (platform::Status found = platform::Resources::Init(options.assets); !found)
        return StartError{2, found.error()};
    VelkStandardExt::Localize::Localization::SetInstanceForTests(nullptr);
    if (auto error = LoadDataAssets()) return error;
    if (auto error = LoadDeployment(options)) return error;
    if (auto error = MakeRenderer(options)) return error;
    if (platform::Status loaded = platform::SceneLoader::LoadScene(options.scene); !loaded)
        return StartError{platform::SceneLoader::kBadInputExitStatus, loaded.error()};
    ShowDebugTools();
    return std::nullopt;
}

// The quiz download is a tool for content authors: it shows only where debugging is on and
// the deployment names a spreadsheet service.
void AppRuntime::ShowDebugTools() {
    if (!VelkStandardExt::ApplicationConfig::EnableDebug() ||
        deployment_.spreadsheetServiceURL.empty())
        return;
    if (platform::SceneObject* tool = engine_->Find("/Canvas/GoogleQuizDowloader"))
        tool->SetActive(true);
}

// The localization table and the sign catalogue are needed by nearly every screen: a damaged
// one stops the start with its name and the reason instead of showing broken screens.
std::optional<StartError> AppRuntime::LoadDataAssets() {
    if (platform::Status ok = VelkStandardExt::Localize::Localization::LoadOrError(); !ok)
        return StartError{2, ok.error()};
    VideosLocations::DestroyInstance();
    if (platform::Status ok = VideosLocations::LoadOrError(); !ok) return StartError{2, ok.error()};
    return std::nullopt;
}

std::optional<StartError> AppRuntime::LoadDeployment(const RuntimeOptions& options) {
    std::string file = options.deployment;
    if (file.empty()) {
        auto local = platform::Files::FullPath("deployment.json");
        if (local && fs::exists(*local)) file = *local;
    }
    if (file.empty()) {
        auto shipped = platform::Resources::ResolvePath("deployment.json");
        if (!shipped) return StartError{2, shipped.error()};
        file = *shipped;
    }
    auto loaded = Deployment::LoadFile(file);
    if (!loaded) return StartError{2, loaded.error()};
    deployment_ = std::move(*loaded);
    if (options.liveBuild) deployment_.liveBuild = true;
    deploymentFile_ = file;
    deployment_.Apply();
    AppController::liveBuild = deployment_.liveBuild;
    AppController::startWithDefaultLogin = deployment_.startWithDefaultLogin;
    AppController::defaultLogin = deployment_.defaultLogin;
    AppControllerNetwork::defaultServerURL = deployment_.serverURL;
    GoogleQuizDowloader::defaultQuizKey = deployment_.quizKey;
    platform::Log::Info("deployment settings from " + file);
    return std::nullopt;
}

std::optional<StartError> AppRuntime::MakeRenderer(const RuntimeOptions& options) {
    drawEveryFrame_ = options.drawEveryFrame || !options.headless;
    // Headless runs are repeatable: videos wait for the frame that is due, sound is silent.
    platform::VideoPlayer::SetLockstep(options.headless);
    platform::AudioOutput::Open(options.headless);
    platform::Device::SetScreenSize(options.width, options.height);
    platform::Canvas::SetScreenSize(
        {static_cast<float>(options.width), static_cast<float>(options.height)});
    if (options.render) {
        platform::RendererSettings settings;
        settings.width = options.width;
        settings.height = options.height;
        settings.mode = options.headless         ? platform::RendererMode::Headless
                        : options.windowRequired ? platform::RendererMode::Window
                                                 : platform::RendererMode::Auto;
        settings.minWidth = kMinWidth;
        settings.minHeight = kMinHeight;
        std::string error;
        renderer_ = platform::Renderer::Create(settings, &error);
        if (!renderer_) return StartError{1, "no renderer: " + error};
        SetWindowIcon(*renderer_);
        auto size = renderer_->ScreenSize();
        platform::Device::SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
        // The capture runs on the immediate-mode pass, before this frame is drawn: draw the
        // current state without presenting it and read that (a window's presented buffer
        // cannot be read back); the frame's own drawing replaces it.
        ScreenshotTaker::screenReader = [this](const platform::Rect& rect) {
            std::vector<platform::DrawCommand> commands;
            platform::CanvasRenderer::Collect(commands);
            renderer_->BeginFrame(Background());
            platform::CanvasRenderer::Draw(commands, *renderer_);
            return renderer_->ReadPixels(rect);
        };
        VelkStandardExt::ScreenTransitions::ScreenShotFader::screenReader = [] {
            return ScreenshotTaker::screenReader(
                {0, 0, static_cast<float>(platform::Device::screenWidth()),
                 static_cast<float>(platform::Device::screenHeight())});
        };
    }
    drawing_ = std::make_unique<platform::CanvasRenderer>(
        *engine_, drawEveryFrame_ ? renderer_.get() : nullptr);
    drawing_->clearColor = Background();
    drawing_->skipUnchanged = !options.headless;
    themeListener_ = VelkStandardExt::Theme::GraphicTheme::OnThemeChanged().AddListener([this] {
        if (drawing_) drawing_->clearColor = Background();
    });
    return std::nullopt;
}

void AppRuntime::OnWindowChanged() {
    if (!renderer_) return;
    auto size = renderer_->ScreenSize();
    platform::Device::SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
    if (drawing_) drawing_->Invalidate();
}

bool AppRuntime::drewLastFrame() const { return drawing_ && drawing_->drewLastFrame(); }

void AppRuntime::Step() {
    // The fixed step runs faster than real time: a frame first lets the transfers in flight
    // finish, so a scripted run sees each server answer in the next frame, on any machine.
    platform::Http::FinishAll(kTransferWaitSeconds);
    engine_->Step(kFrameStep);
    ++frames_;
}

void AppRuntime::Advance(double seconds) {
    long n = std::lround(seconds / kFrameStep);
    for (long i = 0; i < n && !engine_->quitRequested(); ++i) Step();
}

void AppRuntime::DrawNow() {
    if (!renderer_) return;
    std::vector<platform::DrawCommand> commands;
    platform::CanvasRenderer::Collect(commands);
    renderer_->BeginFrame(Background());
    platform::CanvasRenderer::Draw(commands, *renderer_);
    renderer_->EndFrame();
}

bool AppRuntime::SaveScreenshot(const std::string& path, std::string& error) {
    if (!renderer_) {
        error = "no renderer in this run";
        return false;
    }
    if (!renderer_->Headless()) {
        // A window's presented frame cannot be read back: draw the current state again, read
        // that, then show it.
        std::vector<platform::DrawCommand> commands;
        platform::CanvasRenderer::Collect(commands);
        renderer_->BeginFrame(Background());
        platform::CanvasRenderer::Draw(commands, *renderer_);
        const bool saved = renderer_->Screenshot(path, &error);
        renderer_->EndFrame();
        return saved;
    }
    if (!drawEveryFrame_) DrawNow();
    return renderer_->Screenshot(path, &error);
}

}  // namespace app
