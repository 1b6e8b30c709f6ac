// One line, logical order to visual order. Letters and marks go to the front of the piece
// list, which reverses the line; Latin runs and the digits of a number go one behind another
// into the left-to-right group at the front (`runCount` pieces), so they keep reading order.
#include "lib/arabic/char_matcher.h"
#include "lib/arabic/char_set_control.h"

namespace VelkStandardArabic {
namespace {

using Flags = CharLinkAndDirection;

// The form of a letter from whether it joins on its right and on its left.
char32_t ChooseForm(const ArCharSet& letter, bool joinsRight, bool joinsLeft) {
    if (joinsRight && joinsLeft) return letter.rlChar;
    if (joinsRight) return letter.rChar;
    if (joinsLeft) return letter.lChar;
    return letter.nChar;
}

Piece RangePiece(size_t from, size_t to) {
    return {static_cast<uint32_t>(from), static_cast<uint32_t>(to - from), 0, true};
}

Piece CharPiece(size_t pos, const ArCharSet& entry, char32_t shown, bool leftToRight) {
    return {static_cast<uint32_t>(pos), static_cast<uint32_t>(entry.charSize), shown, leftToRight};
}

class LineConverter {
  public:
    LineConverter(const CharSetControl& engine, std::u32string_view line,
                  std::vector<uint8_t>& rows)
        : matcher_(engine, line, rows), line_(line) {}

    void Run(PieceList& pieces);

  private:
    void Step(const ArCharSet& entry, size_t p, PieceList& pieces);
    void EmitNeutralRun(size_t p, PieceList& pieces);
    void PutLeftToRight(const Piece& piece, PieceList& pieces) {
        if (arabicContext_) {
            pieces.PushFront(piece);
        } else {
            pieces.Insert(runCount_, piece);
        }
    }

    CharMatcher matcher_;
    std::u32string_view line_;
    size_t c_ = 0;
    bool prevJoins_ = false;
    bool arabicContext_ = false;
    size_t runCount_ = 0;
};

void LineConverter::Run(PieceList& pieces) {
    if (matcher_.englishOnly()) {
        pieces.PushFront(RangePiece(0, line_.size()));
        return;
    }
    const ArCharSet* entry = nullptr;
    size_t p = 0;
    while (c_ <= line_.size() && matcher_.CheckFirstChar(c_, entry, p)) Step(*entry, p, pieces);
    if (pieces.empty()) {
        pieces.PushFront(RangePiece(0, line_.size()));
    } else if (c_ < line_.size()) {
        PutLeftToRight(RangePiece(c_, line_.size()), pieces);
    }
}

void LineConverter::Step(const ArCharSet& entry, size_t p, PieceList& pieces) {
    const size_t gap = p - c_;
    // Characters outside the table break joining; marks are transparent to it.
    const bool joinState = gap == 0 && prevJoins_;
    const Flags ignore =
        entry.IsNeutral() ? Flags::WidthLess | Flags::noDirection : Flags::WidthLess;
    const Flags next = matcher_.CheckNextChar(p + static_cast<size_t>(entry.charSize), ignore);

    if (gap > 0) {
        PutLeftToRight(RangePiece(c_, p), pieces);
        ++runCount_;
        arabicContext_ = false;
        c_ = p;
    } else {
        runCount_ = 0;
    }
    if (!entry.IsNeutral() || Has(next, Flags::RightLinked)) arabicContext_ = true;

    if (entry.IsNeutral()) {
        EmitNeutralRun(p, pieces);
        prevJoins_ = false;  // no neutral joins on its left
        return;
    }
    if (entry.IsMark()) {
        Piece mark = RangePiece(p, p + static_cast<size_t>(entry.charSize));
        mark.leftToRight = false;
        pieces.PushFront(mark);
        prevJoins_ = joinState;
    } else {
        const bool joinsRight = Has(entry.Direction, Flags::RightLinked) && joinState;
        const bool joinsLeft =
            Has(entry.Direction, Flags::LeftLinked) && Has(next, Flags::RightLinked);
        pieces.PushFront(CharPiece(p, entry, ChooseForm(entry, joinsRight, joinsLeft), false));
        prevJoins_ = Has(entry.Direction, Flags::LeftLinked);
    }
    c_ = p + static_cast<size_t>(entry.charSize);
}

// A neutral run: digits, and everything outside Arabic context, keep their order in the
// left-to-right group; the rest goes to the front. In Arabic context a neutral with a
// substitute shows it.
void LineConverter::EmitNeutralRun(size_t p, PieceList& pieces) {
    const size_t length = matcher_.ChecknoDirectionLen(p);
    size_t count = 0;
    ptrdiff_t h = -1;
    for (size_t q = p; q < p + length; ++count) {
        const ArCharSet& entry = *matcher_.GetChar(q);
        const bool substitute = arabicContext_ && entry.nChar != 0;
        const bool leftToRight = !arabicContext_ || Has(entry.Direction, Flags::numbers);
        Piece piece = substitute ? CharPiece(q, entry, entry.nChar, leftToRight)
                                 : RangePiece(q, q + static_cast<size_t>(entry.charSize));
        piece.leftToRight = leftToRight;
        if (leftToRight) {
            ++h;
            pieces.Insert(runCount_ + static_cast<size_t>(h), piece);
        } else {
            h = -1;
            pieces.PushFront(piece);
        }
        q += static_cast<size_t>(entry.charSize);
    }
    if (runCount_ != 0) runCount_ += count;
    c_ = p + length;
}

}  // namespace

void CharSetControl::ParseLine(std::u32string_view line, PieceList& pieces,
                               std::vector<uint8_t>& rows) const {
    pieces.Reserve(line.size() + 1);
    LineConverter(*this, line, rows).Run(pieces);
}

void CharSetControl::parsingSegments(std::u32string_view line, CsRes& res, int offset) const {
    PieceList pieces;
    std::vector<uint8_t> rows;
    ParseLine(line, pieces, rows);
    AppendPieces(line, offset, pieces, res);
}

}  // namespace VelkStandardArabic
