/*
 * Turns the world corners of layout rectangles into sizes, centres, anchors and a visibility test,
 * and resolves an object to its rectangle or graphic. Measurements are taken from the corners at
 * each call and nothing is stored, so a result holds until the rectangle, an ancestor or the
 * screen size changes. Comparisons with a parent go through Normalise, whose false result stands
 * for a parent without width or height. SetCustomAnchor is the one function here that writes to a
 * rectangle.
 */
#include "lib/utils/utiles_layout.h"

#include <algorithm>

#include "lib/utils/util_log.h"
#include "platform/canvas.h"

namespace VelkStandardExt::UTILES {
namespace {

using platform::Vector2;
using platform::Vector3;

Vector2 Flat(Vector3 v) { return {v.x, v.y}; }

// Depth in the world: the rectangles' own depths added up the chain.
float WorldDepth(const platform::LayoutRect& rect) {
    // positionZ is summed as it stands, with no scale or rotation applied: 1 under a parent at 2
    // gives 3.
    float z = 0;
    for (const platform::LayoutRect* r = &rect; r; r = r->parentRect()) z += r->positionZ;
    return z;
}

// (c − p0) / (p2 − p0); false when the parent has no width or height.
bool Normalise(Vector2 c, Vector2 p0, Vector2 p2, Vector2& out) {
    Vector2 span = p2 - p0;
    // Tested before the division, which would otherwise give infinity or NaN; `out` keeps its old
    // value.
    if (span.x == 0 || span.y == 0) return false;
    out = {(c.x - p0.x) / span.x, (c.y - p0.y) / span.y};
    return true;
}

bool InUnit(float v) { return v >= 0 && v <= 1; }

}  // namespace

std::array<Vector3, 4> WorldCorners3(const platform::LayoutRect& rect) {
    auto flat = rect.GetWorldCorners();
    float z = WorldDepth(rect);
    return {Vector3{flat[0].x, flat[0].y, z}, Vector3{flat[1].x, flat[1].y, z},
            Vector3{flat[2].x, flat[2].y, z}, Vector3{flat[3].x, flat[3].y, z}};
}

platform::LayoutRect* GetRect(AnyObject obj) {
    platform::SceneObject* o = obj.get();
    return o ? o->GetComponent<platform::LayoutRect>() : nullptr;
}

platform::Graphic* GetGraphic(AnyObject obj) {
    platform::SceneObject* o = obj.get();
    return o ? o->GetComponent<platform::Graphic>() : nullptr;
}

Bounds GetBounds(const platform::LayoutRect& rect) {
    platform::Affine toLocal = rect.localToWorld().Inverse();
    auto corners = rect.GetWorldCorners();
    // Starting from a real corner instead of zero keeps the origin out of the box when the
    // rectangle lies away from it.
    Vector2 lo = toLocal.Apply(corners[0]), hi = lo;
    for (auto& c : corners) {
        Vector2 p = toLocal.Apply(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {{lo.x, lo.y, 0}, {hi.x, hi.y, 0}};
}

Vector2 GetAchoredSize(const platform::LayoutRect& trans) {
    auto c = trans.GetWorldCorners();
    return c[2] - c[0];
}

Vector2 GetAchoredPosition(const platform::LayoutRect& trans) {
    auto c = trans.GetWorldCorners();
    // Corners (20, 10) and (80, 50) on a 200 × 100 screen give (100 − 200) / 2 = −50 and (60 −
    // 100) / 2 = −20.
    return (c[0] + c[2] - platform::Canvas::ScreenSize()) * 0.5f;
}

Vector3 GetWorldAnchor(const platform::LayoutRect& trans, Vector3 pivot) {
    auto c = WorldCorners3(trans);
    Vector3 span = c[2] - c[0];
    // The four corners share one depth, so span.z is 0 and pivot.z has no effect.
    return {c[0].x + pivot.x * span.x, c[0].y + pivot.y * span.y, c[0].z + pivot.z * span.z};
}

Vector2 GetScreenAchoredCenter(const platform::LayoutRect& trans, Vector2& center) {
    auto c = trans.GetWorldCorners();
    center = (c[0] + c[2]) * 0.5f;
    Vector2 screen = platform::Canvas::ScreenSize();
    // `center` is already set by now; just the returned fraction falls back to zero.
    if (screen.x == 0 || screen.y == 0) return {0, 0};
    return {center.x / screen.x, center.y / screen.y};
}

Vector2 GetAchoredCenter(const platform::LayoutRect& trans, Vector2& center) {
    auto c = trans.GetWorldCorners();
    center = (c[0] + c[2]) * 0.5f;
    const platform::LayoutRect* parent = trans.parentRect();
    if (!parent) return {0, 0};
    auto p = parent->GetWorldCorners();
    Vector2 n0, n2;
    if (!Normalise(c[0], p[0], p[2], n0) || !Normalise(c[2], p[0], p[2], n2)) return {0, 0};
    return (n0 + n2) * 0.5f;
}

bool IsVisible(const platform::LayoutRect& trans, const platform::LayoutRect& parent) {
    auto c = WorldCorners3(trans);
    auto p = WorldCorners3(parent);
    auto inside = [&](Vector3 corner) {
        Vector2 n;
        return Normalise(Flat(corner), Flat(p[0]), Flat(p[2]), n) && InUnit(n.x) && InUnit(n.y) &&
               InUnit(corner.z - p[0].z);
    };
    // Two opposite corners stand for the whole rectangle, so one that covers the parent with both
    // of them outside counts as not visible.
    return inside(c[0]) || inside(c[2]);
}

void SetCustomAnchor(platform::LayoutRect& trans) {
    const platform::LayoutRect* parent = trans.parentRect();
    auto c = trans.GetWorldCorners();
    Vector2 n0, n2;
    if (!parent) {
        UtilLog(UtilLogLevel::Error,
                "SetCustomAnchor: " + trans.gameObject().Path() + " has no parent rectangle");
        return;
    }
    auto p = parent->GetWorldCorners();
    if (!Normalise(c[0], p[0], p[2], n0) || !Normalise(c[2], p[0], p[2], n2)) {
        UtilLog(UtilLogLevel::Error,
                "SetCustomAnchor: the parent of " + trans.gameObject().Path() + " has no size");
        return;
    }
    // Both corners were normalised before this first write, so a failure leaves the rectangle
    // untouched. With the offsets zeroed below, its edges lie exactly on the anchors.
    trans.anchorMin = n0;
    trans.anchorMax = n2;
    trans.anchoredPosition = {0, 0};
    trans.sizeDelta = {0, 0};
}

}  // namespace VelkStandardExt::UTILES
