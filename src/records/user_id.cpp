/*
 * Folds and inspects user ids one code point at a time. Decode turns bytes into a code point or
 * reports length 0, FoldCodePoint looks up its folded form, and Encode writes it back as UTF-8.
 * Both walks over a text move on by a single byte after a failed decode, so one bad byte does not
 * hide what follows it.
 */
#include "records/user_id.h"

#include <algorithm>

#include "records/case_folding_table.h"

namespace records {
namespace {

// Decodes one code point at text[i]; returns its length, 0 when the bytes are not UTF-8.
std::size_t Decode(std::string_view text, std::size_t i, char32_t& code) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    std::size_t length = lead < 0x80         ? 1
                         : (lead >> 5) == 6  ? 2
                         : (lead >> 4) == 14 ? 3
                         : (lead >> 3) == 30 ? 4
                                             : 0;
    // A sequence cut off by the end of the text is refused here, before the loop below reads its
    // missing bytes.
    if (length == 0 || i + length > text.size()) return 0;
    if (length == 1) {
        code = lead;
        return 1;
    }
    // Keeps the payload bits of the lead byte: five for length 2 (0x7F >> 2 is 0x1F), four for
    // length 3, three for length 4.
    code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by length: the lowest code point that needs that many bytes. C0 AF would decode to
    // 0x2F, which is below 0x80, so this overlong form is refused, as are surrogates and values
    // past 0x10FFFF.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

void Encode(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsInvisibleControl(char32_t code) {
    return (code >= 0x200B && code <= 0x200F) ||  // zero-width space, joiners, marks
           (code >= 0x202A && code <= 0x202E) ||  // bidirectional embeddings and overrides
           (code >= 0x2060 && code <= 0x2064) ||  // word joiner, invisible operators
           (code >= 0x2066 && code <= 0x2069) ||  // bidirectional isolates
           code == 0x061C || code == 0x180E || code == 0xFEFF;
}

}  // namespace

// The binary search needs kCaseFolding in ascending order of `code`. A code point without an entry
// folds to itself.
char32_t FoldCodePoint(char32_t code) {
    const CaseFoldingPair* end = kCaseFolding + kCaseFoldingCount;
    const CaseFoldingPair* found = std::lower_bound(
        kCaseFolding, end, code, [](const CaseFoldingPair& p, char32_t c) { return p.code < c; });
    return found != end && found->code == code ? found->folded : code;
}

std::string FoldCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t code = 0;
        std::size_t length = Decode(utf8, i, code);
        if (length == 0) {
            out += utf8[i++];
            continue;
        }
        Encode(FoldCodePoint(code), out);
        i += length;
    }
    return out;
}

// Bytes that are not UTF-8 pass through folding unchanged, so they have to match exactly.
bool SameUserId(std::string_view a, std::string_view b) { return FoldCase(a) == FoldCase(b); }

bool HasInvisibleControls(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t code = 0;
        std::size_t length = Decode(utf8, i, code);
        if (length == 0) {
            ++i;
            continue;
        }
        if (IsInvisibleControl(code)) return true;
        i += length;
    }
    return false;
}

}  // namespace records
