// Raw input as the window layer or the automation driver hands it to the event system.
// Positions are screen pixels with the origin at the top-left corner, y down (the window's
// convention); the event system converts them to canvas space.
#pragma once

#include <string>

#include "platform/enum_codec.h"
#include "platform/geometry.h"

namespace platform {

enum class InputEventType {
    PointerDown,
    PointerUp,
    PointerMove,
    KeyDown,
    TextInput,
    Scroll,
    KeyUp
};

enum class Key { None, Tab, Return, Escape, Backspace, Delete, Left, Right, Up, Down, Home, End };

enum class KeyModifiers : unsigned { None = 0, Shift = 1, Control = 2, Alt = 4 };
constexpr KeyModifiers operator|(KeyModifiers a, KeyModifiers b) {
    return static_cast<KeyModifiers>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasModifier(KeyModifiers set, KeyModifiers m) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(m)) != 0;
}

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    Vector2 position;  // pointer events; for Scroll, the wheel amount in `delta`
    Vector2 delta;
    int pointerId = 0;  // 0 for the mouse, a finger's index for touches
    Key key = Key::None;
    KeyModifiers modifiers = KeyModifiers::None;
    std::string text;  // TextInput: UTF-8

    static InputEvent Pointer(InputEventType type, Vector2 p, int id) {
        InputEvent e;
        e.type = type;
        e.position = p;
        e.pointerId = id;
        return e;
    }
    static InputEvent Down(Vector2 p, int id = 0) {
        return Pointer(InputEventType::PointerDown, p, id);
    }
    static InputEvent Up(Vector2 p, int id = 0) {
        return Pointer(InputEventType::PointerUp, p, id);
    }
    static InputEvent Move(Vector2 p, int id = 0) {
        return Pointer(InputEventType::PointerMove, p, id);
    }
    static InputEvent KeyPress(Key k, KeyModifiers m = KeyModifiers::None) {
        InputEvent e;
        e.type = InputEventType::KeyDown;
        e.key = k;
        e.modifiers = m;
        return e;
    }
    static InputEvent KeyRelease(Key k, KeyModifiers m = KeyModifiers::None) {
        InputEvent e = KeyPress(k, m);
        e.type = InputEventType::KeyUp;
        return e;
    }
    static InputEvent Text(std::string utf8) {
        InputEvent e;
        e.type = InputEventType::TextInput;
        e.text = std::move(utf8);
        return e;
    }
};

}  // namespace platform

MIRELUNE_ENUM_NAMES(platform::Key, "None", "Tab", "Return", "Escape", "Backspace", "Delete", "Left",
                    "Right", "Up", "Down", "Home", "End")
