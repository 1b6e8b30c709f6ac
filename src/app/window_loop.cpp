#include "app/window_loop.h"

#include <SDL.h>

#include "app/app_runtime.h"
#include "platform/canvas.h"
#include "platform/sdl_input.h"

namespace app {
namespace {

// False when the window asks to close.
bool Pump(platform::EventSystem& events) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) return false;
        if (auto input = platform::FromSdlEvent(e, platform::Canvas::ScreenSize()))
            events.Queue(*input);
    }
    return true;
}

}  // namespace

int RunWindow(AppRuntime& runtime) {
    SDL_StartTextInput();
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!runtime.engine().quitRequested()) {
        if (!Pump(runtime.events())) break;
        Uint64 now = SDL_GetPerformanceCounter();
        double delta = static_cast<double>(now - last) / frequency;
        last = now;
        // A stall (a dragged window) must not turn into one huge step.
        runtime.engine().Step(delta > 0.1 ? 0.1 : delta);
    }
    SDL_StopTextInput();
    return runtime.engine().quitRequested().value_or(0);
}

}  // namespace app
