/*
 * Turns queued input into calls on the handlers of scene objects. The input hook takes the whole
 * queue at the start of a frame and passes each event through Process, which updates that
 * pointer's state and picks a target: the topmost graphic under the point, or the nearest ancestor
 * that handles the event. Keys and text go to the selected object instead, and keys it leaves
 * unused move the focus, submit or cancel. Handlers may destroy, deactivate or reselect objects,
 * so targets are held as references and state is stored before the calls that announce it.
 */
#include "platform/event_system.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/canvas_renderer.h"
#include "platform/engine.h"
#include "platform/fade_group.h"
#include "platform/form_keys.h"
#include "platform/graphic.h"
#include "platform/immediate_gui.h"
#include "platform/input_field.h"
#include "platform/key_state.h"
#include "platform/layout_rect.h"
#include "platform/reading_direction.h"
#include "platform/scene_object.h"
#include "platform/selectable.h"

namespace platform {
namespace {

// The system constructed last; its destructor clears this only if no later one has taken over.
EventSystem* g_current = nullptr;

// Components of an active object that are enabled and ask for this kind of event, in component
// order. An inactive or destroyed object yields none, which makes FindTarget pass on to its
// parent.
std::vector<InputHandler*> HandlersOn(const SceneObject& object, InputEvents e) {
    std::vector<InputHandler*> out;
    if (object.IsDestroyed() || !object.activeInHierarchy()) return out;
    for (auto& c : object.components()) {
        auto* h = dynamic_cast<InputHandler*>(c.get());
        if (h && !c->IsDestroyed() && c->isActiveAndEnabled() && Wants(h->Handles(), e))
            out.push_back(h);
    }
    return out;
}

// The nearest object from `from` up to the root with a handler for `e`.
SceneObject* FindTarget(SceneObject* from, InputEvents e) {
    for (SceneObject* o = from; o; o = o->parent())
        if (!HandlersOn(*o, e).empty()) return o;
    return nullptr;
}

// Calls the handlers on the target itself, without climbing to its parents; callers that want an
// ancestor find it first with FindTarget. The list is fixed before the first call, so the target
// and each component are checked again in case an earlier handler destroyed them.
template <class F>
void Send(SceneObject* target, InputEvents e, F&& call) {
    if (!target) return;
    Ref<SceneObject> alive(target);
    for (InputHandler* h : HandlersOn(*target, e)) {
        if (!alive) return;
        Ref<Component> component(dynamic_cast<Component*>(h));
        if (component) call(*h);
    }
}

SceneObject* Below(SceneObject* hit, InputEvents e) { return hit ? FindTarget(hit, e) : nullptr; }

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
    g_current = this;
    // Running in the input phase means that handlers have seen the frame's events before any
    // Update.
    hook_ = engine_.AddHook(FramePhase::Input, [this] { ProcessQueued(); });
}

EventSystem::~EventSystem() {
    engine_.RemoveHook(hook_);
    if (g_current == this) g_current = nullptr;
}

EventSystem* EventSystem::current() { return g_current; }

void EventSystem::Queue(InputEvent event) { queue_.push_back(std::move(event)); }

void EventSystem::ProcessQueued() {
    // Events queued while delivering wait for the next frame, as a window's would.
    std::deque<InputEvent> batch;
    batch.swap(queue_);
    KeyState::BeginFrame();
    // Holds for one frame only: a Tab recorded in this batch can be read until the next one
    // begins.
    tabLeftFrom_ = nullptr;
    for (auto& e : batch) Process(e);
    // Objects can move, appear or vanish under a pointer that stays still, so hover is worked out
    // again even when no event came.
    RefreshHover();
}

void EventSystem::RefreshHover() {
    for (auto& [id, p] : pointers_) {
        // A drag keeps the hover it started with, and a lifted finger must not regain one from its
        // last position.
        if (!p.tracking || p.dragging) continue;
        Graphic* g = Raycast(p.position);
        UpdateHover(p, g ? &g->gameObject() : nullptr);
    }
}

void EventSystem::Process(const InputEvent& e) {
    Pointer& p = pointers_[e.pointerId];
    Vector2 at = Canvas::ScreenToCanvas(e.position);
    bool pointerEvent = e.type == InputEventType::PointerDown ||
                        e.type == InputEventType::PointerMove ||
                        e.type == InputEventType::PointerUp;
    // Immediate-mode controls get the first say; an event they take changes no pointer state here.
    if (pointerEvent && ImmediateGui::HandlePointer(e)) return;
    // Pointer 0 is followed from its first event of any pointer kind, as a mouse hovers without a
    // press. Other pointers count as fingers and are followed only from a press.
    if (pointerEvent && (e.pointerId == 0 || e.type == InputEventType::PointerDown))
        p.tracking = true;
    switch (e.type) {
        case InputEventType::PointerDown:
            PointerDown(p, at);
            break;
        case InputEventType::PointerMove:
            PointerMove(p, at);
            break;
        case InputEventType::PointerUp:
            PointerUp(p, at, e.pointerId != 0);
            break;
        // Goes by the hover last worked out, not by a new raycast at the event's position.
        case InputEventType::Scroll: {
            p.data.scrollDelta = e.delta;
            Send(Below(hoveredObject(e.pointerId), InputEvents::Scroll), InputEvents::Scroll,
                 [&](InputHandler& h) { h.OnScroll(p.data); });
            break;
        }
        case InputEventType::KeyDown:
            // Recorded before delivery, so a handler that consults the key state finds this key
            // already in it.
            KeyState::Press(e.key, e.modifiers);
            KeyDown(e);
            break;
        case InputEventType::KeyUp:
            KeyState::Release(e.key, e.modifiers);
            break;
        case InputEventType::TextInput:
            Send(selected_.get(), InputEvents::Keyboard,
                 [&](InputHandler& h) { h.OnTextInput(e.text); });
            break;
    }
}

Graphic* EventSystem::Raycast(Vector2 point) {
    // The walk cannot stop at the first hit, because a graphic drawn later covers it.
    Graphic* top = nullptr;
    CanvasRenderer::WalkGraphics([&](Graphic& g, const CanvasRenderer::Inherited& inherited) {
        if (!g.raycastTarget || !inherited.blocksRaycasts) return;
        if ((inherited.clip && !inherited.clip->Contains(point)) || !g.Raycast(point)) return;
        top = &g;  // later in drawing order is on top
    });
    return top;
}

bool EventSystem::ScreenCentre(const SceneObject& object, Vector2& screen) {
    auto* r = object.GetComponent<LayoutRect>();
    if (!r) return false;
    // The midpoint of two opposite corners is the centre even when the rectangle is rotated.
    // Without a LayoutRect the output is left untouched.
    auto c = r->GetWorldCorners();
    screen = Canvas::CanvasToScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
    return true;
}

bool EventSystem::IsPointerOverObject(int pointerId) const {
    return hoveredObject(pointerId) != nullptr;
}

SceneObject* EventSystem::hoveredObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end() || it->second.hovered.empty()) return nullptr;
    // The list runs from the innermost object up to the root, so the front is the one directly
    // under the pointer. It reads as null if that object has since been destroyed.
    return it->second.hovered.front().get();
}

// Hover covers the hit object and all its ancestors, and only the difference between the old and
// new chains is announced. Moving from one button to another in the same panel sends an exit to
// the first and an enter to the second, while the panel hears nothing.
void EventSystem::UpdateHover(Pointer& p, SceneObject* hit) {
    std::vector<Ref<SceneObject>> chain;
    for (SceneObject* o = hit; o; o = o->parent()) chain.emplace_back(o);
    auto contains = [](const std::vector<Ref<SceneObject>>& list, SceneObject* o) {
        return std::any_of(list.begin(), list.end(), [&](auto& r) { return r.get() == o; });
    };
    // The new chain is stored before any handler runs, so a handler that asks what is hovered gets
    // the new answer. Exits then go from the innermost object outwards, enters from the root
    // inwards.
    auto old = p.hovered;
    p.hovered = chain;
    p.data.position = p.position;
    for (auto& r : old)
        if (r && !contains(chain, r.get()))
            Send(r.get(), InputEvents::PointerEnter,
                 [&](InputHandler& h) { h.OnPointerExit(p.data); });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (*it && !contains(old, it->get()))
            Send(it->get(), InputEvents::PointerEnter,
                 [&](InputHandler& h) { h.OnPointerEnter(p.data); });
}

void EventSystem::PointerDown(Pointer& p, Vector2 at) {
    p.data.delta = at - p.position;
    p.position = at;
    Graphic* g = Raycast(at);
    SceneObject* hit = g ? &g->gameObject() : nullptr;
    UpdateHover(p, hit);
    p.down = true;
    p.dragging = false;
    p.data.pressPosition = at;
    p.data.dragging = false;
    SceneObject* press = Below(hit, InputEvents::PointerDown);
    // An object that handles presses wins over one that handles only clicks, even if the latter is
    // nearer to the hit.
    if (!press) press = Below(hit, InputEvents::PointerClick);
    p.press.Reset(press);
    // Found separately from the press target, so a button inside a scrolling list can be pressed
    // while the list stands ready to take the drag.
    p.drag.Reset(Below(hit, InputEvents::Drag));
    p.eligibleForClick = press != nullptr;
    p.data.pressed = press;
    // A press anywhere else takes the focus away; a control that wants it takes it back.
    focusFromKeyboard_ = false;
    if (selected_.get() != press) SetSelectedGameObject(nullptr);
    Send(press, InputEvents::PointerDown, [&](InputHandler& h) { h.OnPointerDown(p.data); });
}

