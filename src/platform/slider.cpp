/*
 * Maps a value range onto a 0..1 position along a rectangle and back. Pointer and key input become
 * a candidate value that passes through SetValue to Set, where it is clamped, stored, drawn and
 * announced in that order. UpdateVisuals goes the other way, from the value through
 * normalizedValue to the anchors. NormalizedAlong and AnchorAlong hold the direction handling for
 * both paths, and the scroll bar shares them.
 */
#include "platform/slider.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "platform/layout_rect.h"

namespace platform {

MIRELUNE_REGISTER(Slider, "Slider", Selectable, t.Field("fillRect", &Slider::fillRect);
                  t.Field("handleRect", &Slider::handleRect);
                  t.Field("direction", &Slider::direction); t.Field("minValue", &Slider::minValue);
                  t.Field("maxValue", &Slider::maxValue);
                  t.Field("wholeNumbers", &Slider::wholeNumbers); t.Field("value", &Slider::value);
                  t.Field("onValueChanged", &Slider::onValueChanged);
                  t.Operation("SetValue", &Slider::SetValue);)

namespace {

bool Vertical(SliderDirection d) {
    return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom;
}
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

}  // namespace

float NormalizedAlong(const LayoutRect& area, Vector2 worldPoint, SliderDirection direction) {
    // Measured in the rectangle's own space: with r.x -100 and width 200, a local x of -50 gives
    // 50 / 200 = 0.25, or 0.75 when reversed. A side of zero length counts as 0 before reversal.
    Vector2 local = area.localToWorld().Inverse().Apply(worldPoint);
    Rect r = area.rect();
    float n = Vertical(direction) ? (r.height > 0 ? (local.y - r.y) / r.height : 0)
                                  : (r.width > 0 ? (local.x - r.x) / r.width : 0);
    n = std::clamp(n, 0.f, 1.f);
    return Reversed(direction) ? 1 - n : n;
}

void AnchorAlong(LayoutRect& r, SliderDirection direction, float from, float to) {
    // The pair is built before either variable is assigned, so the second half still sees the old
    // `from`. A fill of 0 to 0.3 becomes 0.7 to 1, with the smaller anchor still first.
    if (Reversed(direction)) std::tie(from, to) = std::pair(1 - to, 1 - from);
    if (Vertical(direction)) {
        r.anchorMin.y = from;
        r.anchorMax.y = to;
    } else {
        r.anchorMin.x = from;
        r.anchorMax.x = to;
    }
}

float Slider::Clamp(float v) const {
    // std::clamp needs its bounds in order, and minValue may be the larger one.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::nearbyint(v) : v;  // halves to even
}

bool Slider::Set(float v, bool notify) {
    v = Clamp(v);
    // An equal value still redraws, since the range or direction may have changed. Stopping here
    // also ends the recursion when a listener sets the same value again.
    if (v == value) {
        UpdateVisuals();
        return false;
    }
    value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value);
    return true;
}

void Slider::SetValue(float v) { Set(v, true); }

void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    // An empty range would divide by zero. An inverted one works: from 10 to 0, the value 7.5
    // gives -2.5 / -10 = 0.25.
    return minValue == maxValue ? 0
                                : std::clamp((value - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

InputEvents Slider::Handles() const {
    return Selectable::Handles() | InputEvents::Drag | InputEvents::Keyboard;
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

bool Slider::OnKey(const InputEvent& e) {
    if (!IsInteractable()) return false;
    bool vertical = Vertical(direction);
    int sign = 0;
    if (e.key == (vertical ? Key::Up : Key::Right)) sign = 1;
    if (e.key == (vertical ? Key::Down : Key::Left)) sign = -1;
    if (sign == 0) return false;
    // Keys follow the screen, not the value: on a RightToLeft slider from 0 to 10 at 4, Right
    // lowers the value to 3, which moves the handle from 0.6 to 0.7 of the width.
    if (Reversed(direction)) sign = -sign;
    float step = wholeNumbers ? 1 : (maxValue - minValue) * 0.1f;
    SetValue(value + static_cast<float>(sign) * step);
    return true;
}

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    value = Clamp(value);  // the field may have been written directly
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    if (LayoutRect* fill = fillRect.get()) AnchorAlong(*fill, direction, 0, n);
    // Equal anchors pin the handle to one point of the axis, while the fill stretches from the
    // start to n.
    if (LayoutRect* handle = handleRect.get()) AnchorAlong(*handle, direction, n, n);
}

void Slider::SetFromPointer(Vector2 world) {
    // The area the handle or the fill moves in; the slider itself without either.
    LayoutRect* area = nullptr;
    if (handleRect) area = handleRect->parentRect();
    if (!area && fillRect) area = fillRect->parentRect();
    if (!area) area = gameObject().GetComponent<LayoutRect>();
    if (!area) return;
    float n = NormalizedAlong(*area, world, direction);
    SetValue(minValue + (maxValue - minValue) * n);
}

}  // namespace platform
