/*
 * Tests ranges, clamps, and converts floats and text to integers without ever failing loudly: bad
 * text yields the caller's default and out-of-range floats saturate. The vector overloads apply
 * the scalar ones to each component, and the text overloads share ParseInteger. Nothing here keeps
 * state.
 */
#include "lib/utils/utiles_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "lib/utils/rounding.h"

namespace VelkStandardExt::UTILES {
namespace {

template <class Integer>
Integer ParseInteger(std::string_view text, Integer defVal) {
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    const auto blank = [](char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.starts_with('+')) {  // from_chars takes only "-"
        text.remove_prefix(1);
        // Without this test "+-5" would lose its plus and be read as −5.
        if (text.starts_with('-') || text.starts_with('+')) return defVal;
    }
    if (text.empty()) return defVal;
    Integer value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow sets `error`, and trailing characters leave `end` short, so "12a" gives the default
    // and not 12.
    if (error != std::errc() || end != text.data() + text.size()) return defVal;
    return value;
}

}  // namespace

bool Between(int val, int min, int max) { return min <= val && val <= max; }
bool Between(float val, float min, float max) { return min <= val && val <= max; }
bool Between(const Vector2& val, float min, float max) {
    return Between(val.x, min, max) && Between(val.y, min, max);
}
bool Between(const Vector3& val, float min, float max) {
    return Between(val.x, min, max) && Between(val.y, min, max) && Between(val.z, min, max);
}

// The lower bound is tested first, and a NaN fails both comparisons and comes back unchanged.
float Clamp(float val, float min, float max) { return val < min ? min : val > max ? max : val; }
Vector2 Clamp(const Vector2& val, float min, float max) {
    return {Clamp(val.x, min, max), Clamp(val.y, min, max)};
}
Vector3 Clamp(const Vector3& val, float min, float max) {
    return {Clamp(val.x, min, max), Clamp(val.y, min, max), Clamp(val.z, min, max)};
}
Vector2 Clamp(const Vector2& val, const Vector2& min, const Vector2& max) {
    return {Clamp(val.x, min.x, max.x), Clamp(val.y, min.y, max.y)};
}
Vector3 Clamp(const Vector3& val, const Vector3& min, const Vector3& max) {
    return {Clamp(val.x, min.x, max.x), Clamp(val.y, min.y, max.y), Clamp(val.z, min.z, max.z)};
}
float Clamp01(float val) { return Clamp(val, 0.0f, 1.0f); }

int ToInt(float val) {
    const float rounded = RoundHalfEven(val);
    // Saturate instead of the undefined conversion of out-of-range or NaN values.
    if (std::isnan(rounded)) return 0;
    // The largest int has no exact float; 2147483648 is the next value up that has one, hence >=
    // here. The minimum is exact, so the test below is strict and lets it through.
    if (rounded >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (rounded < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}
// Narrowing comes before rounding: 2.50000001 becomes 2.5f and then 2, where rounding the double
// itself would give 3.
int ToInt(double val) { return ToInt(static_cast<float>(val)); }
int ToInt(bool val) { return val ? 1 : 0; }
int ToInt(std::string_view text, int defVal) { return ParseInteger<int>(text, defVal); }
int64_t ToLong(std::string_view text, int64_t defVal) {
    return ParseInteger<int64_t>(text, defVal);
}

// Truncation goes toward zero, so −1.25 gives −0.25.
float Frec(float val) { return val - std::trunc(val); }
double Frec(double val) { return val - std::trunc(val); }

}  // namespace VelkStandardExt::UTILES
