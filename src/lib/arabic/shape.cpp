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

}  // namespace

void CharSetControl::Shape(std::string_view text, std::string& out) const {
    thread_local Scratch scratch;
    DecodeUtf8(text, scratch.decoded);
    const std::u32string_view all = scratch.decoded;
    out.clear();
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
