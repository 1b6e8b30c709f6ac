// Test-only: the line conversion written the plain way, every lookup a search of the whole
// table over the rest of the line and every insert a vector insert. Slow (table size times
// the square of the line length) but easy to check by reading; the engine must give the same
// pieces for every input.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/arabic/char_set_control.h"

namespace VelkStandardArabic::testing {

// `str` can be shorter than `orginalSize`, since a row covering two characters shows a single
// form. `strPos` counts within the line until ReferenceConvert shifts it to the whole text.
struct RefPiece {
    std::u32string str;
    bool leftToRight = false;
    int orginalSize = 0;
    int strPos = 0;
};

// Holds a reference to the table and a view of the line, so both must outlive it. Row order
// matters: where several rows match at one position, the first wins.
class ReferenceLine {
  public:
    ReferenceLine(const std::vector<ArCharSet>& table, std::u32string_view s) : t_(table), s_(s) {}

    // Reads the line in input order but builds `out` in display order: right-to-left pieces enter
    // at the front, left-to-right ones behind the pieces already counted in `runCount`. `c` is the
    // first character not yet placed, `p` the start of the next match.
    std::vector<RefPiece> parsingSegments() {
        using F = CharLinkAndDirection;
        std::vector<RefPiece> out;
        // An empty line has no match either, so it still yields one piece, of size 0.
        if (englishOnly()) return {{std::u32string(s_), true, int(s_.size()), 0}};
        size_t c = 0, runCount = 0, p = 0;
        bool prevJoins = false, arabicContext = false;
        const ArCharSet* e = nullptr;
        auto insertAt = [&](size_t k, RefPiece piece) {
            assert(k <= out.size());
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(k), std::move(piece));
        };
        auto ltrPiece = [&](size_t from, size_t to) {
            return RefPiece{std::u32string(s_.substr(from, to - from)), true, int(to - from),
                            int(from)};
        };
        while (c <= s_.size() && CheckFirstChar(c, e, p)) {
            const size_t gap = p - c;
            // Characters outside the table break a join: a letter after a gap is shaped as if
            // nothing stood before it.
            const bool joinState = gap == 0 ? prevJoins : false;
            const bool neutral = Has(e->Direction, F::noDirection);
            const bool mark = !neutral && Has(e->Direction, F::WidthLess);
            const F ignore = neutral ? (F::WidthLess | F::noDirection) : F::WidthLess;
            const F next = CheckNextChar(p + e->charSize, ignore);
            char32_t form = 0;
            if (!neutral && !mark) {
                const bool r = Has(e->Direction, F::RightLinked) && joinState;
                const bool l = Has(e->Direction, F::LeftLinked) && Has(next, F::RightLinked);
                // Three letters in a row that link on both sides take lChar, rlChar and rChar.
                form = r && l ? e->rlChar : r ? e->rChar : l ? e->lChar : e->nChar;
            }
            if (gap > 0) {
                insertAt(arabicContext ? 0 : runCount, ltrPiece(c, p));
                runCount += 1;
                arabicContext = false;
                c = p;
            } else {
                runCount = 0;
            }
            // A neutral turns the context on only when a right-linking character follows;
            // otherwise it keeps the context it found.
            if (!neutral || Has(next, F::RightLinked)) arabicContext = true;
            if (neutral) {
                const size_t n = ChecknoDirectionLen(p);
                int h = -1;
                size_t q = p, count = 0;
                const ArCharSet* last = nullptr;
                while (q < p + n) {
                    const ArCharSet* ch = GetChar(q);
                    last = ch;
                    RefPiece piece;
                    piece.str =
                        arabicContext && ch->nChar != 0 ? std::u32string(1, ch->nChar) : ch->sChar;
                    piece.leftToRight = !arabicContext || Has(ch->Direction, F::numbers);
                    piece.orginalSize = ch->charSize;
                    piece.strPos = int(q);
                    // With `runCount` 0, the digits 1 and 2 enter at 0 and 1 and still read 12. A
                    // right-to-left piece resets `h`, so the next number starts a new group.
                    if (piece.leftToRight) {
                        ++h;
                        insertAt(runCount + size_t(h), std::move(piece));
                    } else {
                        h = -1;
                        insertAt(0, std::move(piece));
                    }
                    q += ch->charSize;
                    ++count;
                }
                // Keeps later text behind the neutrals: after "ab" (count 1) and one neutral the
                // count is 2, so a following "cd" enters at 2.
                if (runCount != 0) runCount += count;
                c = p + n;
                prevJoins = Has(last->Direction, F::LeftLinked);
            } else {
                RefPiece piece{mark ? e->sChar : std::u32string(1, form), false, e->charSize,
                               int(p)};
                insertAt(0, std::move(piece));
                c = p + e->charSize;
                // A mark hands on the join state it met, so the letters on either side of it still
                // connect.
                prevJoins = mark ? joinState : Has(e->Direction, F::LeftLinked);
            }
        }
        if (out.empty()) return {ltrPiece(0, s_.size())};
        if (c < s_.size()) insertAt(arabicContext ? 0 : runCount, ltrPiece(c, s_.size()));
        return out;
    }

