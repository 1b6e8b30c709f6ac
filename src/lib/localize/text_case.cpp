/*
 * Changes the case of UTF-8 text and trims white space from its ends, using fixed code point
 * ranges instead of a locale. ToUpperText and ToLowerText hand Upper or Lower to MapLetters, which
 * walks the bytes: ASCII goes straight to the map, while longer sequences go through DecodeShort,
 * the map and Encode. Each mapped letter takes as many bytes as before, so a result is as long as
 * its input. ToTitleText splits the text at ASCII white space and builds each word from those two
 * functions.
 */
#include "lib/localize/text_case.h"

#include <cstdint>

namespace VelkStandardExt::Localize {
namespace {

bool IsAsciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// U+00A0 is tested as its two bytes together, since a lone 0xA0 byte can be the tail of another
// character, such as à (C3 A0).
bool StartsWithNbsp(std::string_view text) { return text.starts_with("\xC2\xA0"); }

bool EndsWithNbsp(std::string_view text) { return text.ends_with("\xC2\xA0"); }

// Decodes one code point of two or three bytes; returns its length, or 0 when the bytes
// are not such a code point (then the caller copies one byte as is).
int DecodeShort(std::string_view text, std::size_t at, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[at]);
    const auto cont = [&](std::size_t i) {
        return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    };
    // A first byte of 0xC0 or 0xC1 could only spell an ASCII character in two bytes, which UTF-8
    // forbids, so the lead must be at least 0xC2. For é, C3 A9 gives (3 << 6) | 0x29 = 0xE9.
    if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2 && cont(at + 1)) {
        cp = (char32_t(b0 & 0x1F) << 6) | (static_cast<unsigned char>(text[at + 1]) & 0x3F);
        return 2;
    }
    if ((b0 & 0xF0) == 0xE0 && cont(at + 1) && cont(at + 2)) {
        cp = (char32_t(b0 & 0x0F) << 12) |
             (char32_t(static_cast<unsigned char>(text[at + 1]) & 0x3F) << 6) |
             (static_cast<unsigned char>(text[at + 2]) & 0x3F);
        // Values below 0x800 would be overlong and 0xD800 to 0xDFFF are surrogates; both return 0,
        // as do four-byte leads and stray continuation bytes below.
        return cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF) ? 3 : 0;
    }
    return 0;
}

// Needs a code point from 0x80 to 0xFFFF: a smaller one would come out as an invalid two-byte
// form, which is why MapLetters writes ASCII itself.
void Encode(char32_t cp, std::string& out) {
    if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
        return;
    }
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

char32_t UpperOf(char32_t cp) {
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;  // Latin-1
    if (cp == 0xFF) return 0x178;
    if (cp >= 0x100 && cp <= 0x17F && cp != 0x131 && cp != 0x138 && cp != 0x149 && cp != 0x17F) {
        // Latin Extended-A pairs upper/lower on even/odd code points, except one run.
        const bool oddRun = cp >= 0x139 && cp <= 0x148;
        // In these two runs the capitals are odd: 0x13A gives 0x139, whereas outside them 0x101
        // gives 0x100.
        const bool oddRun2 = cp >= 0x179 && cp <= 0x17E;
        if (oddRun || oddRun2) return cp % 2 == 0 ? cp - 1 : cp;
        return cp % 2 == 1 ? cp - 1 : cp;
    }
    if (cp >= 0x3B1 && cp <= 0x3C9 && cp != 0x3C2) return cp - 0x20;  // Greek
    if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;                 // Cyrillic
    if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;
    return cp;
}

char32_t LowerOf(char32_t cp) {
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;  // Latin-1
    if (cp == 0x178) return 0xFF;
    if (cp >= 0x100 && cp <= 0x17F && UpperOf(cp) == cp) {
        const char32_t lower = cp + 1;
        // Confirms the pair by mapping back: 0x139 gives 0x13A, but 0x130 stays, since UpperOf
        // leaves 0x131 alone.
        if (lower <= 0x17F && UpperOf(lower) == cp) return lower;
        return cp;
    }
    if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 0x20;  // Greek
    if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;                 // Cyrillic
    if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;
    return cp;
}

// Maps every letter the helpers know; other code points and damaged bytes pass through.
template <class Map>
std::string MapLetters(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        // The cast matters where char is signed, as bytes from 0x80 up would be negative there and
        // pass for ASCII.
        if (static_cast<unsigned char>(c) < 0x80) {
            out += static_cast<char>(map(static_cast<char32_t>(c)));
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int length = DecodeShort(text, i, cp);
        if (length == 0) {
            out += c;
            ++i;
            continue;
        }
        Encode(map(cp), out);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

char32_t Upper(char32_t cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 'a' + 'A';
    return cp < 0x80 ? cp : UpperOf(cp);
}

char32_t Lower(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp - 'A' + 'a';
    return cp < 0x80 ? cp : LowerOf(cp);
}

bool IsWordBreak(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string_view TrimWhiteSpace(std::string_view text) {
    // Looping handles mixed runs, such as a space, U+00A0 and a tab. The result is a view into the
    // caller's buffer, which must outlive it.
    for (;;) {
        if (!text.empty() && IsAsciiSpace(static_cast<unsigned char>(text.front()))) {
            text.remove_prefix(1);
        } else if (StartsWithNbsp(text)) {
            text.remove_prefix(2);
        } else {
            break;
        }
    }
    for (;;) {
        if (!text.empty() && IsAsciiSpace(static_cast<unsigned char>(text.back()))) {
            text.remove_suffix(1);
        } else if (EndsWithNbsp(text)) {
            text.remove_suffix(2);
        } else {
            break;
        }
    }
    return text;
}

std::string ToUpperText(std::string_view text) { return MapLetters(text, Upper); }

std::string ToLowerText(std::string_view text) { return MapLetters(text, Lower); }

std::string ToTitleText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (IsWordBreak(text[i])) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !IsWordBreak(text[end])) ++end;
        const std::string_view word = text.substr(i, end - i);
        const std::string upper = ToUpperText(word);
        // NASA equals its upper form and differs from its lower one, so it is kept; 123 equals
        // both and goes through the other branch unchanged.
        if (upper == word && ToLowerText(word) != word) {
            out += word;
        } else {
            const std::string lower = ToLowerText(word);
            std::size_t first = 0;  // the first code point, whatever its length
            // Takes one byte unconditionally, then its continuation bytes: for élan, first ends at
            // 2 and é is upper-cased whole.
            while (first < lower.size() &&
                   (first == 0 || (static_cast<unsigned char>(lower[first]) & 0xC0) == 0x80))
                ++first;
            out += ToUpperText(std::string_view(lower).substr(0, first));
            out += std::string_view(lower).substr(first);
        }
        i = end;
    }
    return out;
}

}  // namespace VelkStandardExt::Localize