void EventSystem::PointerMove(Pointer& p, Vector2 at) {
    p.data.delta = at - p.position;
    p.position = at;
    p.data.position = at;
    // Hover is frozen during a drag, so objects passed on the way get no enter or exit.
    if (!p.dragging) {
        Graphic* g = Raycast(at);
        UpdateHover(p, g ? &g->gameObject() : nullptr);
    }
    if (!p.down || !p.drag) return;
    if (!p.dragging) {
        Vector2 d = at - p.data.pressPosition;
        // Measured from the press position, not from the last move, so slow movement adds up. With
        // a threshold of 10, an offset of (6, 7) is about 9.2 and still a press, while (6, 8) is
        // 10 and starts the drag.
        if (std::hypot(d.x, d.y) < dragThreshold) return;
        p.dragging = p.data.dragging = true;
        Send(p.drag.get(), InputEvents::Drag, [&](InputHandler& h) { h.OnBeginDrag(p.data); });
        // When another object takes the drag, the pressed one is released early and loses its
        // click, so scrolling a list by one of its buttons does not trigger the button. An object
        // that handles both keeps its press and may still be clicked at the end.
        if (p.press && p.press.get() != p.drag.get()) {
            Send(p.press.get(), InputEvents::PointerUp,
                 [&](InputHandler& h) { h.OnPointerUp(p.data); });
            p.eligibleForClick = false;
            p.press = nullptr;
        }
    }
    Send(p.drag.get(), InputEvents::Drag, [&](InputHandler& h) { h.OnDrag(p.data); });
}

void EventSystem::PointerUp(Pointer& p, Vector2 at, bool finger) {
    // Ignores a release whose press never arrived here, for example one that an immediate-mode
    // control took.
    if (!p.down) return;
    p.data.delta = at - p.position;
    p.position = at;
    p.data.position = at;
    p.down = false;
    Graphic* g = Raycast(at);
    SceneObject* hit = g ? &g->gameObject() : nullptr;
    SceneObject* press = p.press.get();
    Send(press, InputEvents::PointerUp, [&](InputHandler& h) { h.OnPointerUp(p.data); });
    // Resolved in the same way as the press, so pressing a button's label and releasing on its
    // background still counts as the same target. It happens after the release handlers ran: a
    // control they deactivated is no longer found and gets no click.
    SceneObject* under = Below(hit, InputEvents::PointerDown);
    if (!under) under = Below(hit, InputEvents::PointerClick);
    if (press && p.eligibleForClick && under == press)
        Send(press, InputEvents::PointerClick, [&](InputHandler& h) { h.OnPointerClick(p.data); });
    if (p.dragging)
        Send(p.drag.get(), InputEvents::Drag, [&](InputHandler& h) { h.OnEndDrag(p.data); });
    p.press = nullptr;
    p.drag = nullptr;
    p.dragging = p.data.dragging = false;
    p.data.pressed = nullptr;
    // A lifted finger is over nothing.
    p.tracking = !finger;
    UpdateHover(p, finger ? nullptr : hit);
}

