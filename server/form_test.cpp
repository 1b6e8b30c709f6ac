/*
 * Checks Form from both sides: what Parse accepts and refuses, and that Encode's output parses
 * back to the same text.
 */
#include "form.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

TEST(Form, DecodesFieldsAndRefusesMalformedBodies) {
    auto form = Form::Parse("a=1+2%26&b=&c&%D9%85=%D8%B3");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Get("a"), "1 2&");
    EXPECT_EQ(form->Get("b"), "");
    ASSERT_NE(form->Find("c"), nullptr);
    EXPECT_EQ(form->Get("م"), "س");
    EXPECT_EQ(form->Find("d"), nullptr);
    // The UTF-8 cases are a lone continuation byte, an overlong zero, the surrogate U+D800, the
    // value 0x110000 and a sequence cut short.
    for (const char* bad : {"a=%", "a=%4", "a=%G0", "a=1&a=2", "a=%80", "a=%C0%80", "a=%ED%A0%80",
                            "a=%F4%90%80%80", "a=%E2%82"})
        EXPECT_FALSE(Form::Parse(bad)) << bad;
}

TEST(Form, EncodingRoundTripsEveryByteOfUtf8Text) {
    std::string text = "x'; DROP TABLE users; -- & = + % م 😀";
    auto form = Form::Parse(Form::Encode({{"data", text}, {"app", "Mirelune"}}));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Get("data"), text);
    EXPECT_EQ(Form::Encode({{"a", "b c"}, {"d", "e"}}), "a=b%20c&d=e");
}

}  // namespace
}  // namespace kelvora
