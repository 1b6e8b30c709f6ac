// Shaping for bulk callers: the text Convert gives, without the pieces or the cache.
#include <cstring>

#include "lib/arabic/char_set_control.h"
#include "lib/arabic/utf8.h"

namespace VelkStandardArabic {
namespace {

// One piece of a plain word: its row, where its characters start (counted in characters,
// every one two bytes), how many it covers and whether it joins the letter before it.
struct PlainPiece {
    uint8_t row;
    uint8_t size;
    bool joinsBefore;
    uint32_t at;
};

// The storage one thread reuses from call to call.
struct Scratch {
    std::u32string decoded;
    PieceList pieces;
    std::vector<uint8_t> rows;
    std::vector<PlainPiece> plain;
};

// A piece never shows more characters than it stands for, so four bytes per input character
// bound the line's UTF-8.
void AppendLine(std::u32string_view line, const PieceList& pieces, std::string& out) {
    const size_t start = out.size();
    out.resize(start + line.size() * 4);
    char* at = out.data() + start;
    pieces.ForEachInOrder([&](const Piece& piece) {
        if (piece.ch != 0) {
            at += EncodeUtf8Char(piece.ch, at);
        } else {
            for (char32_t c : line.substr(piece.strPos, piece.orginalSize))
                at += EncodeUtf8Char(c, at);
        }
    });
    out.resize(static_cast<size_t>(at - out.data()));
}

constexpr char32_t kLam = 0x0644, kAlef = 0x0627, kHeh = 0x0647;

// The usual word: Arabic letters and marks whose row is plain to see, with lam-alef, straight
// from the UTF-8. Each position's row is the one the matcher would find; every letter then
// takes the form its neighbours call for and the text is reversed piece by piece, exactly as
// the general path does. Any other text (a neutral, a character outside the table, a line
// break, the word of God, damaged UTF-8) returns false and takes that path.
bool AppendPlainWord(const CharSetControl& engine, std::string_view text, Scratch& scratch,
                     std::string& out) {
    const size_t count = text.size() / 2;
    if (count == 0 || text.size() % 2 != 0) return false;
    // Every character must come from the Arabic page (U+0600 to U+06FF, two bytes of UTF-8);
    // past the end, or where that is not so, this gives 0.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    auto charAt = [bytes, count](size_t i) -> char16_t {
        if (i >= count) return 0;
        const unsigned lead = bytes[2 * i], next = bytes[2 * i + 1];
        if (lead - 0xD8u > 3u || (next & 0xC0u) != 0x80u) return 0;
        return static_cast<char16_t>(((lead & 0x1Fu) << 6) | (next & 0x3Fu));
    };
    if (scratch.plain.size() < count) scratch.plain.resize(count);
    PlainPiece* pieces = scratch.plain.data();
    size_t used = 0;
    bool anyLetter = false;
    bool prevJoins = false;
    // Forward: each position's row, and whether a letter joins the one before it.
    for (size_t k = 0; k < count;) {
        const char16_t c = charAt(k);
        if (c == 0) return false;
        uint8_t row = engine.PlainRow(c);
        if (row == CharSetControl::kNoPlainRow) {
            if (c == kLam) {
                row = engine.LamRow(charAt(k + 1));
            } else if (c == kAlef &&
                       !(charAt(k + 1) == kLam && charAt(k + 2) == kLam && charAt(k + 3) == kHeh)) {
                row = engine.AlefRow();
            } else {
                return false;
            }
            if (row == CharSetControl::kNoPlainRow) return false;
        }
        const CharSetControl::PlainGlyph& glyph = engine.Glyph(row);
        const size_t size = glyph.size;
        if (k + size > count) return false;
        PlainPiece& piece = pieces[used++];
        piece.row = row;
        piece.size = static_cast<uint8_t>(size);
        piece.at = static_cast<uint32_t>(k);
        piece.joinsBefore = false;
        if (!glyph.mark) {  // a mark is transparent to joining and shows itself
            anyLetter = true;
            piece.joinsBefore = glyph.joinsBefore && prevJoins;
            prevJoins = glyph.joinsAfter;
        }
        k += size;
    }
    if (!anyLetter) return false;
    // Backward, which is the visual order: each letter's form from its neighbours, written out.
    // A form takes at most four bytes for the two of its character. `out` still holds the last
    // word, so only the part beyond it is cleared.
    out.resize(text.size() * 2);
    char* at = out.data();
    bool nextJoinsBefore = false;
    for (size_t i = used; i-- > 0;) {
        const PlainPiece& piece = pieces[i];
        const CharSetControl::PlainGlyph& glyph = engine.Glyph(piece.row);
        size_t length = 0;
        size_t form = 0;
        if (!glyph.mark) {
            form = (piece.joinsBefore ? 1 : 0) | (glyph.joinsAfter && nextJoinsBefore ? 2 : 0);
            length = glyph.lengths[form];
            nextJoinsBefore = glyph.joinsBefore;
        }
        if (length != 0) {
            std::memcpy(at, glyph.forms[form], 4);
            at += length;
        } else {
            std::memcpy(at, text.data() + 2 * piece.at, 2 * static_cast<size_t>(piece.size));
            at += 2 * static_cast<size_t>(piece.size);
        }
    }
    out.resize(static_cast<size_t>(at - out.data()));
    return true;
}

}  // namespace

void CharSetControl::Shape(std::string_view text, std::string& out) const {
    thread_local Scratch scratch;
    if (AppendPlainWord(*this, text, scratch, out)) return;
    out.clear();
    DecodeUtf8(text, scratch.decoded);
    const std::u32string_view all = scratch.decoded;
    size_t start = 0;
    while (true) {
        const size_t end = all.find(nlChar, start);
        const std::u32string_view line = all.substr(start, end - start);
        scratch.pieces.Clear();
        ParseLine(line, scratch.pieces, scratch.rows);
        AppendLine(line, scratch.pieces, out);
        if (end == std::u32string_view::npos) break;
        out += '\n';
        start = end + 1;
    }
}

}  // namespace VelkStandardArabic
