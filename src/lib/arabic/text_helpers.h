// Text functions of the shared library used throughout the application: Arabic detection,
// whether a text is a localization key, shaping, the Devanagari vowel-sign fix and word flip.
// Texts are UTF-8; damaged sequences come back as U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace VelkStandardExt::UTILES {

// True when the text holds a letter from U+0627 to U+0649.
bool IsArabic(std::string_view inStr);
// False for an empty or Arabic text; otherwise true when it holds a Latin letter.
bool IsLocalizable(std::string_view inStr);
// The shaped, visual-order text.
std::string ToArabic(std::string_view inStr);
std::string ToHindi(std::string_view inStr);
// Moves Devanagari vowel sign I (U+093F) before the character it follows, word by word.
std::string fixHindiGlyph(std::string_view originalText);
// Trims the text and reverses the order of its space-separated parts.
std::string FlipWords(std::string_view inStr);

}  // namespace VelkStandardExt::UTILES
