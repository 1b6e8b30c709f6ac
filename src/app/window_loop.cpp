#include "app/window_loop.h"

#include <SDL.h>

#include <optional>

#include "app/app_runtime.h"

namespace app {
namespace {

std::optional<platform::Key> KeyOf(SDL_Keycode key) {
    using platform::Key;
    switch (key) {
        case SDLK_TAB: return Key::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        default: return std::nullopt;
    }
}

platform::KeyModifiers ModifiersOf(Uint16 mod) {
    auto m = platform::KeyModifiers::None;
    if (mod & KMOD_SHIFT) m = m | platform::KeyModifiers::Shift;
    if (mod & KMOD_CTRL) m = m | platform::KeyModifiers::Control;
    if (mod & KMOD_ALT) m = m | platform::KeyModifiers::Alt;
    return m;
}

// False when the window asks to close.
bool Pump(platform::EventSystem& events) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    events.Queue(platform::InputEvent::Down({float(e.button.x), float(e.button.y)}));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    events.Queue(platform::InputEvent::Up({float(e.button.x), float(e.button.y)}));
                break;
            case SDL_MOUSEMOTION:
                events.Queue(platform::InputEvent::Move({float(e.motion.x), float(e.motion.y)}));
                break;
            case SDL_KEYDOWN:
                if (auto key = KeyOf(e.key.keysym.sym))
                    events.Queue(platform::InputEvent::KeyPress(*key, ModifiersOf(e.key.keysym.mod)));
                break;
            case SDL_TEXTINPUT: events.Queue(platform::InputEvent::Text(e.text.text)); break;
            default: break;
        }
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
