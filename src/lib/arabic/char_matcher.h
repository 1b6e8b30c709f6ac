// Matching of table rows against one line: which row stands at a position, where the next one
// starts, and what follows. Rows are found through the first-character index, so each call
// costs the number of rows sharing that first character, not the table size.
#pragma once

#include <cstddef>
#include <string_view>

#include "lib/arabic/char_set_control.h"

namespace VelkStandardArabic {

class CharMatcher {
public:
    CharMatcher(const CharSetControl& engine, std::u32string_view line)
        : engine_(engine), table_(engine.mCharSet()), line_(line) {}

    // The first row in table order that matches at `p`, or nullptr.
    const ArCharSet* GetChar(size_t p);
    // The earliest position >= `from` where any row matches, with that row.
    bool CheckFirstChar(size_t from, const ArCharSet*& entry, size_t& pos);
    // The class of the row at `p`, stepping over rows holding every bit of `ignore`;
    // NotLinkable at the end of the line or before a character outside the table.
    CharLinkAndDirection CheckNextChar(size_t p, CharLinkAndDirection ignore);
    // Length of the run of neutral rows starting at `p`.
    size_t ChecknoDirectionLen(size_t p);
    // True when the line holds no letter of the table (only marks, neutrals or other text).
    bool englishOnly();

private:
    bool dStrCmp(const ArCharSet& entry, size_t p) const;
    // The extra condition of the word of God: it is one ligature only where no letter that
    // joins on the right follows it.
    bool dStrNext(size_t p);

    const CharSetControl& engine_;
    const std::vector<ArCharSet>& table_;
    std::u32string_view line_;
    // A run of the word written several times over shares one answer; remembered so that
    // such a run is walked once.
    struct {
        size_t first = 1, last = 0;
        bool allowed = false;
    } wordRun_;
};

}  // namespace VelkStandardArabic
