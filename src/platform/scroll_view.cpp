/*
 * Moves a content rectangle behind a viewport by writing its anchoredPosition, from drags, the
 * wheel, scrollbars or a set normalized position. GetBounds measures both rectangles in one space,
 * and CalculateOffset turns those bounds into the correction that drags, wheel steps and glides
 * apply at the edges. Drag events place the content directly, while LateUpdate measures its speed,
 * so releasing the pointer leaves velocity_ ready for the glide. LateUpdate also springs stretched
 * content back, refreshes the scrollbars and raises onValueChanged.
 */
#include "platform/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/layout_rect.h"
#include "platform/scene_object.h"
#include "platform/scrollbar.h"
#include "platform/time.h"

namespace platform {

MIRELUNE_REGISTER(
    ScrollView, "ScrollView", Behaviour, t.Field("content", &ScrollView::content);
    t.Field("viewport", &ScrollView::viewport); t.Field("horizontal", &ScrollView::horizontal);
    t.Field("vertical", &ScrollView::vertical); t.Field("movementType", &ScrollView::movementType);
    t.Field("elasticity", &ScrollView::elasticity); t.Field("inertia", &ScrollView::inertia);
    t.Field("decelerationRate", &ScrollView::decelerationRate);
    t.Field("scrollSensitivity", &ScrollView::scrollSensitivity);
    t.Field("horizontalScrollbar", &ScrollView::horizontalScrollbar);
    t.Field("verticalScrollbar", &ScrollView::verticalScrollbar);
    t.Field("onValueChanged", &ScrollView::onValueChanged);
    t.Operation("SetHorizontalNormalizedPosition", &ScrollView::SetHorizontalNormalizedPosition);
    t.Operation("SetVerticalNormalizedPosition", &ScrollView::SetVerticalNormalizedPosition);)

namespace {

// Returns a reference, so one loop over axes 0 and 1 can both read and write a coordinate.
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far an over-stretched content moves for `overStretch` of pointer movement.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    // Grows ever more slowly and stays below viewSize: with a view of 100, a pull of 100 gives 100
    // * (1 - 1 / 1.55), about 35.5.
    float stretched = (1 - 1 / (std::abs(overStretch) * 0.55f / viewSize + 1)) * viewSize;
    return overStretch < 0 ? -stretched : stretched;
}

// A critically damped spring towards `target`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when elasticity is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step passed the target from either side, or landed on it from above; the
    // spring then ends there with no speed left.
    if ((target - current > 0) == (out > target)) {  // never overshoot
        out = target;
        velocity = 0;
    }
    return out;
}

}  // namespace

void ScrollView::Awake() {
    if (LayoutRect* v = view()) v->gameObject().GetOrAddComponent<RectMask>();
}

LayoutRect* ScrollView::view() const {
    return viewport ? viewport.get() : gameObject().GetComponent<LayoutRect>();
}

// Returns false, leaving both outputs untouched, when the content or the view is missing. Without
// a parent rectangle the measurements stay in world space.
bool ScrollView::GetBounds(Bounds& c, Bounds& v) const {
    LayoutRect* contentRect = content.get();
    LayoutRect* viewRect = view();
    if (!contentRect || !viewRect) return false;
    LayoutRect* parent = contentRect->parentRect();
    Affine toParent = parent ? parent->localToWorld().Inverse() : Affine{};
    auto bound = [&](const LayoutRect& r) {
        // Starts inside out so the first corner sets both ends. A rotated rectangle yields the
        // upright box around its corners.
        Bounds b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
        for (Vector2 corner : r.GetWorldCorners()) {
            Vector2 p = toParent.Apply(corner);
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
        }
        return b;
    };
    c = bound(*contentRect);
    v = bound(*viewRect);
    // A content smaller than the view is treated as view-sized around its pivot, so it
    // rests where its pivot puts it.
    for (int axis = 0; axis < 2; ++axis) {
        // For a view 100 high and content 60 high with pivot 1, the excess of 40 all goes below:
        // the tops line up at rest. After this step the content is never smaller than the view
        // beyond rounding.
        float excess = (At(v.max, axis) - At(v.min, axis)) - (At(c.max, axis) - At(c.min, axis));
        if (excess > 0) {
            float pivot = At(contentRect->pivot, axis);
            At(c.min, axis) -= excess * pivot;
            At(c.max, axis) += excess * (1 - pivot);
        }
    }
    return true;
}

