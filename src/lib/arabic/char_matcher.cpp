#include "lib/arabic/char_matcher.h"

namespace VelkStandardArabic {
namespace {

constexpr size_t kWordOfGodRow = 0;

}  // namespace

bool CharMatcher::dStrCmp(const ArCharSet& entry, size_t p) const {
    return p + entry.sChar.size() <= line_.size() &&
           line_.compare(p, entry.sChar.size(), entry.sChar) == 0;
}

// Whether the row at p + 4 joins on the right. When the word itself follows, the answer is
// that of the following word (the word is not right-joining, a plain alef is), so the whole
// run of repeated words takes the answer of the row after its last word.
bool CharMatcher::dStrNext(size_t p) {
    if (p >= wordRun_.first && p <= wordRun_.last && (p - wordRun_.first) % 4 == 0) {
        return wordRun_.allowed;
    }
    const ArCharSet& word = table_[kWordOfGodRow];
    size_t last = p;
    while (dStrCmp(word, last + 4)) last += 4;
    const ArCharSet* after = GetChar(last + 4);  // not the word: no recursion
    const bool allowed = after == nullptr || !Has(after->Direction, CharLinkAndDirection::RightLinked);
    wordRun_ = {p, last, allowed};
    return allowed;
}

const ArCharSet* CharMatcher::GetChar(size_t p) {
    if (p >= line_.size()) return nullptr;
    for (uint16_t row : engine_.RowsStartingWith(line_[p])) {
        const ArCharSet& entry = table_[row];
        if (!dStrCmp(entry, p)) continue;
        if (row == kWordOfGodRow && !dStrNext(p)) continue;
        return &entry;
    }
    return nullptr;
}

bool CharMatcher::CheckFirstChar(size_t from, const ArCharSet*& entry, size_t& pos) {
    for (size_t p = from; p < line_.size(); ++p) {
        if (const ArCharSet* found = GetChar(p)) {
            entry = found;
            pos = p;
            return true;
        }
    }
    return false;
}

CharLinkAndDirection CharMatcher::CheckNextChar(size_t p, CharLinkAndDirection ignore) {
    while (const ArCharSet* entry = GetChar(p)) {
        if (!HasAll(entry->Direction, ignore)) return entry->Direction;
        p += static_cast<size_t>(entry->charSize);
    }
    return CharLinkAndDirection::NotLinkable;
}

size_t CharMatcher::ChecknoDirectionLen(size_t p) {
    size_t length = 0;
    while (const ArCharSet* entry = GetChar(p + length)) {
        if (!entry->IsNeutral()) break;
        length += static_cast<size_t>(entry->charSize);
    }
    return length;
}

bool CharMatcher::englishOnly() {
    const ArCharSet* entry = nullptr;
    size_t pos = 0;
    for (size_t from = 0; CheckFirstChar(from, entry, pos);) {
        if (entry->IsLetter()) return false;
        from = pos + static_cast<size_t>(entry->charSize);
    }
    return true;
}

}  // namespace VelkStandardArabic
