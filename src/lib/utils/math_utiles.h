// MATHUTILES: small numeric and rectangle helpers. Rectangles follow the usual screen rule:
// minimum edges inclusive, maximum edges exclusive.
#pragma once

#include "platform/geometry.h"

namespace VelkStandardExt::MATHUTILES {

using platform::Rect;
using platform::Vector2;
using platform::Vector3;

template <class T>
T Clamp(const T& val, const T& min, const T& max) {
    if (val < min) return min;
    if (val <= max) return val;
    return max;
}

Vector3 Clamp(const Vector3& val, const Vector3& min, const Vector3& max);

Rect Scale(const Rect& rect, float factor);

// (0, 0, width, height) of anything with width() and height(), such as a texture.
template <class Texture>
Rect bounds(const Texture& texture) {
    return {0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height())};
}

bool Contains(const Rect& r1, const Rect& r2);  // r2 wholly inside r1

Vector2 TopLeft(const Rect& r);
Vector2 TopRight(const Rect& r);
Vector2 buttomRight(const Rect& r);
Vector2 buttomLeft(const Rect& r);

// Corner test only: two rectangles crossing like a plus sign do not collide.
bool Collide(const Rect& r1, const Rect& r2);

// score / oldMax * newMax in single precision, rounded half to even.
int ScaleNumberTo(int score, int oldMax, int newMax);

template <class T>
bool IsWithin(const T& value, const T& minimum, const T& maximum) {
    return minimum <= value && value <= maximum;
}

// Reflection through the plane through the origin with normal n (used as given, not normalised).
Vector3 MirrorPos(const Vector3& pos, const Vector3& mirrorNormal);
Vector3 MirrorVector(const Vector3& dir, const Vector3& mirrorNormal);

}  // namespace VelkStandardExt::MATHUTILES
