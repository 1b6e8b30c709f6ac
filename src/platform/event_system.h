// The one event system of an engine: it takes the input events of a frame from a queue
// (filled by the window layer or the automation driver) and delivers them, in the engine's
// input phase, to the interface objects.
//
// Pointer: the target is the topmost raycast-target graphic under the point, in drawing
// order, ignoring inactive objects, masked-out parts and subtrees whose fade group does not
// block raycasts. Press and release, one pointer, frame by frame:
//
//   event                      delivered
//   down over A                enter A (if new), down → A, A selected (if it wants focus)
//   move, under threshold      enter/exit as the pointer crosses objects
//   move ≥ dragThreshold       begin drag → D (nearest drag handler); if D ≠ A: up → A,
//                              and no click follows
//   further moves              drag → D
//   up over A                  up → A, click → A, end drag → D
//   up elsewhere               up → A, end drag → D (no click)
//
// Keyboard goes to the selected object: Tab / Shift+Tab (or Down / Up, when the object does
// not use them itself) move the focus between selectables in scene order, Return submits (a focused
// button clicks; in a form's field it moves on or submits the form), Escape clears the focus and
// presses the screen's back button (FormKeys), text input goes to the focused input field. A key
// the object uses itself goes no further.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "platform/input_event.h"
#include "platform/input_handler.h"
#include "platform/ref.h"

namespace platform {

class Engine;
class Graphic;
class Selectable;
class SceneObject;

class EventSystem {
  public:
    explicit EventSystem(Engine& engine);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem* current();

    // Delivered in the next input phase, in order.
    void Queue(InputEvent event);
    void ProcessQueued();

    SceneObject* currentSelectedGameObject() const { return selected_.get(); }
    // Whether the focus last moved by a key (Tab, the arrows) rather than by a press.
    bool focusFromKeyboard() const { return focusFromKeyboard_; }
    void SetSelectedGameObject(SceneObject* object);
    // Whether the pointer is over a raycast-target graphic.
    bool IsPointerOverObject(int pointerId = 0) const;
    SceneObject* hoveredObject(int pointerId = 0) const;

    // The topmost raycast-target graphic at a canvas point.
    static Graphic* Raycast(Vector2 canvasPoint);
    // The canvas point at the centre of an object's rectangle in screen pixels, where a
    // finger would tap it; false when it has no rectangle.
    static bool ScreenCentre(const SceneObject& object, Vector2& screen);

    float dragThreshold = 10;  // pixels

    // Spatial navigation: the active, interactable selectable that follows `from` in reading
    // order on screen (the next along its row in the reading direction — to its right, or to
    // its left when the interface reads right to left — else the first of the nearest row
    // below), or that precedes it when `upwards`; null when there is none.
    static Selectable* FindSelectableVertically(const Selectable& from, bool upwards);
    // The first active, interactable selectable in scene order, or null.
    static Selectable* FirstSelectable();
    // Tab with the focus inside one of these objects is left to the navigator that added it;
    // elsewhere Tab walks the selectables in scene order.
    void AddTabScope(const SceneObject* scope);
    void RemoveTabScope(const SceneObject* scope);
    // The focused object of this frame's Tab when it was left to a navigator, else null.
    SceneObject* tabLeftFrom() const { return tabLeftFrom_.get(); }

  private:
    struct Pointer {
        Vector2 position;
        bool down = false;
        bool tracking = false;  // a mouse always once seen; a finger while it touches
        std::vector<Ref<SceneObject>> hovered;  // the hit object and its ancestors
        Ref<SceneObject> press;
        Ref<SceneObject> drag;
        bool dragging = false;
        bool eligibleForClick = false;
        PointerEventData data;
    };

    bool InTabScope(const SceneObject* object) const;
    std::vector<const SceneObject*> tabScopes_;
    Ref<SceneObject> tabLeftFrom_;

    void Process(const InputEvent& e);
    void PointerDown(Pointer& p, Vector2 at);
    void PointerMove(Pointer& p, Vector2 at);
    void PointerUp(Pointer& p, Vector2 at, bool finger);
    void UpdateHover(Pointer& p, SceneObject* hit);
    // Objects move, appear and vanish under a pointer that stays still.
    void RefreshHover();
    void KeyDown(const InputEvent& e);
    void Navigate(bool backwards);

    Engine& engine_;
    int hook_ = 0;
    std::deque<InputEvent> queue_;
    std::map<int, Pointer> pointers_;
    Ref<SceneObject> selected_;
    bool selecting_ = false;  // guards against select → deselect → select loops
    bool focusFromKeyboard_ = false;
};

}  // namespace platform
