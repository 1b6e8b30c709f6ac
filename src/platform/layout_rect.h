// The rectangle that places an interface object inside its parent's rectangle.
//
// Coordinates are canvas units with the origin at the bottom left and y up. The anchors are
// fractions of the parent's rectangle; the pivot is a fraction of this one. With both anchors
// equal the rectangle has the size `sizeDelta` and its pivot sits `anchoredPosition` away from
// the anchor point; with anchors apart, `sizeDelta` is what the size adds to the anchored span.
#pragma once

#include <array>

#include "platform/component.h"
#include "platform/geometry.h"

namespace platform {

// A 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine Then(const Affine& inner) const;  // this ∘ inner
    Affine Inverse() const;
};

class LayoutRect : public Component {
    MIRELUNE_COMPONENT(LayoutRect)
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};
    Vector3 localScale{1, 1, 1};
    float rotation = 0;  // degrees about z, counter-clockwise
    float positionZ = 0;

    // This rectangle in its own space: the pivot is the origin.
    Rect rect() const;
    // The pivot's place in the parent's space.
    Vector2 localPosition() const;
    Affine localToWorld() const;
    // Corners in world space: bottom left, top left, top right, bottom right.
    std::array<Vector2, 4> GetWorldCorners() const;
    // The world rectangle that bounds the corners.
    Rect worldRect() const;
    bool ContainsWorldPoint(Vector2 p) const;

    // The pivot in world space; writing moves the rectangle by changing anchoredPosition.
    Vector3 position() const;
    void SetPosition(Vector3 world);
    void SetLocalPosition(Vector3 local);

    // The nearest ancestor's rectangle, or null for a root.
    LayoutRect* parentRect() const;

    void SetSizeWithCurrentAnchors(bool horizontal, float size);
    // Fills the parent: anchors 0..1, no offsets.
    void Stretch();

  private:
    Vector2 AnchorReference() const;  // the pivot's place before anchoredPosition is added
};

}  // namespace platform
