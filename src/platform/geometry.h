// Plain value types shared by drawing, text and layout: 2-D and 3-D vectors, rectangles,
// float colours (channels 0..1) and eight-bit colours. Aggregates on purpose, so they can be
// brace-initialised and compared without ceremony.
#pragma once

#include <cstdint>

namespace platform {

struct Vector2 {
    float x = 0, y = 0;
    friend constexpr bool operator==(const Vector2&, const Vector2&) = default;
    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    friend constexpr bool operator==(const Vector3&, const Vector3&) = default;
    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
};

// x, y is the corner with the smallest coordinates; which corner that is on screen depends
// on the space (screen space is top-left, layout space bottom-left).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x < XMax() && p.y >= y && p.y < YMax();
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    friend constexpr bool operator==(const Color&, const Color&) = default;
    friend constexpr Color operator*(Color p, Color q) {
        return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
};

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

namespace detail {
// Clamped to 0..1, scaled to 0..255, rounded half to even like every other conversion.
constexpr std::uint8_t ToByte(float v) {
    const float c = (v < 0 ? 0 : (v > 1 ? 1 : v)) * 255.0f;
    int n = static_cast<int>(c);
    const float frac = c - static_cast<float>(n);
    if (frac > 0.5f || (frac == 0.5f && n % 2 == 1)) ++n;
    return static_cast<std::uint8_t>(n);
}
}  // namespace detail

constexpr Color32 ToColor32(Color c) {
    return {detail::ToByte(c.r), detail::ToByte(c.g), detail::ToByte(c.b), detail::ToByte(c.a)};
}
constexpr Color ToColor(Color32 c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

}  // namespace platform
