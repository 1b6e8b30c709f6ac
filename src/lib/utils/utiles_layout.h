// UTILES helpers for layout rectangles: sizes, centres and anchors worked out from the world
// corners. c0 and c2 are a rectangle's bottom-left and top-right world corners, p0 and p2
// its parent's; the parent's normalised space is (c − p0) / (p2 − p0), 0..1 across it. The
// screen is the canvas's drawable size (canvas space equals screen pixels).
#pragma once

#include "lib/utils/utiles_scene.h"
#include "platform/geometry.h"
#include "platform/graphic.h"
#include "platform/layout_rect.h"

namespace VelkStandardExt::UTILES {

// An axis-aligned box.
struct Bounds {
    platform::Vector3 min, max;
    platform::Vector3 center() const { return (min + max) * 0.5f; }
    platform::Vector3 size() const { return max - min; }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

platform::LayoutRect* GetRect(AnyObject obj);
platform::Graphic* GetGraphic(AnyObject obj);

// The world corners taken back into the rectangle's own space, boxed.
Bounds GetBounds(const platform::LayoutRect& rect);
// c2 − c0.
platform::Vector2 GetAchoredSize(const platform::LayoutRect& trans);
// The centre measured from the screen centre: (c0 + c2 − screen size) / 2.
platform::Vector2 GetAchoredPosition(const platform::LayoutRect& trans);
// c0 + pivot × (c2 − c0).
platform::Vector3 GetWorldAnchor(const platform::LayoutRect& trans, platform::Vector3 pivot);
// `center` = (c0 + c2) / 2; returns it as a fraction of the screen.
platform::Vector2 GetScreenAchoredCenter(const platform::LayoutRect& trans,
                                         platform::Vector2& center);
// `center` = (c0 + c2) / 2; returns it in the parent's normalised space.
platform::Vector2 GetAchoredCenter(const platform::LayoutRect& trans, platform::Vector2& center);
// Whether c0, or else c2, lies in [0, 1]² of the parent's normalised space with a depth
// within [0, 1] of p0's. A parent of no width or height shows nothing.
bool IsVisible(const platform::LayoutRect& trans, const platform::LayoutRect& parent);
// Anchors the rectangle where it stands, so that it stretches with its parent from now on.
// Needs a parent rectangle of some size; otherwise logged and left alone.
void SetCustomAnchor(platform::LayoutRect& trans);

// World corners with depth: 0 bottom left, 1 top left, 2 top right, 3 bottom right.
std::array<platform::Vector3, 4> WorldCorners3(const platform::LayoutRect& rect);

}  // namespace VelkStandardExt::UTILES