  private:
    bool dStrCmp(const ArCharSet& e, size_t p) const {
        return p + e.sChar.size() <= s_.size() && s_.compare(p, e.sChar.size(), e.sChar) == 0;
    }
    // Row 0 counts only when no right-linking character follows its four. GetChar may test row 0
    // again, but each time four characters further on, so the recursion stops at the end of the
    // line.
    bool dStrNext(size_t p) {
        const ArCharSet* after = GetChar(p + 4);
        return after == nullptr || !Has(after->Direction, CharLinkAndDirection::RightLinked);
    }
    bool Matches(size_t row, size_t p) { return dStrCmp(t_[row], p) && (row != 0 || dStrNext(p)); }
    const ArCharSet* GetChar(size_t p) {
        for (size_t row = 0; row < t_.size(); ++row) {
            if (Matches(row, p)) return &t_[row];
        }
        return nullptr;
    }
    std::optional<size_t> dStrpos(size_t row, size_t from) {
        for (size_t q = s_.find(t_[row].sChar, from); q != std::u32string_view::npos;
             q = s_.find(t_[row].sChar, q + 1)) {
            // A rejected occurrence of row 0 doesn't end the search; it resumes one character
            // later.
            if (row != 0 || dStrNext(q)) return q;
        }
        return std::nullopt;
    }
    bool CheckFirstChar(size_t from, const ArCharSet*& e, size_t& pos) {
        std::optional<size_t> best;
        for (size_t row = 0; row < t_.size(); ++row) {
            const std::optional<size_t> q = dStrpos(row, from);
            // The strict comparison leaves a tie to the earlier row, the same choice GetChar
            // makes. The neutral branch relies on this: its first GetChar(p) finds the row already
            // in `e`, so `last` is set.
            if (q && (!best || *q < *best)) {
                best = q;
                e = &t_[row];
            }
        }
        if (best) pos = *best;
        return best.has_value();
    }
    CharLinkAndDirection CheckNextChar(size_t p, CharLinkAndDirection ignore) {
        for (const ArCharSet* e = GetChar(p); e != nullptr; e = GetChar(p)) {
            if (!HasAll(e->Direction, ignore)) return e->Direction;
            p += e->charSize;
        }
        // The end of the line and a character outside the table both count as not linkable, so the
        // letter before them doesn't join forward.
        return CharLinkAndDirection::NotLinkable;
    }
    size_t ChecknoDirectionLen(size_t p) {
        size_t n = 0;
        for (const ArCharSet* e = GetChar(p);
             e && Has(e->Direction, CharLinkAndDirection::noDirection); e = GetChar(p + n)) {
            n += e->charSize;
        }
        return n;
    }
    bool englishOnly() {
        const ArCharSet* e = nullptr;
        size_t pos = 0;
        // Marks and neutrals alone don't make a line Arabic; the first other row found does.
        for (size_t from = 0; CheckFirstChar(from, e, pos); from = pos + e->charSize) {
            if (!Has(e->Direction, CharLinkAndDirection::WidthLess) &&
                !Has(e->Direction, CharLinkAndDirection::noDirection)) {
                return false;
            }
        }
        return true;
    }

    const std::vector<ArCharSet>& t_;
    std::u32string_view s_;
};

// Whole texts: lines split at U+000A, separators as pieces of their own.
inline std::vector<RefPiece> ReferenceConvert(const std::vector<ArCharSet>& table,
                                              std::u32string_view text) {
    std::vector<RefPiece> out;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(U'\n', start);
        // Without a further separator `end - start` is huge, and substr cuts it to the rest of the
        // text.
        const std::u32string_view line = text.substr(start, end - start);
        // The pieces own their strings, so they outlive the temporary ReferenceLine.
        for (RefPiece& piece : ReferenceLine(table, line).parsingSegments()) {
            piece.strPos += int(start);
            out.push_back(std::move(piece));
        }
        if (end == std::u32string_view::npos) return out;
        // `end` already counts from the start of the text and needs no shift. A text ending in a
        // separator gives one more, empty line.
        out.push_back({U"\n", false, 1, int(end)});
        start = end + 1;
    }
}

}  // namespace VelkStandardArabic::testing
