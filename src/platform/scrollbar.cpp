/*
 * Turns presses and drags into a stored 0..1 value and places the handle from it. A press records
 * in grab_ where the handle was caught, and later drags reuse it through SetFromPointer, so a drag
 * relies on an earlier press. SetValue calls and pointer moves both end in Set, which clamps,
 * stores, redraws and only then notifies.
 */
#include "platform/scrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/layout_rect.h"

namespace platform {

MIRELUNE_REGISTER(Scrollbar, "Scrollbar", Selectable, t.Field("handleRect", &Scrollbar::handleRect);
                  t.Field("direction", &Scrollbar::direction); t.Field("value", &Scrollbar::value);
                  t.Field("size", &Scrollbar::size);
                  t.Field("numberOfSteps", &Scrollbar::numberOfSteps);
                  t.Field("onValueChanged", &Scrollbar::onValueChanged);
                  t.Operation("SetValue", &Scrollbar::SetValue);)

bool Scrollbar::Set(float v, bool notify) {
    v = std::clamp(v, 0.f, 1.f);
    // With 5 steps, 0.3 * 4 = 1.2 rounds to 1 and gives 0.25. A count of 1 would divide by zero,
    // so it stays continuous.
    if (numberOfSteps > 1) {
        float steps = static_cast<float>(numberOfSteps - 1);
        v = std::nearbyint(v * steps) / steps;
    }
    bool changed = v != value;
    value = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value);
    return changed;
}

void Scrollbar::SetValue(float v) { Set(v, true); }

void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::SetSize(float s) {
    size = std::clamp(s, 0.f, 1.f);
    UpdateVisuals();
}

InputEvents Scrollbar::Handles() const { return Selectable::Handles() | InputEvents::Drag; }

void Scrollbar::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable() || !handleRect) return;
    LayoutRect* area = handleRect->parentRect();
    if (!area) return;
    float at = NormalizedAlong(*area, e.position, direction);
    // The handle travels over 1 - size: value 0.5 with size 0.2 covers 0.4 to 0.6, and a press at
    // 0.45 grabs it at 0.25.
    float start = value * (1 - size);
    // On the handle: keep the grab point; on the bar: centre the handle on the pointer.
    grab_ = size > 0 && at >= start && at <= start + size ? (at - start) / size : 0.5f;
    SetFromPointer(e.position);
}

void Scrollbar::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Scrollbar::SetFromPointer(Vector2 world) {
    LayoutRect* area = handleRect ? handleRect->parentRect() : nullptr;
    // A handle as long as the bar has no travel, and 1 - size would be a zero divisor below.
    if (!area || size >= 1) return;
    float at = NormalizedAlong(*area, world, direction);
    SetValue((at - grab_ * size) / (1 - size));
}

void Scrollbar::LateUpdate() {
    Selectable::LateUpdate();
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    if (LayoutRect* handle = handleRect.get()) {
        float start = std::clamp(value, 0.f, 1.f) * (1 - size);
        AnchorAlong(*handle, direction, start, start + size);
    }
}

}  // namespace platform
