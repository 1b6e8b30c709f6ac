/*
 * Swaps a layout rectangle between its landscape values and a set of portrait overrides as the
 * screen changes shape. Apply runs on enable and in every late update, but touches the rectangle
 * only when the shape differs from the one in place. Going tall saves the current values and lays
 * the overrides over them; going wide writes the saved values back.
 */
#include "platform/portrait_layout.h"

#include "platform/canvas.h"
#include "platform/layout_rect.h"
#include "platform/scene_object.h"

namespace platform {

MIRELUNE_REGISTER(PortraitLayout, "PortraitLayout", Behaviour,
                  t.Field("anchorMin", &PortraitLayout::anchorMin);
                  t.Field("anchorMax", &PortraitLayout::anchorMax);
                  t.Field("anchoredPosition", &PortraitLayout::anchoredPosition);
                  t.Field("sizeDelta", &PortraitLayout::sizeDelta);
                  t.Field("pivot", &PortraitLayout::pivot);
                  t.Field("scale", &PortraitLayout::scale);)

namespace {

// Chooses for x and y separately: portrait (NaN, 40) over landscape (10, 20) gives (10, 40).
Vector2 Pick(Vector2 portrait, Vector2 landscape) {
    return {std::isnan(portrait.x) ? landscape.x : portrait.x,
            std::isnan(portrait.y) ? landscape.y : portrait.y};
}

}  // namespace

void PortraitLayout::Awake() {
    if (LayoutRect* r = gameObject().GetComponent<LayoutRect>())
        landscape_ = {r->anchorMin, r->anchorMax, r->anchoredPosition,
                      r->sizeDelta, r->pivot,     r->localScale.x};
}

// Changes stored values only and leaves the rectangle itself alone.
void PortraitLayout::MirrorHorizontally() {
    // The portrait values that are set; unset ones follow the landscape placement.
    auto flipAnchors = [](Vector2& min, Vector2& max) {
        // Mirroring swaps the two edges, so the old minimum is kept for the second step: 0 to 0.25
        // becomes 0.75 to 1. An unset edge changes sides too: minimum 0.2 with no maximum becomes
        // maximum 0.8 with no minimum.
        const float oldMin = min.x;
        min.x = std::isnan(max.x) ? max.x : 1 - max.x;
        max.x = std::isnan(oldMin) ? oldMin : 1 - oldMin;
    };
    flipAnchors(anchorMin, anchorMax);
    if (!std::isnan(pivot.x)) pivot.x = 1 - pivot.x;
    if (!std::isnan(anchoredPosition.x)) anchoredPosition.x = -anchoredPosition.x;
    // While the portrait values are in place the landscape ones wait here; otherwise they
    // are taken from the rectangle again when the screen turns tall.
    if (applied_) {
        flipAnchors(landscape_.anchorMin, landscape_.anchorMax);
        landscape_.pivot.x = 1 - landscape_.pivot.x;
        landscape_.anchoredPosition.x = -landscape_.anchoredPosition.x;
    }
}

void PortraitLayout::OnEnable() { Apply(); }

void PortraitLayout::LateUpdate() { Apply(); }

void PortraitLayout::Apply() {
    const Vector2 screen = Canvas::ScreenSize();
    // A square screen counts as landscape.
    const bool portrait = screen.y > screen.x;
    if (portrait == applied_) return;
    LayoutRect* r = gameObject().GetComponent<LayoutRect>();
    // applied_ is left as it was, so the next update tries again.
    if (!r) return;
    if (portrait) {
        // What code moved in the meantime is the landscape placement now.
        landscape_ = {r->anchorMin, r->anchorMax, r->anchoredPosition,
                      r->sizeDelta, r->pivot,     r->localScale.x};
        r->anchorMin = Pick(anchorMin, landscape_.anchorMin);
        r->anchorMax = Pick(anchorMax, landscape_.anchorMax);
        r->anchoredPosition = Pick(anchoredPosition, landscape_.anchoredPosition);
        r->sizeDelta = Pick(sizeDelta, landscape_.sizeDelta);
        r->pivot = Pick(pivot, landscape_.pivot);
        const float s = std::isnan(scale) ? landscape_.scale : scale;
        r->localScale = {s, s, r->localScale.z};
    } else {
        // Overwrites whatever was changed on these values while the screen was tall.
        r->anchorMin = landscape_.anchorMin;
        r->anchorMax = landscape_.anchorMax;
        r->anchoredPosition = landscape_.anchoredPosition;
        r->sizeDelta = landscape_.sizeDelta;
        r->pivot = landscape_.pivot;
        r->localScale = {landscape_.scale, landscape_.scale, r->localScale.z};
    }
    // Recorded only once the values are in place; MirrorHorizontally relies on it to know whether
    // landscape_ is in use.
    applied_ = portrait;
}

}  // namespace platform
