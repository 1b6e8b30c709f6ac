/*
 * FromSdlEvent reads one SDL event and gives at most one input event; an event with no
 * counterpart, such as an unlisted key or another mouse button, comes back empty. ToSdlEvents goes
 * the other way and may give several events for one. Both lean on paired helpers for keys and
 * modifiers that must stay in step: a key added to one switch alone is lost on the round trip.
 * Nothing is kept between calls.
 */
#include "platform/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Two SDL keys can fold into one Key, so the way back through ToKeycode picks just one of them:
// keypad Enter arrives as Return and would go out as SDLK_RETURN. FromSdlEvent drops a key that
// gives Key::None.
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
        default:
            return Key::None;
    }
}

// Each KMOD mask covers the left and the right key, so either sets the flag. ToModifiers sets only
// the left bit, which these masks read back as the same modifier. Other bits, such as caps lock,
// are ignored.
KeyModifiers FromModifiers(Uint16 mod) {
    KeyModifiers m = KeyModifiers::None;
    if (mod & KMOD_SHIFT) m = m | KeyModifiers::Shift;
    if (mod & KMOD_CTRL) m = m | KeyModifiers::Control;
    if (mod & KMOD_ALT) m = m | KeyModifiers::Alt;
    return m;
}

// SDL's finger ids are 64 bits wide; the remainder brings them into int range before the shift by
// one: 0 becomes 1, 1234 becomes 235.
int FingerId(SDL_FingerID id) { return static_cast<int>(id % 1000) + 1; }

SDL_Keycode ToKeycode(Key k) {
    switch (k) {
        case Key::Tab:
            return SDLK_TAB;
        case Key::Return:
            return SDLK_RETURN;
        case Key::Escape:
            return SDLK_ESCAPE;
        case Key::Backspace:
            return SDLK_BACKSPACE;
        case Key::Delete:
            return SDLK_DELETE;
        case Key::Left:
            return SDLK_LEFT;
        case Key::Right:
            return SDLK_RIGHT;
        case Key::Up:
            return SDLK_UP;
        case Key::Down:
            return SDLK_DOWN;
        case Key::Home:
            return SDLK_HOME;
        case Key::End:
            return SDLK_END;
        // None goes out as SDLK_UNKNOWN, which FromKeycode turns back into None, so FromSdlEvent
        // drops such an event.
        case Key::None:
            break;
    }
    return SDLK_UNKNOWN;
}

Uint16 ToModifiers(KeyModifiers m) {
    Uint16 mod = KMOD_NONE;
    if (HasModifier(m, KeyModifiers::Shift)) mod |= KMOD_LSHIFT;
    if (HasModifier(m, KeyModifiers::Control)) mod |= KMOD_LCTRL;
    if (HasModifier(m, KeyModifiers::Alt)) mod |= KMOD_LALT;
    return mod;
}

}  // namespace

std::optional<InputEvent> FromSdlEvent(const SDL_Event& e, Vector2 screen) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as synthetic mouse events; the finger events carry them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            // Mouse coordinates stay in the units SDL gives; `screen` scales touches only.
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
            // Touch coordinates are fractions of the window: 0.5 across a `screen` 2560 wide gives
            // 1280.
            Vector2 at{e.tfinger.x * screen.x, e.tfinger.y * screen.y};
            int id = FingerId(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) return InputEvent::Down(at, id);
            if (e.type == SDL_FINGERUP) return InputEvent::Up(at, id);
            return InputEvent::Move(at, id);
        }
        case SDL_MOUSEWHEEL: {
            // Only the type and the delta are filled in; the position keeps its default, so a
            // reader must not take it for the pointer's place.
            InputEvent w;
            w.type = InputEventType::Scroll;
            w.delta = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
            return w;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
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

std::vector<SDL_Event> ToSdlEvents(const InputEvent& event, Vector2 pixelsPerPoint) {
    std::vector<SDL_Event> out;
    SDL_Event e;
    // Zeroing also leaves `which` at 0 rather than SDL_TOUCH_MOUSEID, so FromSdlEvent does not
    // discard the mouse events built below as synthetic ones.
    std::memset(&e, 0, sizeof e);
    // Worked out before the type is known, so both scales must be non-zero even for keys and text.
    // The cast cuts towards zero: pixel 641 at scale 2 gives point 320.
    const int x = static_cast<int>(event.position.x / pixelsPerPoint.x);
    const int y = static_cast<int>(event.position.y / pixelsPerPoint.y);
    switch (event.type) {
        case InputEventType::PointerDown:
        case InputEventType::PointerUp:
            e.type =
                event.type == InputEventType::PointerDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = event.type == InputEventType::PointerDown ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            out.push_back(e);
            break;
        case InputEventType::PointerMove:
            e.type = SDL_MOUSEMOTION;
            e.motion.x = x;
            e.motion.y = y;
            out.push_back(e);
            break;
        case InputEventType::Scroll:
            e.type = SDL_MOUSEWHEEL;
            // The wheel fields are integers, so a fraction is cut off: 1.7 goes out as 1, and 0.5
            // as 0.
            e.wheel.x = static_cast<Sint32>(event.delta.x);
            e.wheel.y = static_cast<Sint32>(event.delta.y);
            out.push_back(e);
            break;
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            e.type = event.type == InputEventType::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = event.type == InputEventType::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = ToKeycode(event.key);
            e.key.keysym.mod = ToModifiers(event.modifiers);
            out.push_back(e);
            break;
        case InputEventType::TextInput: {
            // SDL's text event holds up to 31 bytes; a cut never falls inside a character.
            constexpr size_t kMost = sizeof(e.text.text) - 1;
            const std::string& text = event.text;
            // Each pass takes as much as fits, then steps back while the first byte left out is a
            // UTF-8 continuation byte (10xxxxxx). With 25 two-byte characters and "abc", 53 bytes,
            // byte 31 is the second half of a character, so the first event takes 30 bytes and the
            // next the remaining 23. An empty text gives no events.
            for (size_t at = 0; at < text.size();) {
                size_t n = std::min(kMost, text.size() - at);
                while (n > 0 && at + n < text.size() &&
                       (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80)
                    --n;
                SDL_Event chunk;
                std::memset(&chunk, 0, sizeof chunk);
                chunk.type = SDL_TEXTINPUT;
                // At most kMost bytes are copied, so the last byte of the zeroed buffer stays 0
                // and ends the string that FromSdlEvent reads.
                std::memcpy(chunk.text.text, text.data() + at, n);
                out.push_back(chunk);
                at += n;
            }
            break;
        }
    }
    return out;
}

}  // namespace platform
