// Dates travel as decimal texts of epoch milliseconds. Texts of different lengths do not
// order like their numbers ("999" < "1000"), so they are compared as numbers when both are
// plain digits, and as texts otherwise.
#pragma once

#include <string_view>

inline bool IsDigitsOnly(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Negative, zero or positive as a orders before, with or after b.
inline int CompareEpochText(std::string_view a, std::string_view b) {
    if (IsDigitsOnly(a) && IsDigitsOnly(b)) {
        while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
        while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    }
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
