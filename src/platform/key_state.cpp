#include "platform/key_state.h"

namespace platform {

bool KeyState::GetKeyDown(Key key) { return key != Key::None && (down_ & Bit(key)); }
bool KeyState::GetKey(Key key) { return key != Key::None && (held_ & Bit(key)); }
bool KeyState::GetKeyUp(Key key) { return key != Key::None && (up_ & Bit(key)); }

void KeyState::BeginFrame() { down_ = up_ = 0; }

void KeyState::Press(Key key, KeyModifiers modifiers) {
    modifiers_ = modifiers;
    if (key == Key::None) return;
    // A key held down repeats its down event, and each repeat counts: a held Tab walks on.
    down_ |= Bit(key);
    held_ |= Bit(key);
}

void KeyState::Release(Key key, KeyModifiers modifiers) {
    modifiers_ = modifiers;
    if (key == Key::None) return;
    held_ &= ~Bit(key);
    up_ |= Bit(key);
}

void KeyState::Reset() {
    held_ = down_ = up_ = 0;
    modifiers_ = KeyModifiers::None;
}

}  // namespace platform
