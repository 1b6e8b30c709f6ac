// UTILES number helpers: range tests, clamping and conversions to integers (halves to even).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/geometry.h"

namespace VelkStandardExt::UTILES {

using platform::Vector2;
using platform::Vector3;

bool Between(int val, int min, int max);
bool Between(float val, float min, float max);
bool Between(const Vector2& val, float min, float max);
bool Between(const Vector3& val, float min, float max);

float Clamp(float val, float min, float max);
Vector2 Clamp(const Vector2& val, float min, float max);
Vector3 Clamp(const Vector3& val, float min, float max);
Vector2 Clamp(const Vector2& val, const Vector2& min, const Vector2& max);
Vector3 Clamp(const Vector3& val, const Vector3& min, const Vector3& max);
float Clamp01(float val);

int ToInt(float val);
int ToInt(double val);  // through float, as stored scores are
int ToInt(bool val);
// Signed decimal with optional blanks around it; defVal when the text is not one.
int ToInt(std::string_view text, int defVal);
int64_t ToLong(std::string_view text, int64_t defVal);

float Frec(float val);  // the fractional part, with the sign of val
double Frec(double val);

}  // namespace VelkStandardExt::UTILES