void EventSystem::SetSelectedGameObject(SceneObject* object) {
    // The guard drops a selection change requested from within OnDeselect or OnSelect, so the two
    // calls cannot nest.
    if (selecting_ || selected_.get() == object) return;
    selecting_ = true;
    SceneObject* old = selected_.get();
    // Stored before the handlers run, so OnDeselect already finds the new object selected.
    selected_.Reset(object);
    Send(old, InputEvents::Select, [](InputHandler& h) { h.OnDeselect(); });
    Send(object, InputEvents::Select, [](InputHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

void EventSystem::KeyDown(const InputEvent& e) {
    SceneObject* target = selected_.get();
    // An object deactivated while focused loses the focus at the next key press, and that key then
    // acts as if nothing were selected.
    if (target && !target->activeInHierarchy()) {
        SetSelectedGameObject(nullptr);
        target = nullptr;
    }
    bool used = false;
    // OnKey stands on the left of the "or" so that each handler sees the key even after another
    // has used it.
    Send(target, InputEvents::Keyboard, [&](InputHandler& h) { used = h.OnKey(e) || used; });
    if (used) return;
    switch (e.key) {
        // Inside a tab scope the focus stays put and only the object is noted, leaving the scope's
        // owner to decide where Tab leads.
        case Key::Tab:
            if (InTabScope(target))
                tabLeftFrom_.Reset(target);
            else
                Navigate(HasModifier(e.modifiers, KeyModifiers::Shift));
            break;
        // Up and down walk the same order, for lists of buttons such as a question's options.
        case Key::Up:
        case Key::Down:
            Navigate(e.key == Key::Up);
            break;
        case Key::Return: {
            auto* field = target ? target->GetComponent<InputField>() : nullptr;
            // Return in a field that belongs to a form is the form's to handle; otherwise the
            // selected object gets a submit.
            if (FormKeys* form = field ? FormKeys::Around(target) : nullptr) {
                form->ReturnInField(*field);
                break;
            }
            Send(target, InputEvents::Submit, [](InputHandler& h) { h.OnSubmit(); });
            break;
        }
        case Key::Escape: {
            Ref<SceneObject> focused(target);  // losing the focus may run code that destroys it
            SetSelectedGameObject(nullptr);
            FormKeys::Escape(focused.get());
            break;
        }
        default:
            break;
    }
}

namespace {

bool Navigable(const Selectable* s) {
    return s->navigation != NavigationMode::None && s->IsInteractable();
}

Rect WorldRect(const Selectable& s) {
    auto* rect = s.GetComponent<LayoutRect>();
    return rect ? rect->worldRect() : Rect{};
}

Vector2 Centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

}  // namespace

// Reading order on screen: rows from the top down, each from left to right. A control whose
// centre lies within half the focused one's height of its centre is on the same row.
Selectable* EventSystem::FindSelectableVertically(const Selectable& from, bool upwards) {
    const Rect own = WorldRect(from);
    const Vector2 at = Centre(own);
    // At least 1, so that a control of no height still has some tolerance for what shares its row.
    const float row = std::max(own.height / 2, 1.f);
    const float sign = upwards ? -1.f : 1.f;  // reading backwards mirrors both axes
    const float along = InterfaceDirection::RightToLeft() ? -1.f : 1.f;
    Selectable* best = nullptr;
    float bestDown = 0, bestAcross = 0;
    for (Selectable* s : Selectable::AllSelectables()) {
        if (s == &from || !Navigable(s) || !s->GetComponent<LayoutRect>()) continue;
        const Vector2 d = Centre(WorldRect(*s)) - at;
        // Canvas space grows upwards: "down" is how far further on in reading order.
        const float down = std::abs(d.y) <= row ? 0 : -d.y * sign;
        // Positive means further on in reading order. Going down in a right-to-left interface, a
        // control 50 to the left has d.x = -50 and gives -50 * 1 * -1 = 50.
        const float across = d.x * sign * along;
        if (down < 0 || (down == 0 && across <= 0)) continue;
        // The nearest row first (rows closer than one row height count as one), then the
        // first control in it.
        bool better = !best;
        // With row 20 and the best so far 100 down, a control 70 down replaces it as a nearer row.
        // One 110 down counts as the same row and wins only with the smaller across. Going up,
        // that picks the last control of the row above.
        if (best && down < bestDown - row)
            better = true;
        else if (best && down <= bestDown + row)
            better = across < bestAcross;
        if (better) {
            best = s;
            bestDown = down;
            bestAcross = across;
        }
    }
    return best;
}

Selectable* EventSystem::FirstSelectable() {
    for (Selectable* s : Selectable::AllSelectables())
        if (Navigable(s)) return s;
    return nullptr;
}

// Null and repeated scopes are ignored, so a single RemoveTabScope undoes any number of adds.
void EventSystem::AddTabScope(const SceneObject* scope) {
    if (scope && std::find(tabScopes_.begin(), tabScopes_.end(), scope) == tabScopes_.end())
        tabScopes_.push_back(scope);
}

void EventSystem::RemoveTabScope(const SceneObject* scope) { std::erase(tabScopes_, scope); }

bool EventSystem::InTabScope(const SceneObject* object) const {
    // The object itself counts as well as its ancestors; a null object is in no scope.
    for (const SceneObject* o = object; o; o = o->parent())
        if (std::find(tabScopes_.begin(), tabScopes_.end(), o) != tabScopes_.end()) return true;
    return false;
}

void EventSystem::Navigate(bool backwards) {
    std::vector<Selectable*> all;
    for (Selectable* s : Selectable::AllSelectables())
        if (Navigable(s)) all.push_back(s);
    if (all.empty()) return;
    auto it = std::find_if(all.begin(), all.end(),
                           [&](Selectable* s) { return &s->gameObject() == selected_.get(); });
    size_t n = all.size();
    size_t next;
    // With nothing navigable focused, Tab starts at the first control and Shift+Tab at the last.
    if (it == all.end()) {
        next = backwards ? n - 1 : 0;
    } else {
        size_t at = static_cast<size_t>(it - all.begin());
        // Wraps at both ends; adding n first keeps the unsigned value from going below zero. With
        // three controls, going back from 0 gives (0 + 3 - 1) % 3 = 2, and going on from 2 gives
        // 0.
        next = backwards ? (at + n - 1) % n : (at + 1) % n;
    }
    // Set before the selection changes, so that it already holds when OnSelect runs; a pointer
    // press clears it.
    focusFromKeyboard_ = true;
    SetSelectedGameObject(&all[next]->gameObject());
}

}  // namespace platform
