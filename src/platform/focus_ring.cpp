#include "platform/focus_ring.h"

#include <vector>

#include "platform/layout_element.h"
#include "platform/layout_rect.h"
#include "platform/selectable.h"

namespace platform {

MIRELUNE_REGISTER(FocusRing, "FocusRing", Graphic, t.Field("innerColor", &FocusRing::innerColor);
                  t.Field("thickness", &FocusRing::thickness); t.Field("inner", &FocusRing::inner);)

namespace {

// Four bands of width `w` just inside `r`.
std::vector<Rect> Frame(const Rect& r, float w) {
    if (r.width <= 2 * w || r.height <= 2 * w) return {};
    return {{r.x, r.y, r.width, w},
            {r.x, r.YMax() - w, r.width, w},
            {r.x, r.y + w, w, r.height - 2 * w},
            {r.XMax() - w, r.y + w, w, r.height - 2 * w}};
}

}  // namespace

void FocusRing::Ensure(SceneObject& control) {
    if (control.Find(kObjectName)) return;
    SceneObject* ring = SceneObject::Create(kObjectName, &control);
    auto* graphic = ring->AddComponent<FocusRing>();
    graphic->raycastTarget = false;
    // A control that lays out its own children (an icon beside a label) leaves the ring be.
    ring->AddComponent<LayoutElement>()->ignoreLayout = true;
    auto* r = ring->GetOrAddComponent<LayoutRect>();
    r->Stretch();
    // Outside the control, so it never covers the control's own text.
    const float out = 2 * (graphic->thickness + graphic->inner);
    r->sizeDelta = {out, out};
}

void FocusRing::PopulateMesh(std::vector<Vertex>& mesh) {
    SceneObject* control = gameObject().parent();
    auto* focus = control ? control->GetComponent<Selectable>() : nullptr;
    LayoutRect* r = rectTransform();
    if (!focus || !focus->hasSelection() || !r) return;
    const Rect outer = r->rect();
    const Rect inside{outer.x + thickness, outer.y + thickness, outer.width - 2 * thickness,
                      outer.height - 2 * thickness};
    for (const Rect& band : Frame(outer, thickness)) AddQuad(mesh, band, color);
    for (const Rect& band : Frame(inside, inner)) AddQuad(mesh, band, innerColor);
}

}  // namespace platform
