// Unicode simple case folding, generated from the Unicode data files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace records {

struct CaseFoldingPair {
    char32_t code;
    char32_t folded;
};

// Sorted by code; code points not listed fold to themselves.
extern const CaseFoldingPair kCaseFolding[];
extern const std::size_t kCaseFoldingCount;

}  // namespace records