Vector2 ScrollView::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    Bounds c, v;
    if (movementType == MovementType::Unrestricted || !GetBounds(c, v)) return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        float lo = At(c.min, axis) + At(delta, axis), hi = At(c.max, axis) + At(delta, axis);
        // With a view of 0..100 and content of 0..300, a delta of 20 puts the low edge at 20,
        // inside the view, so the offset is -20. The 0.001 tolerance keeps rounding from counting
        // as a stretch.
        float minOffset = At(v.min, axis) - lo, maxOffset = At(v.max, axis) - hi;
        if (minOffset < -0.001f) {
            At(offset, axis) = minOffset;
        } else if (maxOffset > 0.001f) {
            At(offset, axis) = maxOffset;
        }
    }
    return offset;
}

// A disabled axis keeps its present coordinate, whatever the caller computed for it.
void ScrollView::SetContentPosition(Vector2 p) {
    LayoutRect* c = content.get();
    if (!c) return;
    if (!horizontal) p.x = c->anchoredPosition.x;
    if (!vertical) p.y = c->anchoredPosition.y;
    c->anchoredPosition = p;
}

Vector2 ScrollView::normalizedPosition() const {
    Vector2 n;
    Bounds c, v;
    if (!GetBounds(c, v)) return n;
    for (int axis = 0; axis < 2; ++axis) {
        float slack = (At(c.max, axis) - At(c.min, axis)) - (At(v.max, axis) - At(v.min, axis));
        float past = At(v.min, axis) - At(c.min, axis);
        // Content 300 long in a view of 100 has a slack of 200; with 50 hidden before the view the
        // result is 0.25. Stretched content gives values outside 0..1. Without slack there is
        // nothing to divide by, so the result is only 0 or 1.
        At(n, axis) = slack <= 0.001f ? (past > 0.001f ? 1.f : 0.f) : past / slack;
    }
    return n;
}

void ScrollView::SetNormalizedPosition(Vector2 position) {
    SetAxis(0, position.x);
    SetAxis(1, position.y);
}

// The inverse of normalizedPosition for one axis. It writes the position directly, so it also
// moves an axis that is disabled for dragging, and value is not clamped.
void ScrollView::SetAxis(int axis, float value) {
    Bounds c, v;
    if (!GetBounds(c, v) || !content) return;
    float slack = (At(c.max, axis) - At(c.min, axis)) - (At(v.max, axis) - At(v.min, axis));
    float wantedMin = At(v.min, axis) - value * slack;
    Vector2 p = content->anchoredPosition;
    At(p, axis) += wantedMin - At(c.min, axis);
    content->anchoredPosition = p;
    // Keeps LateUpdate from reading this jump as drag speed.
    prevPosition_ = p;
    UpdateScrollbars();
}

bool ScrollView::PointerInParent(Vector2 world, Vector2& local) const {
    LayoutRect* parent = content ? content->parentRect() : nullptr;
    local = parent ? parent->localToWorld().Inverse().Apply(world) : world;
    return content.get() != nullptr;
}

InputEvents ScrollView::Handles() const {
    return InputEvents::PointerDown | InputEvents::Drag | InputEvents::Scroll;
}

void ScrollView::OnPointerDown(const PointerEventData&) {
    velocity_ = {};
}  // a touch stops a glide

void ScrollView::OnBeginDrag(const PointerEventData& e) {
    // From where the finger went down, so the content stays under it past the drag threshold.
    if (!PointerInParent(e.pressPosition, pointerStart_)) return;
    contentStart_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollView::OnDrag(const PointerEventData& e) {
    Vector2 local;
    if (!dragging_ || !PointerInParent(e.position, local)) return;
    // Measured from the start of the drag rather than added up per event, so the damping below
    // does not compound and the content returns exactly when the pointer does.
    Vector2 position = contentStart_ + (local - pointerStart_);
    Vector2 offset = CalculateOffset(position - content->anchoredPosition);
    // Now at the edge. Clamped stops here; Elastic goes back past the edge by the damped share of
    // the overshoot.
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        Bounds c, v;
        GetBounds(c, v);
        for (int axis = 0; axis < 2; ++axis)
            if (At(offset, axis) != 0)
                At(position, axis) -=
                    RubberDelta(At(offset, axis), At(v.max, axis) - At(v.min, axis));
    }
    SetContentPosition(position);
}

