/*
 * Turns anchors, offsets, pivot, scale and rotation into rectangles and transforms. Nothing is
 * cached: rect and localToWorld climb the chain of parent rectangles on each call, so a change to
 * an ancestor shows in the next read. The setters work the other way round and solve for
 * anchoredPosition or sizeDelta, so that the readers then give the requested place or size.
 */
#include "platform/layout_rect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scene_object.h"

namespace platform {

MIRELUNE_REGISTER(LayoutRect, "LayoutRect", Component, t.Field("anchorMin", &LayoutRect::anchorMin);
                  t.Field("anchorMax", &LayoutRect::anchorMax);
                  t.Field("anchoredPosition", &LayoutRect::anchoredPosition);
                  t.Field("sizeDelta", &LayoutRect::sizeDelta);
                  t.Field("pivot", &LayoutRect::pivot);
                  t.Field("localScale", &LayoutRect::localScale);
                  t.Field("rotation", &LayoutRect::rotation);)

Affine Affine::Then(const Affine& m) const {
    // m acts first, so its offset is turned and scaled by this transform before this one's own
    // offset is added.
    return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
}

Affine Affine::Inverse() const {
    float det = a * d - b * c;
    // A scale of 0 on either axis flattens the transform and leaves nothing to invert; the
    // identity is returned instead of dividing by zero.
    if (std::abs(det) < 1e-12f) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset must be undone in inverted units: scale 2 with tx 10 gives 0.5 and -5, which
    // takes 10 back to 0.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

LayoutRect* LayoutRect::parentRect() const {
    for (SceneObject* o = gameObject().parent(); o; o = o->parent())
        if (auto* r = o->GetComponent<LayoutRect>()) return r;
    return nullptr;
}

Rect LayoutRect::rect() const {
    Vector2 size = sizeDelta;
    if (LayoutRect* parent = parentRect()) {
        Rect p = parent->rect();
        // In a parent 400 wide, anchors 0 and 1 with a sizeDelta of -20 give 380; equal anchors
        // add nothing.
        size.x += p.width * (anchorMax.x - anchorMin.x);
        size.y += p.height * (anchorMax.y - anchorMin.y);
    }
    return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
}

Vector2 LayoutRect::AnchorReference() const {
    LayoutRect* parent = parentRect();
    if (!parent) return {0, 0};
    Rect p = parent->rect();
    Vector2 lo{p.x + p.width * anchorMin.x, p.y + p.height * anchorMin.y};
    Vector2 hi{p.x + p.width * anchorMax.x, p.y + p.height * anchorMax.y};
    // With the anchors apart, the pivot also picks the point between them.
    return {lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
}

Vector2 LayoutRect::localPosition() const { return AnchorReference() + anchoredPosition; }

Affine LayoutRect::localToWorld() const {
    float radians = rotation * std::numbers::pi_v<float> / 180.f;
    float cs = std::cos(radians), sn = std::sin(radians);
    Vector2 at = localPosition();
    // Scale acts along the rectangle's own axes before the rotation, and both happen about the
    // pivot, which is the origin of rect().
    Affine local{
        cs * localScale.x, sn * localScale.x, -sn * localScale.y, cs * localScale.y, at.x, at.y};
    LayoutRect* parent = parentRect();
    return parent ? parent->localToWorld().Then(local) : local;
}

std::array<Vector2, 4> LayoutRect::GetWorldCorners() const {
    Rect r = rect();
    Affine m = localToWorld();
    return {m.Apply({r.x, r.y}), m.Apply({r.x, r.YMax()}), m.Apply({r.XMax(), r.YMax()}),
            m.Apply({r.XMax(), r.y})};
}

Rect LayoutRect::worldRect() const {
    auto corners = GetWorldCorners();
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (auto& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool LayoutRect::ContainsWorldPoint(Vector2 p) const {
    // Testing in the rectangle's own space keeps the answer exact for rotated ones, where
    // worldRect would include too much.
    Vector2 local = localToWorld().Inverse().Apply(p);
    return rect().Contains(local);
}

Vector3 LayoutRect::position() const {
    Vector2 at = localToWorld().Apply({0, 0});
    return {at.x, at.y, positionZ};
}

void LayoutRect::SetPosition(Vector3 world) {
    LayoutRect* parent = parentRect();
    Vector2 local = parent ? parent->localToWorld().Inverse().Apply({world.x, world.y})
                           : Vector2{world.x, world.y};
    SetLocalPosition({local.x, local.y, world.z});
}

void LayoutRect::SetLocalPosition(Vector3 local) {
    // Reverses localPosition(), leaving anchors and size alone.
    anchoredPosition = Vector2{local.x, local.y} - AnchorReference();
    positionZ = local.z;
}

void LayoutRect::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    // sizeDelta holds only the difference from the anchored span: a size of 300 over a span of 400
    // is stored as -100.
    float parentSize = 0;
    if (LayoutRect* parent = parentRect()) {
        Rect p = parent->rect();
        parentSize = horizontal ? p.width * (anchorMax.x - anchorMin.x)
                                : p.height * (anchorMax.y - anchorMin.y);
    }
    (horizontal ? sizeDelta.x : sizeDelta.y) = size - parentSize;
}

void LayoutRect::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

}  // namespace platform
