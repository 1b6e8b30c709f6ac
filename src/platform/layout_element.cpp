/*
 * Answers how much room an object wants on one axis, starting from its content and then letting a
 * LayoutElement replace single values. Layout groups ask it about children whose size they
 * control, and ContentSizeFitter asks it about its own object. A group's answer comes from stored
 * totals, so that group must have calculated the axis first.
 */
#include "platform/layout_element.h"

#include <algorithm>

#include "platform/image.h"
#include "platform/layout_group.h"
#include "platform/scene_object.h"
#include "platform/text.h"
#include "platform/texture.h"

namespace platform {

MIRELUNE_REGISTER(LayoutElement, "LayoutElement", Behaviour,
                  t.Field("ignoreLayout", &LayoutElement::ignoreLayout);
                  t.Field("minWidth", &LayoutElement::minWidth);
                  t.Field("minHeight", &LayoutElement::minHeight);
                  t.Field("preferredWidth", &LayoutElement::preferredWidth);
                  t.Field("preferredHeight", &LayoutElement::preferredHeight);
                  t.Field("flexibleWidth", &LayoutElement::flexibleWidth);
                  t.Field("flexibleHeight", &LayoutElement::flexibleHeight);)

LayoutSizes GetLayoutSizes(SceneObject& object, int axis) {
    LayoutSizes s;
    // The first active source wins: beside an active group, a text or image on the same object is
    // not consulted.
    if (auto* group = object.GetComponent<LayoutGroup>(); group && group->isActiveAndEnabled()) {
        s = group->totals(axis);
    } else if (auto* text = object.GetComponent<Text>(); text && text->isActiveAndEnabled()) {
        s.preferred = axis == 0 ? text->preferredWidth() : text->preferredHeight();
    } else if (auto* image = object.GetComponent<Image>(); image && image->isActiveAndEnabled()) {
        if (const Texture* t = image->mainTexture())
            s.preferred = static_cast<float>(axis == 0 ? t->Width() : t->Height());
    }
    if (auto* e = object.GetComponent<LayoutElement>(); e && e->isActiveAndEnabled()) {
        float min = axis == 0 ? e->minWidth : e->minHeight;
        float preferred = axis == 0 ? e->preferredWidth : e->preferredHeight;
        float flexible = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        // Zero counts as set here; only a negative value keeps the number found above.
        if (min >= 0) s.min = min;
        if (preferred >= 0) s.preferred = preferred;
        if (flexible >= 0) s.flexible = flexible;
    }
    // A minimum of 80 with a preferred size of 50 gives 80 for both.
    s.preferred = std::max(s.min, s.preferred);
    return s;
}

}  // namespace platform
