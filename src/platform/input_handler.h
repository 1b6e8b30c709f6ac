// What the event system tells the components of the object it hits. A component takes part
// by deriving from InputHandler and naming the events it wants in Handles(); an event goes
// to the nearest object, from the hit one up to the root, with a component that wants it,
// so a button inside a scroll view takes the click while the scroll view takes the drag.
#pragma once

#include "platform/geometry.h"
#include "platform/input_event.h"

namespace platform {

class SceneObject;

enum class InputEvents : unsigned {
    None = 0,
    PointerEnter = 1 << 0,  // enter and exit go to every object on the hovered chain
    PointerDown = 1 << 1,
    PointerUp = 1 << 2,
    PointerClick = 1 << 3,
    Drag = 1 << 4,  // begin drag, drag, end drag
    Scroll = 1 << 5,
    Select = 1 << 6,    // select and deselect (focus)
    Submit = 1 << 7,    // Return on the selected object
    Keyboard = 1 << 8,  // other keys and text input on the selected object
};
constexpr InputEvents operator|(InputEvents a, InputEvents b) {
    return static_cast<InputEvents>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool Wants(InputEvents set, InputEvents e) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(e)) != 0;
}

// Positions are in canvas space (bottom-left origin, y up).
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta;  // since the last pointer event
    Vector2 scrollDelta;
    SceneObject* pressed = nullptr;  // the object that took the press
    bool dragging = false;
};

class InputHandler {
  public:
    virtual ~InputHandler() = default;
    virtual InputEvents Handles() const = 0;

    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    virtual void OnScroll(const PointerEventData&) {}
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    virtual void OnSubmit() {}
    // Returns whether the key was used (an unused Tab moves the focus).
    virtual bool OnKey(const InputEvent&) { return false; }
    virtual void OnTextInput(const std::string&) {}
};

}  // namespace platform
