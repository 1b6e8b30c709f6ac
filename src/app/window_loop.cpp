#include "app/window_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "app/app_runtime.h"
#include "platform/canvas.h"
#include "platform/renderer.h"
#include "platform/sdl_input.h"
#include "platform/time.h"

namespace app {
namespace {

// Frames come at this pace while anything moves, changes or is typed.
constexpr double kFrame = 1.0 / 60.0;
// While nothing changes the loop sleeps until input or the next timed wait, but never longer
// than this: a component that changes its look later without asking for that frame (a
// countdown kept in an update) is seen at the latest this late.
constexpr double kLongestSleep = 0.1;
// A stall (a dragged window, a suspended process) must not turn into one huge step.
constexpr double kLongestStep = 0.1;
// Frames stay at full pace for this many frames after the last change: a slow fade can draw
// the same pixels on a few frames in a row and must not drop to the sleeping pace then.
constexpr int kQuietFramesBeforeSleep = 12;

double Seconds() {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

// The mouse reports window points; drawing and layout use pixels, which a high-density
// display has more of.
platform::Vector2 PixelsPerPoint(AppRuntime& runtime) {
    SDL_Window* window = runtime.renderer() ? runtime.renderer()->NativeWindow() : nullptr;
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0) return {1, 1};
    platform::Vector2 pixels = runtime.renderer()->ScreenSize();
    return {pixels.x / static_cast<float>(w), pixels.y / static_cast<float>(h)};
}

Uint32 WindowId(AppRuntime& runtime) {
    SDL_Window* window = runtime.renderer() ? runtime.renderer()->NativeWindow() : nullptr;
    return window ? SDL_GetWindowID(window) : 0;
}

struct Pumped {
    bool quit = false;
    bool input = false;  // anything that may change what is shown
};

Pumped Pump(AppRuntime& runtime) {
    Pumped result;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            result.quit = true;
            return result;
        }
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                runtime.OnWindowChanged();
                result.input = true;
            }
            continue;
        }
        if (auto input = platform::FromSdlEvent(e, platform::Canvas::ScreenSize())) {
            if (input->pointerId == 0) {
                platform::Vector2 scale = PixelsPerPoint(runtime);
                input->position = {input->position.x * scale.x, input->position.y * scale.y};
            }
            runtime.events().Queue(*input);
            result.input = true;
        }
    }
    return result;
}

// How long to sleep after a frame that started at `frameStart`.
double WakeTime(AppRuntime& runtime, double frameStart, bool busy) {
    if (busy) return frameStart + kFrame;
    double wanted = runtime.engine().NextFrameWanted() - platform::Time::unscaledTime();
    return frameStart + std::clamp(wanted, kFrame, kLongestSleep);
}

}  // namespace

WindowLoop::WindowLoop(AppRuntime& runtime) : runtime_(runtime), last_(Seconds()) {
    SDL_StartTextInput();
}

WindowLoop::~WindowLoop() { SDL_StopTextInput(); }

double WindowLoop::Now() { return Seconds(); }

bool WindowLoop::Frame() {
    double wake = WakeTime(runtime_, last_, busy_);
    if (double left = wake - Seconds(); left > 0)
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(left * 1000)));
    double now = Seconds();
    double elapsed = now - last_;
    last_ = now;
    // After a sleep the time slept passes first, without the input that ended it, so that
    // an animation the input starts begins with an ordinary frame instead of a long one.
    if (!busy_ && elapsed > 1.5 * kFrame) {
        runtime_.engine().Step(std::min(elapsed - kFrame, kLongestStep));
        elapsed = kFrame;
    }
    Pumped pumped = Pump(runtime_);
    if (pumped.quit) return false;
    runtime_.engine().Step(std::min(elapsed, kLongestStep));
    quietFrames_ = pumped.input || runtime_.drewLastFrame() ? 0 : quietFrames_ + 1;
    busy_ = quietFrames_ < kQuietFramesBeforeSleep;
    return true;
}

int WindowLoop::Run() {
    while (!runtime_.engine().quitRequested())
        if (!Frame()) break;
    return runtime_.engine().quitRequested().value_or(0);
}

void WindowLoop::Deliver(const platform::InputEvent& event) {
    for (SDL_Event e : platform::ToSdlEvents(event, PixelsPerPoint(runtime_))) {
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
            e.button.windowID = WindowId(runtime_);
        } else if (e.type == SDL_MOUSEMOTION) {
            e.motion.windowID = WindowId(runtime_);
        } else if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
            e.key.windowID = WindowId(runtime_);
        } else if (e.type == SDL_TEXTINPUT) {
            e.text.windowID = WindowId(runtime_);
        }
        SDL_PushEvent(&e);
    }
}

int RunWindow(AppRuntime& runtime) {
    WindowLoop loop(runtime);
    return loop.Run();
}

}  // namespace app
