/*
 * Feeds literal heads and query strings to the parser and checks the fields it fills in or the
 * status it returns. One test reads valid heads, one goes through a table of refused ones, and one
 * covers the lenient decoding of queries.
 */
#include "http_parser.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

TEST(HttpParser, ReadsTheRequestLineAndTheHeadersServingActsOn) {
    std::string head =
        "POST /Kelvora/login%2Ejsp?a=1 HTTP/1.1\r\ncontent-LENGTH: 12\r\n"
        "Content-Type:application/x-www-form-urlencoded \r\nConnection: TE, Close\r\n"
        "Expect: 100-continue\r\nX-Other: anything\r\n\r\n";
    // The body bytes after the blank line must not count towards the head.
    ASSERT_EQ(HeadLength(head + "body"), head.size());
    RequestHead parsed;
    ASSERT_EQ(ParseHead(head, parsed), 0);
    EXPECT_EQ(parsed.method, "POST");
    EXPECT_EQ(parsed.path, "/Kelvora/login.jsp");
    EXPECT_EQ(parsed.query, "a=1");
    EXPECT_EQ(parsed.contentLength, 12u);
    EXPECT_EQ(parsed.contentType, "application/x-www-form-urlencoded");
    EXPECT_FALSE(parsed.keepAlive);
    EXPECT_TRUE(parsed.expectContinue);

    // parsed still holds the POST from above, with keepAlive false and a length of 12, so these
    // checks also show that ParseHead resets it.
    ASSERT_EQ(ParseHead("GET / HTTP/1.1\r\n\r\n", parsed), 0);
    EXPECT_TRUE(parsed.keepAlive);
    EXPECT_EQ(parsed.contentLength, 0u);
    ASSERT_EQ(ParseHead("GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", parsed), 0);
    EXPECT_FALSE(parsed.keepAlive);
    // The CRLF ends the Host line, but no blank line follows, so the head is still incomplete.
    EXPECT_EQ(HeadLength("GET / HTTP/1.1\r\nHost: a\r\n"), 0u);
}

TEST(HttpParser, RefusesMalformedAndUnsupportedHeads) {
    // The large lengths fail on their digit count: 18446744073709551616 is 2^64 and has 20 digits,
    // past the 18 that ParseLength takes. Transfer-Encoding gives 411 alone but 400 beside a
    // Content-Length.
    struct Case {
        const char* head;
        int status;
    } cases[] = {
        {"\r\n\r\n", 400},
        {"garbage\r\n\r\n", 400},
        {"GET\r\n\r\n", 400},
        {"GET /\r\n\r\n", 400},
        {"GET / HTTP/2.0\r\n\r\n", 400},
        {"GET / HTTP/1.1 extra\r\n\r\n", 400},
        {"GET relative HTTP/1.1\r\n\r\n", 400},
        {"G(T / HTTP/1.1\r\n\r\n", 400},
        {"GET /a\nb HTTP/1.1\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nNo colon\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\n: empty name\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nBad name: x\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nA: b\nC: d\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nA: b\r\n folded\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nContent-Length: +5\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nContent-Length: 1 2\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nContent-Length:\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nContent-Length: 18446744073709551616\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 411},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nExpect: 200-ok\r\n\r\n", 417},
    };
    for (const Case& c : cases) {
        RequestHead parsed;
        EXPECT_EQ(ParseHead(c.head, parsed), c.status) << c.head;
    }
    // Two equal lengths agree on where the body ends, so this head is valid.
    RequestHead parsed;
    EXPECT_EQ(
        ParseHead("POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n", parsed), 0);
    EXPECT_EQ(parsed.contentLength, 5u);
}

TEST(HttpParser, QueryValuesAreDecodedLeniently) {
    EXPECT_EQ(QueryValue("a=1&application_number=Name+t1+%26+co&b", "application_number"),
              "Name t1 & co");
    // The first x wins although its escape is broken; the search does not go on to x=2.
    EXPECT_EQ(QueryValue("x=%zz&x=2", "x"), "%zz");
    // A field without '=' reads as empty, just as an absent one does.
    EXPECT_EQ(QueryValue("flag&y=1", "flag"), "");
    EXPECT_EQ(QueryValue("", "x"), "");
    EXPECT_EQ(DecodeUrl("%4", false), "%4");
    EXPECT_EQ(DecodeUrl("a+b%20c", false), "a+b c");
}

}  // namespace
}  // namespace kelvora
