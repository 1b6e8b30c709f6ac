#include "platform/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/layout_rect.h"
#include "platform/scene_object.h"

namespace platform {

MIRELUNE_REGISTER(Canvas, "Canvas", Behaviour,
                  t.Field("referenceResolution", &Canvas::referenceResolution);
                  t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
                  t.Field("expand", &Canvas::expand);
                  t.Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
                  t.Field("sortingOrder", &Canvas::sortingOrder);)

MIRELUNE_REGISTER(RectMask, "RectMask", Behaviour, )

void Canvas::Awake() {
    gameObject().GetOrAddComponent<LayoutRect>();
    FitToScreen();
}

bool Canvas::isRootCanvas() const {
    for (SceneObject* o = gameObject().parent(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

float Canvas::scaleFactor() const {
    if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // Blending in log space keeps the halfway point fair for wide and tall screens alike.
    float w = std::log2(screenSize_.x / referenceResolution.x);
    float h = std::log2(screenSize_.y / referenceResolution.y);
    if (expand) return std::exp2(std::min(w, h));
    float m = matchWidthOrHeight < 0 ? 0 : matchWidthOrHeight > 1 ? 1 : matchWidthOrHeight;
    return std::exp2(w + (h - w) * m);
}

void Canvas::FitToScreen() {
    if (!isRootCanvas()) return;
    LayoutRect* r = gameObject().GetComponent<LayoutRect>();
    if (!r) return;
    float s = scaleFactor();
    r->anchorMin = r->anchorMax = {0, 0};
    r->pivot = {0, 0};
    r->anchoredPosition = {0, 0};
    r->rotation = 0;
    r->localScale = {s, s, 1};
    r->sizeDelta = {screenSize_.x / s, screenSize_.y / s};
}

}  // namespace platform
