/*
 * Pure functions on values, with no shared state. Collide is built from the corner functions and
 * the half-open Inside test, and both mirror functions share one reflection formula.
 */
#include "lib/utils/math_utiles.h"

#include "lib/utils/rounding.h"

namespace VelkStandardExt::MATHUTILES {
namespace {

// In {0, 0, 10, 10} the point (0, 0) is inside, while (10, 10) is not.
bool Inside(const Rect& r, const Vector2& p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

Vector3 Clamp(const Vector3& val, const Vector3& min, const Vector3& max) {
    return {Clamp(val.x, min.x, max.x), Clamp(val.y, min.y, max.y), Clamp(val.z, min.z, max.z)};
}

Rect Scale(const Rect& rect, float factor) {
    return {rect.x * factor, rect.y * factor, rect.width * factor, rect.height * factor};
}

// Far edges may coincide here, unlike in Inside, so a rectangle contains itself.
bool Contains(const Rect& r1, const Rect& r2) {
    return r2.x >= r1.x && r2.y >= r1.y && r2.x + r2.width <= r1.x + r1.width &&
           r2.y + r2.height <= r1.y + r1.height;
}

Vector2 TopLeft(const Rect& r) { return {r.x, r.y}; }
Vector2 TopRight(const Rect& r) { return {r.x + r.width, r.y}; }
Vector2 buttomRight(const Rect& r) { return {r.x + r.width, r.y + r.height}; }
Vector2 buttomLeft(const Rect& r) { return {r.x, r.y + r.height}; }

// Both directions are tested because a rectangle wholly around the other has none of its own
// corners inside it.
bool Collide(const Rect& r1, const Rect& r2) {
    return Inside(r1, TopLeft(r2)) || Inside(r1, buttomRight(r2)) || Inside(r1, TopRight(r2)) ||
           Inside(r1, buttomLeft(r2)) || Inside(r2, TopLeft(r1)) || Inside(r2, buttomRight(r1)) ||
           Inside(r2, TopRight(r1)) || Inside(r2, buttomLeft(r1));
}

int ScaleNumberTo(int score, int oldMax, int newMax) {
    if (oldMax == 0) return 0;  // no questions, no score
    // Divides as float, since 5 / 8 in integers would be 0. Scaled to 100 it gives 62.5, which
    // rounds to the even 62.
    const float scaled =
        static_cast<float>(score) / static_cast<float>(oldMax) * static_cast<float>(newMax);
    return static_cast<int>(RoundHalfEven(scaled));
}

// Computes p - 2(p·n)n. For {1, 2, 3} and normal {0, 1, 0}, twice is 4 and y becomes 2 - 4 = -2.
Vector3 MirrorPos(const Vector3& pos, const Vector3& mirrorNormal) {
    const float twice = 2 * Dot(pos, mirrorNormal);
    return {pos.x - twice * mirrorNormal.x, pos.y - twice * mirrorNormal.y,
            pos.z - twice * mirrorNormal.z};
}

// The mirror plane passes through the origin, so directions and positions reflect alike.
Vector3 MirrorVector(const Vector3& dir, const Vector3& mirrorNormal) {
    return MirrorPos(dir, mirrorNormal);
}

}  // namespace VelkStandardExt::MATHUTILES
