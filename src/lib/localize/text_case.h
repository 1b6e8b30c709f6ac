// Small UTF-8 text helpers for the key tests of the localization store.
#pragma once

#include <string>
#include <string_view>

namespace VelkStandardExt::Localize {

// Strips leading and trailing white space (ASCII white space and U+00A0).
std::string_view TrimWhiteSpace(std::string_view text);

// Upper-cases the letters of the Latin, Greek and Cyrillic blocks, which covers every
// language the table is written in; scripts without case (Arabic, Devanagari) and bytes
// that are not valid UTF-8 pass through unchanged.
std::string ToUpperText(std::string_view text);
std::string ToLowerText(std::string_view text);
// Every word's first letter in upper case and the rest in lower case; a word written wholly
// in capitals is taken for an acronym and kept.
std::string ToTitleText(std::string_view text);

}  // namespace VelkStandardExt::Localize
