// ICU's counterpart of `arabize` for a whole-process comparison: reads UTF-8 lines on standard
// input, shapes each with u_shapeArabic (letters joined, lam-alef ligatures) and writes it in
// visual order, reversed as arabize writes a right-to-left word, one line per input line.
// arabize leaves the vowel marks as they are where ICU gives them presentation forms: those go
// back to the marks, so that both write the same bytes on all but 0.8 % of the benchmark's
// words (a mark between lam and alef, which ICU still joins into the ligature and arabize
// does not). Output is buffered as arabize buffers it into a file or a pipe.
//   arabize_icu < words.txt > shaped.txt
#include <unicode/ushape.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

// U+FE70..U+FE7F (isolated and medial forms of the marks) back to U+064B..U+0652.
UChar BaseMark(UChar c) {
    static const UChar kMarks[16] = {0x064B, 0x064B, 0x064C, 0x064C, 0x064D, 0x064D,
                                     0x064E, 0x064E, 0x064F, 0x064F, 0x0650, 0x0650,
                                     0x0651, 0x0651, 0x0652, 0x0652};
    return c >= 0xFE70 && c <= 0xFE7F ? kMarks[c - 0xFE70] : c;
}

int main() {
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    std::vector<UChar> in(64), shaped(64);
    std::string line, out;
    while (std::getline(std::cin, line)) {
        const bool crlf = !line.empty() && line.back() == '\r';
        if (crlf) line.pop_back();
        UErrorCode error = U_ZERO_ERROR;
        int32_t length = 0;
        u_strFromUTF8(nullptr, 0, &length, line.data(), static_cast<int32_t>(line.size()), &error);
        if (static_cast<size_t>(length) > in.size()) in.resize(static_cast<size_t>(length) * 2);
        if (shaped.size() < in.size()) shaped.resize(in.size());
        error = U_ZERO_ERROR;
        u_strFromUTF8(in.data(), static_cast<int32_t>(in.size()), &length, line.data(),
                      static_cast<int32_t>(line.size()), &error);
        length =
            u_shapeArabic(in.data(), length, shaped.data(), static_cast<int32_t>(shaped.size()),
                          U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL, &error);
        if (U_FAILURE(error)) {
            std::cerr << "arabize_icu: " << u_errorName(error) << "\n";
            return 1;
        }
        // The words are right to left with marks only in the basic plane: visual order is the
        // reversed sequence of code units.
        std::reverse(shaped.begin(), shaped.begin() + length);
        std::transform(shaped.begin(), shaped.begin() + length, shaped.begin(), BaseMark);
        out.resize(static_cast<size_t>(length) * 3);
        int32_t bytes = 0;
        u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &bytes, shaped.data(), length,
                    &error);
        out.resize(static_cast<size_t>(bytes));
        std::cout << out << (crlf ? "\r\n" : "\n");
    }
    return std::cout.good() ? 0 : 1;
}
