// Plain value types shared by the engine and the libraries above it: float colour, eight-bit
// colour, 2D and 3D vectors and an axis-aligned rectangle. Header-only on purpose, so that
// code which only does arithmetic on these values needs no engine library.
#pragma once

#include <cstdint>

namespace platform {

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Color32&, const Color32&) = default;
};

struct Vector2 {
  float x = 0, y = 0;
  friend bool operator==(const Vector2&, const Vector2&) = default;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vector3&, const Vector3&) = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform
