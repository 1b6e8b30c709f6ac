#include "platform/white_space.h"

#include <algorithm>
#include <iterator>

#include "platform/text_utf8.h"

namespace platform {

bool IsWhiteSpace(char32_t c) {
    static constexpr char32_t kSpaces[] = {0x09, 0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,
                                           0xA0, 0x1680, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    if (c >= 0x2000 && c <= 0x200A) return true;  // en quad to hair space
    return std::find(std::begin(kSpaces), std::end(kSpaces), c) != std::end(kSpaces);
}

namespace {

// The length of the UTF-8 sequence that starts with `lead`; 1 for a stray byte.
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string TrimWhiteSpace(std::string_view utf8) {
    // Walk whole sequences from the front; from the back, step over continuation bytes.
    size_t begin = 0;
    while (begin < utf8.size()) {
        size_t n = SequenceLength(static_cast<unsigned char>(utf8[begin]));
        if (begin + n > utf8.size()) break;
        std::u32string c = DecodeUtf8(utf8.substr(begin, n));
        if (c.size() != 1 || !IsWhiteSpace(c[0])) break;
        begin += n;
    }
    size_t end = utf8.size();
    while (end > begin) {
        size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80) --start;
        std::u32string c = DecodeUtf8(utf8.substr(start, end - start));
        if (c.size() != 1 || !IsWhiteSpace(c[0])) break;
        end = start;
    }
    return std::string(utf8.substr(begin, end - begin));
}

}  // namespace platform
