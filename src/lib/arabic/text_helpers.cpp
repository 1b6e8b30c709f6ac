/*
 * Tests texts for Arabic or Latin letters and reorders them for display. Arabic detection and
 * shaping are handed to VelkStandardArabic::UTILES. The other work is done on decoded code points,
 * so that a swap or a cut can't split a UTF-8 sequence, and the reordered text is then encoded
 * again.
 */
#include "lib/arabic/text_helpers.h"

#include <algorithm>
#include <vector>

#include "lib/arabic/utf8.h"
#include "lib/arabic/utiles.h"

namespace VelkStandardExt::UTILES {
namespace {

constexpr char32_t kVowelSignI = 0x093F;

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Letters whose lower-case form is a Latin letter a to z: A-Z, a-z, and two signs that
// lower-case into them (capital I with dot above, Kelvin sign).
bool LowersToLatinLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == 0x0130 || c == 0x212A;
}

// The parts are views, so `text` must outlive them. Two spaces in a row give an empty part, and an
// empty text gives one empty part.
std::vector<std::u32string_view> SplitAtSpaces(std::u32string_view text) {
    std::vector<std::u32string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t space = text.find(U' ', start);
        parts.push_back(text.substr(start, space - start));
        if (space == std::u32string_view::npos) return parts;
        start = space + 1;
    }
}

}  // namespace

bool IsArabic(std::string_view inStr) { return VelkStandardArabic::UTILES::IsArabic(inStr); }

bool IsLocalizable(std::string_view inStr) {
    // Arabic rules a text out even when Latin letters stand beside it.
    if (inStr.empty() || IsArabic(inStr)) return false;
    const std::u32string text = VelkStandardArabic::DecodeUtf8(inStr);
    return std::any_of(text.begin(), text.end(), LowersToLatinLetter);
}

std::string ToArabic(std::string_view inStr) { return VelkStandardArabic::UTILES::ToArabic(inStr); }

std::string ToHindi(std::string_view inStr) { return fixHindiGlyph(inStr); }

std::string fixHindiGlyph(std::string_view originalText) {
    if (originalText.empty()) return std::string();
    std::u32string text = VelkStandardArabic::DecodeUtf8(originalText);
    // Spaces never move, so swapping inside the whole text equals swapping in each word.
    for (size_t i = 1; i < text.size(); ++i) {
        // Going forward moves each sign back by one place only; going backward would meet the
        // moved sign again and carry it to the start of the word.
        if (text[i] == kVowelSignI && text[i - 1] != U' ') std::swap(text[i - 1], text[i]);
    }
    return VelkStandardArabic::EncodeUtf8(text);
}

std::string FlipWords(std::string_view inStr) {
    const std::u32string text = VelkStandardArabic::DecodeUtf8(inStr);
    size_t first = 0, last = text.size();
    while (first < last && IsWhiteSpace(text[first])) ++first;
    while (last > first && IsWhiteSpace(text[last - 1])) --last;
    // Only U+0020 separates parts; a tab or no-break space inside the text stays within its part.
    std::vector<std::u32string_view> parts =
        SplitAtSpaces(std::u32string_view(text).substr(first, last - first));
    std::u32string flipped;
    flipped.reserve(last - first);
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        // One space between parts keeps empty parts visible, so the result is exactly as long as
        // the trimmed text.
        if (part != parts.rbegin()) flipped.push_back(U' ');
        flipped.append(*part);
    }
    return VelkStandardArabic::EncodeUtf8(flipped);
}

}  // namespace VelkStandardExt::UTILES
