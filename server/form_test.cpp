#include "form.h"

#include <gtest/gtest.h>

#include <string>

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

// Names are checked against a bounded set, so a body of many fields is refused after its first
// few instead of costing time in the square of their number.
TEST(Form, RefusesMoreFieldsThanAnyEndpointTakes) {
    auto fields = [](std::size_t count, const std::string& last) {
        std::string body;
        for (std::size_t i = 0; i + 1 < count; ++i) body += "f" + std::to_string(i) + "=v&";
        return body + last + "=v";
    };
    auto most = Form::Parse(fields(Form::kMaxFields, "last"));
    ASSERT_TRUE(most);
    EXPECT_EQ(most->Get("last"), "v");
    EXPECT_EQ(most->Get("f0"), "v");
    EXPECT_FALSE(Form::Parse(fields(Form::kMaxFields, "f0"))) << "a name twice, the last one";
    EXPECT_FALSE(Form::Parse(fields(Form::kMaxFields + 1, "last")));
    EXPECT_FALSE(Form::Parse(fields(200'000, "last")));
    // Empty pairs between the ampersands are no fields.
    EXPECT_TRUE(Form::Parse(std::string(100'000, '&') + "a=1"));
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
