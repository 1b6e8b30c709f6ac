/*
 * Converts one SDL event at a time into an engine input event, or into nothing when the event has
 * no counterpart. FromSdlEvent picks the case by event type and leaves key codes, modifier masks
 * and finger ids to the small helpers above it. No state is kept between calls, so the result
 * depends only on the event and the screen size passed in.
 */
#include "platform/sdl_input.h"

#include <SDL.h>

namespace platform {
namespace {

Key FromKeycode(SDL_Keycode k) {
    switch (k) {
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;  // Android's back button
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        // None makes FromSdlEvent drop the key event; typed characters still arrive through
        // SDL_TEXTINPUT.
        default:
            return Key::None;
    }
}

KeyModifiers FromModifiers(Uint16 mod) {
    KeyModifiers m = KeyModifiers::None;
    // Each KMOD mask covers the left and the right key, so either one sets the flag.
    if (mod & KMOD_SHIFT) m = m | KeyModifiers::Shift;
    if (mod & KMOD_CTRL) m = m | KeyModifiers::Control;
    if (mod & KMOD_ALT) m = m | KeyModifiers::Alt;
    return m;
}

// The remainder is taken in SDL's 64-bit id type before the cast, so narrowing to int cannot
// overflow: 1234 becomes 234 + 1 = 235.
int FingerId(SDL_FingerID id) { return static_cast<int>(id % 1000) + 1; }

}  // namespace

std::optional<InputEvent> FromSdlEvent(const SDL_Event& e, Vector2 screen) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as synthetic mouse events; the finger events carry them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            Vector2 at{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            return e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Down(at) : InputEvent::Up(at);
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return InputEvent::Move(
                {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // A touch at 0.5 on a screen 1920 wide lands at 960.
            Vector2 at{e.tfinger.x * screen.x, e.tfinger.y * screen.y};
            int id = FingerId(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) return InputEvent::Down(at, id);
            if (e.type == SDL_FINGERUP) return InputEvent::Up(at, id);
            return InputEvent::Move(at, id);
        }
        case SDL_MOUSEWHEEL: {
            InputEvent w;
            w.type = InputEventType::Scroll;
            // The wheel event sets no position, so code that needs the pointer's place must have
            // it from earlier moves.
            w.delta = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
            return w;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // SDL's repeat flag is not looked at, so a held key gives a KeyPress for each repeat
            // SDL sends.
            Key k = FromKeycode(e.key.keysym.sym);
            if (k == Key::None) return std::nullopt;
            if (e.type == SDL_KEYUP)
                return InputEvent::KeyRelease(k, FromModifiers(e.key.keysym.mod));
            return InputEvent::KeyPress(k, FromModifiers(e.key.keysym.mod));
        }
        case SDL_TEXTINPUT:
            return InputEvent::Text(e.text.text);
        default:
            return std::nullopt;
    }
}

}  // namespace platform