void ScrollView::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollView::OnScroll(const PointerEventData& e) {
    if (!content) return;
    Vector2 d = e.scrollDelta;
    // Wheel up shows what is above: the content moves down. One notch moves 20 units.
    d = {-d.x * 20 * scrollSensitivity, -d.y * 20 * scrollSensitivity};
    // On a horizontal-only view the vertical wheel drives the x axis, unless the event already has
    // sideways movement.
    if (!vertical && horizontal && d.x == 0) d = {d.y, 0};
    Vector2 position = content->anchoredPosition + d;
    // Elastic content may pass the edge here; LateUpdate then pulls it back.
    if (movementType == MovementType::Clamped)
        position = position + CalculateOffset(position - content->anchoredPosition);
    SetContentPosition(position);
    velocity_ = {};
}

void ScrollView::LateUpdate() {
    LayoutRect* c = content.get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    if (!dragging_ && dt > 0 && (offset != Vector2{} || velocity_ != Vector2{})) {
        Vector2 position = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            float& v = At(velocity_, axis);
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float p = At(position, axis);
                // The target is the edge itself, and v carries the glide's speed into the spring,
                // so the change from gliding to springing is smooth.
                At(position, axis) = SmoothDamp(p, p + At(offset, axis), v, elasticity, dt);
                if (std::abs(v) < 1) v = 0;
            } else if (inertia) {
                // The power of dt makes the slowdown independent of frame rate: at 0.135, a speed
                // of 1000 falls to 135 after one second in any number of frames.
                v *= std::pow(decelerationRate, dt);
                if (std::abs(v) < 1) v = 0;
                At(position, axis) += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped)
            position = position + CalculateOffset(position - c->anchoredPosition);
        SetContentPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        Vector2 now = (c->anchoredPosition - prevPosition_) * (1 / dt);
        // Blends in the newest frame's speed so one uneven frame does not decide the flick. At dt
        // 0.02 the weight is 0.2: a move of 10 units is a speed of 500 and lifts velocity from 0
        // to 100.
        float k = std::min(1.f, dt * 10);
        velocity_ = velocity_ + (now - velocity_) * k;
    }
    // Must follow the speed measurement above, which needs the previous frame's position.
    prevPosition_ = c->anchoredPosition;
    UpdateScrollbars();
    Vector2 n = normalizedPosition();
    if (n != lastNotified_) {
        // The starting value (-1, -1) means nothing was measured yet, so the first position is
        // recorded without raising the event.
        bool first = lastNotified_ == Vector2{-1, -1};
        lastNotified_ = n;
        if (!first) onValueChanged.Invoke(n);
    }
}

void ScrollView::UpdateScrollbars() {
    Bounds c, v;
    if (!GetBounds(c, v)) return;
    Vector2 n = normalizedPosition();
    auto update = [&](Scrollbar* bar, int axis, int& listener) {
        if (!bar) return;
        float contentSize = At(c.max, axis) - At(c.min, axis);
        bar->SetSize(contentSize > 0
                         ? std::clamp((At(v.max, axis) - At(v.min, axis)) / contentSize, 0.f, 1.f)
                         : 1);
        // Clamped because stretched content reports values outside 0..1. The bar is set without
        // notifying, since its listener calls SetAxis, which comes back here.
        bar->SetValueWithoutNotify(std::clamp(At(n, axis), 0.f, 1.f));
        // Zero means not connected yet; this runs every frame and must not add a listener each
        // time.
        if (!listener)
            listener = bar->onValueChanged.AddListener(
                [this, axis](float value) { SetAxis(axis, value); });
    };
    update(horizontalScrollbar.get(), 0, hScrollbarListener_);
    update(verticalScrollbar.get(), 1, vScrollbarListener_);
}

}  // namespace platform
