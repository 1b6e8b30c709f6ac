// Joining and direction class of a character of the shaping table.
#pragma once

namespace VelkStandardArabic {

enum class CharLinkAndDirection : int {
    NotLinkable = 0,
    RightLinked = 2,   // joins the character before it
    LeftLinked = 4,    // joins the character after it
    WidthLess = 8,     // a mark: transparent to joining
    noDirection = 16,  // neutral: takes its direction from the context
    numbers = 32,      // a digit, kept left to right
};

constexpr CharLinkAndDirection operator|(CharLinkAndDirection a, CharLinkAndDirection b) {
    return static_cast<CharLinkAndDirection>(static_cast<int>(a) | static_cast<int>(b));
}

constexpr CharLinkAndDirection operator&(CharLinkAndDirection a, CharLinkAndDirection b) {
    return static_cast<CharLinkAndDirection>(static_cast<int>(a) & static_cast<int>(b));
}

// True when every bit of `bits` is set in `flags` (an empty `bits` is always held).
constexpr bool HasAll(CharLinkAndDirection flags, CharLinkAndDirection bits) {
    return (flags & bits) == bits;
}

// True when `flags` holds the single bit `bit`.
constexpr bool Has(CharLinkAndDirection flags, CharLinkAndDirection bit) {
    return static_cast<int>(flags & bit) != 0;
}

}  // namespace VelkStandardArabic
