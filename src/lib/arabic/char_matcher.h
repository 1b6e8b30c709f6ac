// Matching of table rows against one line: which row stands at a position, where the next one
// starts, and what follows. The row at every position is found once, through the
// first-character index, when the matcher is made; every question after that reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "lib/arabic/char_set_control.h"

namespace VelkStandardArabic {

class CharMatcher {
  public:
    CharMatcher(const CharSetControl& engine, std::u32string_view line)
        : CharMatcher(engine, line, own_) {}
    // The same with the row of every position kept in `rows`, whose storage is reused.
    CharMatcher(const CharSetControl& engine, std::u32string_view line, std::vector<uint8_t>& rows);
    CharMatcher(const CharMatcher&) = delete;
    CharMatcher& operator=(const CharMatcher&) = delete;

    // The first row in table order that matches at `p`, or nullptr.
    const ArCharSet* GetChar(size_t p) const {
        return p < rowAt_.size() && rowAt_[p] != kNoRow ? &table_[rowAt_[p]] : nullptr;
    }
    // The earliest position >= `from` where any row matches, with that row.
    bool CheckFirstChar(size_t from, const ArCharSet*& entry, size_t& pos) const;
    // The class of the row at `p`, stepping over rows holding every bit of `ignore`;
    // NotLinkable at the end of the line or before a character outside the table.
    CharLinkAndDirection CheckNextChar(size_t p, CharLinkAndDirection ignore) const;
    // Length of the run of neutral rows starting at `p`.
    size_t ChecknoDirectionLen(size_t p) const;
    // True when the line holds no letter of the table (only marks, neutrals or other text).
    bool englishOnly() const;

  private:
    static constexpr uint8_t kNoRow = 0xFF;

    bool dStrCmp(const ArCharSet& entry, size_t p) const;
    // The extra condition of the word of God: one ligature only where the row after it does
    // not join on the right.
    bool dStrNext(size_t p) const;
    uint8_t FindRow(size_t p) const;

    const CharSetControl& engine_;
    const std::vector<ArCharSet>& table_;
    std::u32string_view line_;
    std::vector<uint8_t> own_;
    std::vector<uint8_t>& rowAt_;  // filled from the end, so p + 4 is known when p is matched
};

}  // namespace VelkStandardArabic
