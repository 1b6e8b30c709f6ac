/*
 * Checks DecodeUtf8 against a table of valid and malformed byte strings, then ties EncodeUtf8 to
 * it by a round trip.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

namespace base {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

// A valid prefix cut short becomes one U+FFFD, so F0 9F 98 before z gives U+FFFD and z; where the
// second byte is out of range for its lead, each byte gets its own, so E0 80 AF gives three.
const DecodeCase kDecodeCases[] = {
    {"ascii", "ab", U"ab"},
    {"two three four bytes", "\xD8\xA8\xEF\xBB\xBB\xF0\x9F\x98\x80", U"\u0628\uFEFB\U0001F600"},
    {"stray continuation", "a\x80z", U"a\uFFFDz"},
    {"overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
    {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
    {"overlong NUL", "\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
    {"last surrogate", "\xED\xBF\xBF", U"\uFFFD\uFFFD\uFFFD"},
    {"last scalar values around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", U"\uD7FF\uE000"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"U+10FFFF", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    {"lead past F4", "\xF5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"truncated at end", "a\xE0\xA4", U"a\uFFFD"},
    {"truncated before ascii", "\xF0\x9F\x98z", U"\uFFFDz"},
    {"invalid lead", "\xFF\xFE", U"\uFFFD\uFFFD"},
    {"newline never swallowed", "\xD8\n", U"\uFFFD\n"},
};

TEST(Utf8, DecodesAndReplacesBadSequences) {
    for (const DecodeCase& c : kDecodeCases) {
        EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
    }
}

TEST(Utf8, EncodesEveryScalarValueBack) {
    // U+07FF and U+0800 straddle the step from two bytes to three; U+10000 is the first to need
    // four.
    for (char32_t c :
         {U'\0', U'a', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
        // The count constructor makes U+0000 a one-character string, not an empty one.
        const std::u32string one(1, c);
        EXPECT_EQ(DecodeUtf8(EncodeUtf8(one)), one) << static_cast<uint32_t>(c);
    }
    // A surrogate and a value past U+10FFFF each encode as U+FFFD, bytes EF BF BD.
    EXPECT_EQ(EncodeUtf8(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace base
