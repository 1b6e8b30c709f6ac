// Shaping for bulk callers: the text Convert gives, without the pieces or the cache.
#include "lib/arabic/char_set_control.h"
#include "lib/arabic/utf8.h"

namespace VelkStandardArabic {
namespace {

// The storage one thread reuses from call to call.
struct Scratch {
    std::u32string decoded;
    PieceList pieces;
    std::vector<uint8_t> rows;
    std::vector<Piece> shown;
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

using Flags = CharLinkAndDirection;

constexpr char32_t kLam = 0x0644, kAlef = 0x0627, kHeh = 0x0647;

// The code point of the Arabic-page character (U+0600 to U+06FF, two bytes of UTF-8) at `at`,
// or 0.
char32_t ArabicPageChar(std::string_view text, size_t at) {
    if (at + 1 >= text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto next = static_cast<unsigned char>(text[at + 1]);
    if (lead < 0xD8 || lead > 0xDB || (next & 0xC0) != 0x80) return 0;
    return static_cast<char32_t>(((lead & 0x1F) << 6) | (next & 0x3F));
}

// The usual word: Arabic letters and marks whose row is plain to see, with lam-alef, straight
// from the UTF-8. Each position's row is the one the matcher would find; every letter then
// takes the form its neighbours call for and the text is reversed piece by piece, exactly as
// the general path does. Any other text (a neutral, a character outside the table, a line
// break, the word of God, damaged UTF-8) returns false and takes that path.
bool AppendPlainWord(const CharSetControl& engine, std::string_view text,
                     std::vector<Piece>& pieces, std::vector<uint8_t>& rows, std::string& out) {
    const std::vector<ArCharSet>& table = engine.mCharSet();
    rows.clear();
    pieces.clear();
    bool anyLetter = false;
    bool prevJoins = false;
    // Forward: each position's row, and whether a letter joins the one before it. Positions
    // here count bytes: every character is two.
    for (size_t p = 0; p < text.size();) {
        const char32_t c = ArabicPageChar(text, p);
        if (c == 0) return false;
        uint8_t row = engine.PlainRow(c);
        if (row == CharSetControl::kNoPlainRow) {
            if (c == kLam) {
                row = engine.LamRow(ArabicPageChar(text, p + 2));
            } else if (c == kAlef && !(ArabicPageChar(text, p + 2) == kLam &&
                                       ArabicPageChar(text, p + 4) == kLam &&
                                       ArabicPageChar(text, p + 6) == kHeh)) {
                row = engine.AlefRow();
            } else {
                return false;
            }
            if (row == CharSetControl::kNoPlainRow) return false;
        }
        const ArCharSet& entry = table[row];
        const size_t bytes = 2 * static_cast<size_t>(entry.charSize);
        if (bytes == 4 && ArabicPageChar(text, p + 2) == 0) return false;
        Piece& piece = pieces.emplace_back();
        piece.strPos = static_cast<uint32_t>(p);
        piece.orginalSize = static_cast<uint32_t>(bytes);
        if (!entry.IsMark()) {  // a mark is transparent to joining and shows itself
            anyLetter = true;
            piece.leftToRight = Has(entry.Direction, Flags::RightLinked) && prevJoins;
            prevJoins = Has(entry.Direction, Flags::LeftLinked);
        }
        rows.push_back(row);
        p += bytes;
    }
    if (!anyLetter) return false;
    // Backward, which is the visual order: each letter's form from its neighbours, written out.
    // A form takes at most three bytes for the two of its character.
    const size_t start = out.size();
    out.resize(start + text.size() * 2);
    char* at = out.data() + start;
    Flags next = Flags::NotLinkable;
    for (size_t i = pieces.size(); i-- > 0;) {
        const ArCharSet& entry = table[rows[i]];
        const Piece& piece = pieces[i];
        char32_t shown = 0;
        if (!entry.IsMark()) {
            const bool joinsRight = piece.leftToRight;  // carried from the forward pass
            const bool joinsLeft =
                Has(entry.Direction, Flags::LeftLinked) && Has(next, Flags::RightLinked);
            static constexpr char32_t ArCharSet::*kForms[4] = {
                &ArCharSet::nChar, &ArCharSet::rChar, &ArCharSet::lChar, &ArCharSet::rlChar};
            shown = entry.*kForms[(joinsRight ? 1 : 0) | (joinsLeft ? 2 : 0)];
            next = entry.Direction;
        }
        if (shown != 0) {
            at += EncodeUtf8Char(shown, at);
        } else {
            for (size_t b = 0; b < piece.orginalSize; ++b) *at++ = text[piece.strPos + b];
        }
    }
    out.resize(static_cast<size_t>(at - out.data()));
    return true;
}

}  // namespace

void CharSetControl::Shape(std::string_view text, std::string& out) const {
    thread_local Scratch scratch;
    out.clear();
    if (AppendPlainWord(*this, text, scratch.shown, scratch.rows, out)) return;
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
