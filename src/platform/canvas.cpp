/*
 * Works out how a canvas is scaled to the screen and fits a root canvas's rectangle to it. The
 * reference size is chosen by the screen's shape, scaleFactor compares it with the screen, and
 * FitToScreen writes the result into the LayoutRect that Awake makes sure exists. Nested canvases
 * are left alone.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/layout_rect.h"
#include "platform/scene_object.h"

namespace platform {

MIRELUNE_REGISTER(Canvas, "Canvas", Behaviour,
                  t.Field("referenceResolution", &Canvas::referenceResolution);
                  t.Field("portraitReferenceResolution", &Canvas::portraitReferenceResolution);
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
    // Disabled canvases above do not count, so turning a parent canvas off can make this one a
    // root.
    for (SceneObject* o = gameObject().parent(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Vector2 Canvas::reference() const {
    const bool portrait = screenSize_.y > screenSize_.x;
    if (portrait && portraitReferenceResolution.x > 0 && portraitReferenceResolution.y > 0)
        return portraitReferenceResolution;
    return referenceResolution;
}

float Canvas::scaleFactor() const {
    const Vector2 ref = reference();
    if (!scaleWithScreenSize || ref.x <= 0 || ref.y <= 0) return 1;
    // Blending in log space keeps the halfway point fair for wide and tall screens alike.
    float w = std::log2(screenSize_.x / ref.x);
    // For a 2560 x 720 screen and a 1280 x 720 reference, w is 1 and h is 0. Matching halfway
    // gives 2^0.5 = 1.41, while expand takes the smaller and gives 1.
    float h = std::log2(screenSize_.y / ref.y);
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
    // Dividing by the scale makes the scaled rectangle cover the screen exactly: at 1920 x 1080
    // with a scale of 1.5 the size is 1280 x 720, and 1280 * 1.5 = 1920.
    r->sizeDelta = {screenSize_.x / s, screenSize_.y / s};
}

}  // namespace platform
