// UTILES text helpers: emptiness tests, composite formatting ("{0} of {1}") and joining.
#pragma once

#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace VelkStandardExt::UTILES {

// The overloads let a null pointer and an absent optional count as empty too.
bool IsNullOrEmpty(std::string_view text);
bool IsNullOrEmpty(const std::string& text);
bool IsNullOrEmpty(const char* text);
bool IsNullOrEmpty(const std::optional<std::string>& text);
template <class Text>
bool NotNullOrEmpty(const Text& text) {
    return !IsNullOrEmpty(text);
}

// Each "{n}" becomes argument n; "{{" and "}}" are literal braces. A placeholder naming no
// argument is kept as it is and logged.
std::string Format(std::string_view text, const std::vector<std::string>& args);

// Text is copied as it is; other types need an operator<<, whose default format applies, so true
// becomes "1". A null const char* must not be passed, because a string_view cannot be made from
// it.
template <class T>
std::string ToDisplayText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

template <class... Args>
std::string Format(std::string_view text, const Args&... args) {
    // The call reaches the plain overload, since an exact non-template match wins over this
    // template; otherwise it would call itself without end.
    return Format(text, std::vector<std::string>{ToDisplayText(args)...});
}

template <class Range>
std::string toString(const Range& array, std::string_view divider) {
    std::string out;
    bool first = true;
    for (const auto& element : array) {
        // The divider goes before each element but the first, so the range's size is not needed
        // and an empty range gives "".
        if (!first) out += divider;
        out += ToDisplayText(element);
        first = false;
    }
    return out;
}

template <class Range>
std::string toDebugString(const Range& array, std::string_view divider) {
    std::string out;
    size_t i = 0;
    // Unlike toString, this needs a range that std::size accepts. For {1, 2} and ";" the result is
    // " [0]   1; [1]   2".
    const size_t count = std::size(array);
    for (const auto& element : array) {
        out += " [" + std::to_string(i) + "]   " + ToDisplayText(element);
        if (++i < count) out += divider;
    }
    return out;
}

template <class Range>
std::string ToText(const Range& array) {
    return toString(array, "\n");
}

}  // namespace VelkStandardExt::UTILES
