#include "platform/white_space.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(WhiteSpace, TrimsUnicodeSpaceAtBothEndsAndKeepsTheRest) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"\u00A0name\u00A0", "name"},            // no-break space
        {"\u3000\u3000名前\u3000", "名前"},      // ideographic space
        {"\u2003\u200Aa b\u202F\u205F", "a b"},  // em, hair, narrow and medium spaces
        {"\u1680\u2028x\u2029\u0085", "x"},      // ogham space, line and paragraph separators
        {"a\u00A0b", "a\u00A0b"},                // inside is kept
        {"\u200Bx\u200B", "\u200Bx\u200B"},      // zero-width space is not white space
        {"\u00A0\xC3", "\xC3"},                  // a truncated sequence at the end stays
        {"\xA0x", "\xA0x"},                      // a stray continuation byte is no space
        {"  سلام  ", "سلام"},
    };
    for (const Case& c : cases) EXPECT_EQ(TrimWhiteSpace(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace platform
