// Writes the benchmarks' made-up Arabic words, one a line: the input of the whole-process
// comparison of `arabize` with ICU (bench/arabize-vs-icu.sh).
//   sample_words [COUNT]   (default 200000)
#include "lib/arabic/sample_words.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200'000;
    if (count <= 0) {
        std::cerr << "usage: sample_words [COUNT]\n";
        return 2;
    }
    std::ios::sync_with_stdio(false);
    for (const std::string& word : VelkStandardArabic::SampleWords(static_cast<size_t>(count)))
        std::cout << word << '\n';
    return std::cout.good() ? 0 : 1;
}
