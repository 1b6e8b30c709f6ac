#include "platform/layout_group.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/canvas_renderer.h"
#include "platform/engine.h"
#include "platform/layout_rect.h"
#include "platform/scene_object.h"

namespace platform {

MIRELUNE_REGISTER(LayoutGroup, "LayoutGroup", Behaviour, t.Field("padding", &LayoutGroup::padding);
                  t.Field("childAlignment", &LayoutGroup::childAlignment);)

#define MIRELUNE_HV_FIELDS(T)                                      \
    t.Field("spacing", &T::spacing);                               \
    t.Field("childForceExpandWidth", &T::childForceExpandWidth);   \
    t.Field("childForceExpandHeight", &T::childForceExpandHeight); \
    t.Field("childControlWidth", &T::childControlWidth);           \
    t.Field("childControlHeight", &T::childControlHeight);         \
    t.Field("reverseArrangement", &T::reverseArrangement);

MIRELUNE_REGISTER(HorizontalOrVerticalLayoutGroup, "HorizontalOrVerticalLayoutGroup", LayoutGroup,
                  MIRELUNE_HV_FIELDS(HorizontalOrVerticalLayoutGroup))
MIRELUNE_REGISTER(HorizontalLayoutGroup, "HorizontalLayoutGroup", HorizontalOrVerticalLayoutGroup, )
MIRELUNE_REGISTER(VerticalLayoutGroup, "VerticalLayoutGroup", HorizontalOrVerticalLayoutGroup, )

std::string FieldCodec<RectOffset>::Read(const nlohmann::json& j, RectOffset& out, LoadContext&) {
    const char* shape =
        "expected {\"left\", \"right\", \"top\", \"bottom\"} or [left, right, top, bottom]";
    if (j.is_array()) {
        if (j.size() != 4) return shape;
        // All four entries are checked before out is written, so a rejected array leaves it as it
        // was.
        for (auto& v : j)
            if (!v.is_number()) return shape;
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
        return {};
    }
    if (!j.is_object()) return shape;
    // Sides that the object does not mention keep the value out already holds.
    for (auto& [key, v] : j.items()) {
        float* slot = key == "left"     ? &out.left
                      : key == "right"  ? &out.right
                      : key == "top"    ? &out.top
                      : key == "bottom" ? &out.bottom
                                        : nullptr;
        if (!slot) return "unknown padding side \"" + key + "\"";
        if (!v.is_number()) return "padding " + key + ": expected a number";
        *slot = v.get<float>();
    }
    return {};
}

namespace {

float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

std::vector<LayoutRect*> LayoutGroup::RectChildren() const {
    std::vector<LayoutRect*> out;
    for (auto& child : gameObject().children()) {
        if (child->IsDestroyed() || !child->activeInHierarchy()) continue;
        auto* r = child->GetComponent<LayoutRect>();
        auto* e = child->GetComponent<LayoutElement>();
        // A LayoutElement takes its child out of the layout only while it is active; once
        // disabled, its ignoreLayout has no effect.
        if (r && !(e && e->isActiveAndEnabled() && e->ignoreLayout)) out.push_back(r);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    // Reads the alignment as a cell in a grid of three columns: the remainder is the column, the
    // quotient the row. Value 4 is column 1, row 1, so 0.5 on both axes.
    return static_cast<float>(axis == 0 ? a % 3 : a / 3) * 0.5f;
}

float LayoutGroup::Size(int axis) const {
    auto* r = gameObject().GetComponent<LayoutRect>();
    return r ? (axis == 0 ? r->rect().width : r->rect().height) : 0;
}

float LayoutGroup::StartOffset(int axis, float required) const {
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    // The surplus is negative when the block does not fit. With 40 too much and an alignment of
    // 0.5, the block starts 20 before the padding and overflows both ends evenly.
    float surplus = Size(axis) - (required + pad);
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(LayoutRect& child, int axis, float pos, float size) {
    // With both anchors on one point, sizeDelta is the child's whole size and anchoredPosition
    // counts from that corner.
    child.anchorMin = child.anchorMax = {0, 1};  // the group's top-left corner
    if (size >= 0) {
        (axis == 0 ? child.sizeDelta.x : child.sizeDelta.y) = size;
    } else {
        // Read after the anchors have been brought together, so this is the child's sizeDelta with
        // no stretched part.
        size = Axis({child.rect().width, child.rect().height}, axis);
    }
    if (axis == 0) {
        // anchoredPosition places the pivot, not the edge: pos 65, width 60 and pivot 0.5 give x
        // 95.
        child.anchoredPosition.x = pos + size * child.pivot.x;
    } else {
        // pos counts down from the top while y points up, hence the minus signs: pos 5, height 20
        // and pivot 0.5 give y -15.
        child.anchoredPosition.y = -pos - size * (1 - child.pivot.y);
    }
}

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(LayoutRect& child, int axis) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutSizes s;
    if (control) {
        s = GetLayoutSizes(child.gameObject(), axis);
    } else {
        Rect r = child.rect();
        // With minimum and preferred both at the current size, a child that is not controlled
        // never gives up room in a short row.
        s.min = s.preferred = axis == 0 ? r.width : r.height;
    }
    // This reaches uncontrolled children too: their slot grows while their own size stays.
    if (expand) s.flexible = std::max(s.flexible, 1.f);
    return s;
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput(int axis) {
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    // True for the axis that crosses the line of children: the height of a row or the width of a
    // column.
    bool across = isVertical() != (axis == 1);
    LayoutSizes t{pad, pad, 0};
    auto children = RectChildren();
    for (LayoutRect* child : children) {
        LayoutSizes s = ChildSizes(*child, axis);
        if (across) {
            t.min = std::max(t.min, s.min + pad);
            t.preferred = std::max(t.preferred, s.preferred + pad);
            t.flexible = std::max(t.flexible, s.flexible);
        } else {
            t.min += s.min + spacing;
            t.preferred += s.preferred + spacing;
            t.flexible += s.flexible;
        }
    }
    // Each child added one spacing, but there is one gap fewer than children: widths 50 and 60
    // with spacing 10 come to 130, then 120. An empty group has nothing to take back and asks for
    // its padding alone.
    if (!across && !children.empty()) {
        t.min -= spacing;
        t.preferred -= spacing;
    }
    t.preferred = std::max(t.min, t.preferred);
    totals_[axis] = t;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    float size = Size(axis);
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool across = isVertical() != (axis == 1);
    float alignment = AlignmentOnAxis(axis);
    auto children = RectChildren();
    // Positions are handed out in list order, so the last child now gets the first place.
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    if (across) {
        float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (LayoutRect* child : children) {
            LayoutSizes s = ChildSizes(*child, axis);
            // An inner size of 100 gives 100 to a flexible child, but 20 to an inflexible one that
            // prefers 20. The child's minimum wins when the inner size is smaller.
            float required =
                std::clamp(inner, s.min, s.flexible > 0 ? std::max(s.min, size) : s.preferred);
            float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                float own = axis == 0 ? child->rect().width : child->rect().height;
                // Aligns the child inside its slot: a slot of 100, an own height of 20 and an
                // alignment of 0.5 move it 40 in.
                SetChildAlongAxis(*child, axis, start + (required - own) * alignment);
            }
        }
        return;
    }
    const LayoutSizes& t = totals_[axis];
    float pos = axis == 0 ? padding.left : padding.top;
    float flexibleShare = 0;
    float surplus = size - t.preferred;
    if (surplus > 0) {
        if (t.flexible == 0) {
            // StartOffset adds the padding itself, so it is taken out of the total first.
            pos = StartOffset(
                axis, t.preferred - (axis == 0 ? padding.horizontal() : padding.vertical()));
        } else {
            // Three children that prefer 50 and have flexible 1 each, in a width of 300, leave 150
            // over; the share is 50 and each ends at 100.
            flexibleShare = surplus / t.flexible;
        }
    }
    // Tells how far the room reaches from the total minimum (0) to the total preferred size (1).
    // Two children preferring 80 with no minimum, in a height of 100, give 100 / 160 = 0.625 and
    // so 50 each. Equal totals are kept apart to avoid dividing by zero.
    float lerp =
        t.min != t.preferred ? std::clamp((size - t.min) / (t.preferred - t.min), 0.f, 1.f) : 0.f;
    for (LayoutRect* child : children) {
        LayoutSizes s = ChildSizes(*child, axis);
        float childSize = s.min + (s.preferred - s.min) * lerp + s.flexible * flexibleShare;
        if (control) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            float own = axis == 0 ? child->rect().width : child->rect().height;
            SetChildAlongAxis(*child, axis, pos + (childSize - own) * alignment);
        }
        // Moves on by the slot, not by the child's own size, so the free space around an
        // uncontrolled child is kept.
        pos += childSize + spacing;
    }
}

void LayoutRebuilder::RebuildAll() {
    std::vector<SceneObject*> controlled;  // parents before children
    for (Canvas* canvas : CanvasRenderer::RootCanvases()) {
        canvas->FitToScreen();
        canvas->gameObject().VisitSubtree(false, [&](const SceneObject& o) {
            auto* g = o.GetComponent<LayoutGroup>();
            if (g && g->enabled()) controlled.push_back(const_cast<SceneObject*>(&o));
            return true;
        });
    }
    for (int axis = 0; axis < 2; ++axis) {
        for (auto it = controlled.rbegin(); it != controlled.rend(); ++it)
            for (LayoutGroup* g : (*it)->GetComponents<LayoutGroup>())
                if (g->enabled()) g->CalculateLayoutInput(axis);
        for (SceneObject* o : controlled)
            for (LayoutGroup* g : o->GetComponents<LayoutGroup>())
                if (g->enabled()) g->SetLayout(axis);
    }
}

int LayoutRebuilder::Install(Engine& engine) {
    return engine.AddHook(FramePhase::Layout, [] { RebuildAll(); });
}

}  // namespace platform
