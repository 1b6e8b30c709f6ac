/*
 * Finds the table row that matches at every position of one line and answers questions about
 * neighbours from that stored result. The constructor fills rowAt_ once; later queries read it and
 * step by charSize, so a key of several characters is passed as a whole. Rows are tried in table
 * order, which decides between keys that start alike.
 */
#include "lib/arabic/char_matcher.h"

namespace VelkStandardArabic {
namespace {

constexpr size_t kWordOfGodRow = 0;

}  // namespace

CharMatcher::CharMatcher(const CharSetControl& engine, std::u32string_view line,
                         std::vector<uint8_t>& rows)
    : engine_(engine), table_(engine.mCharSet()), line_(line), rowAt_(rows) {
    rowAt_.assign(line.size(), kNoRow);
    for (size_t p = line.size(); p-- > 0;) rowAt_[p] = FindRow(p);
}

bool CharMatcher::dStrCmp(const ArCharSet& entry, size_t p) const {
    return p + entry.sChar.size() <= line_.size() &&
           line_.compare(p, entry.sChar.size(), entry.sChar) == 0;
}

bool CharMatcher::dStrNext(size_t p) const {
    // The key is four characters long, so p + 4 is the first character after it. At the end of the
    // line there is no row and the ligature is allowed; before a meem, which joins on the right,
    // it is refused.
    const ArCharSet* after = GetChar(p + 4);
    return after == nullptr || !Has(after->Direction, CharLinkAndDirection::RightLinked);
}

uint8_t CharMatcher::FindRow(size_t p) const {
    for (uint16_t row : engine_.RowsStartingWith(line_[p])) {
        const ArCharSet& entry = table_[row];
        // The index guarantees the first character; longer keys compare the rest.
        if (entry.charSize > 1 && !dStrCmp(entry, p)) continue;
        if (row == kWordOfGodRow && !dStrNext(p)) continue;
        // Rows are kept in one byte with 0xFF meaning none, so row numbers must stay below 255.
        return static_cast<uint8_t>(row);
    }
    return kNoRow;
}

bool CharMatcher::CheckFirstChar(size_t from, const ArCharSet*& entry, size_t& pos) const {
    for (size_t p = from; p < rowAt_.size(); ++p) {
        if (rowAt_[p] != kNoRow) {
            entry = &table_[rowAt_[p]];
            pos = p;
            return true;
        }
    }
    return false;
}

CharLinkAndDirection CharMatcher::CheckNextChar(size_t p, CharLinkAndDirection ignore) const {
    while (const ArCharSet* entry = GetChar(p)) {
        // With WidthLess as `ignore`, a vowel mark between two letters is stepped over and the
        // second letter's class is returned.
        if (!HasAll(entry->Direction, ignore)) return entry->Direction;
        p += static_cast<size_t>(entry->charSize);
    }
    return CharLinkAndDirection::NotLinkable;
}

size_t CharMatcher::ChecknoDirectionLen(size_t p) const {
    size_t length = 0;
    while (const ArCharSet* entry = GetChar(p + length)) {
        if (!entry->IsNeutral()) break;
        length += static_cast<size_t>(entry->charSize);
    }
    return length;
}

bool CharMatcher::englishOnly() const {
    const ArCharSet* entry = nullptr;
    size_t pos = 0;
    for (size_t from = 0; CheckFirstChar(from, entry, pos);) {
        if (entry->IsLetter()) return false;
        from = pos + static_cast<size_t>(entry->charSize);
    }
    return true;
}

}  // namespace VelkStandardArabic
