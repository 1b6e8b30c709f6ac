// Distinct made-up Arabic words, the same on every run: letters of the basic alphabet (so
// lam-alef and every joining class occur), with an occasional mark. For tests and benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace VelkStandardArabic {

inline std::vector<std::string> SampleWords(size_t count) {
    static const char32_t kLetters[] = {
        0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627, 0x0628, 0x0629, 0x062A,
        0x062B, 0x062C, 0x062D, 0x062E, 0x062F, 0x0630, 0x0631, 0x0632, 0x0633, 0x0634,
        0x0635, 0x0636, 0x0637, 0x0638, 0x0639, 0x063A, 0x0641, 0x0642, 0x0643, 0x0644,
        0x0644, 0x0644, 0x0645, 0x0646, 0x0647, 0x0648, 0x0649, 0x064A, 0x0627, 0x0627};
    static const char32_t kMarks[] = {0x064B, 0x064E, 0x064F, 0x0650, 0x0651, 0x0652};
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state](std::uint64_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % bound;
    };
    auto append = [](std::string& out, char32_t c) {  // two-byte UTF-8 covers these letters
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    };
    std::vector<std::string> words;
    std::unordered_set<std::string> seen;
    words.reserve(count);
    while (words.size() < count) {
        std::string word;
        const size_t length = 2 + next(9);
        for (size_t i = 0; i < length; ++i) {
            append(word, kLetters[next(std::size(kLetters))]);
            if (next(8) == 0) append(word, kMarks[next(std::size(kMarks))]);
        }
        if (seen.insert(word).second) words.push_back(std::move(word));
    }
    return words;
}

}  // namespace VelkStandardArabic
