/*
 * Hands out the next free number for each new text and, for dates, stores the parsed value under
 * the same number, so that most work on dates needs no text.
 */
#include "records/text_ids.h"

#include "records/epoch_text.h"

int TextIds::Id(std::string_view text) {
    if (auto it = ids_.find(text); it != ids_.end()) return it->second;
    int id = static_cast<int>(texts_.size());
    texts_.emplace_back(text);
    ids_.emplace(texts_.back(), id);
    return id;
}

namespace {

// Up to 18 significant digits fit a signed 64-bit number.
constexpr std::size_t kMaxDigits = 18;

// Plain digits never give a negative value, so -1 is free to mark texts that must be compared as
// text.
std::int64_t NumberOf(std::string_view text) {
    if (!IsDigitsOnly(text)) return -1;
    while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
    if (text.size() > kMaxDigits) return -1;
    std::int64_t value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

}  // namespace

int DateIds::Id(std::string_view text) {
    int id = texts_.Id(text);
    // A new id equals the old count, so exactly one value is added per new text.
    if (static_cast<std::size_t>(id) == values_.size()) values_.push_back(NumberOf(text));
    return id;
}

int DateIds::Compare(int a, int b) const {
    if (a == b) return 0;
    std::int64_t x = values_[static_cast<std::size_t>(a)];
    std::int64_t y = values_[static_cast<std::size_t>(b)];
    if (x != kNotANumber && y != kNotANumber) return x < y ? -1 : (x > y ? 1 : 0);
    return CompareEpochText(Text(a), Text(b));
}
