/*
 * Pins the edge cases: the first of two equal names wins, broken escapes stay, and '+' turns into
 * a space only when asked.
 */
#include "url.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

TEST(Url, QueryValuesAreDecodedLeniently) {
    EXPECT_EQ(QueryValue("a=1&application_number=Name+t1+%26+co&b", "application_number"),
              "Name t1 & co");
    EXPECT_EQ(QueryValue("x=%zz&x=2", "x"), "%zz");
    EXPECT_EQ(QueryValue("flag&y=1", "flag"), "");
    EXPECT_EQ(QueryValue("", "x"), "");
    EXPECT_EQ(DecodeUrl("%4", false), "%4");
    EXPECT_EQ(DecodeUrl("a+b%20c", false), "a+b c");
}

}  // namespace
}  // namespace kelvora
