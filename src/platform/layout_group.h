// Layout groups place the active children of their object in a row (horizontal) or a
// column (vertical), from the group's top-left corner inward by the padding, `spacing`
// apart, in child order (or reversed, which is how a row mirrors for right-to-left text).
//
// Along the row each child gets its preferred size, shrunk towards its minimum when the
// row is short and grown by its share of flexible size when there is room; a row with no
// flexible child is placed by childAlignment. Across the row a child fills the inner size
// when it is flexible, or takes its preferred size. A child's size is only set where
// childControlWidth / childControlHeight say so; otherwise its own size is used and only
// its position changes. childForceExpand makes every child at least flexible 1.
#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/field_codec.h"
#include "platform/layout_element.h"
#include "platform/text.h"

namespace platform {

class LayoutRect;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

template <>
struct FieldCodec<RectOffset> {
    static std::string Read(const nlohmann::json& j, RectOffset& out, LoadContext&);
    static nlohmann::json Write(const RectOffset& p) {
        return {{"left", p.left}, {"right", p.right}, {"top", p.top}, {"bottom", p.bottom}};
    }
};

class LayoutGroup : public Behaviour {
    MIRELUNE_COMPONENT(LayoutGroup)
  public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The sizes this group asks for itself, from its children (CalculateLayoutInput).
    LayoutSizes totals(int axis) const { return totals_[axis]; }
    virtual void CalculateLayoutInput(int) {}
    virtual void SetLayout(int) {}

  protected:
    std::vector<LayoutRect*> RectChildren() const;
    float AlignmentOnAxis(int axis) const;
    // Where a block of `required` size (padding excluded) starts, from the top-left corner.
    float StartOffset(int axis, float required) const;
    // Places a child `pos` in from the group's left or top edge; a size < 0 keeps its own.
    static void SetChildAlongAxis(LayoutRect& child, int axis, float pos, float size = -1);
    float Size(int axis) const;
    LayoutSizes totals_[2];
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    MIRELUNE_COMPONENT(HorizontalOrVerticalLayoutGroup)
  public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool reverseArrangement = false;

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;

  protected:
    virtual bool isVertical() const { return false; }

  private:
    LayoutSizes ChildSizes(LayoutRect& child, int axis) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    MIRELUNE_COMPONENT(HorizontalLayoutGroup)
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    MIRELUNE_COMPONENT(VerticalLayoutGroup)
  protected:
    bool isVertical() const override { return true; }
};

// The layout pass: root canvases follow the screen, then for the horizontal axis and then
// the vertical one every group computes what it asks for (children first) and then sets the
// sizes and positions of its children (parents first).
class LayoutRebuilder {
  public:
    static void RebuildAll();
    // Installs the pass as the engine's layout hook; returns the hook's id.
    static int Install(class Engine& engine);
};

}  // namespace platform
