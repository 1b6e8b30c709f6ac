// The head of an HTTP/1.x request (request line and headers), parsed from the bytes up to and
// including the blank line. Only what the server acts on is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora {

struct RequestHead {
    std::string method;
    std::string path;   // percent-decoded, without the query
    std::string query;  // as sent, after '?'
    std::string contentType;
    int minorVersion = 1;  // HTTP/1.<minor>
    std::uint64_t contentLength = 0;
    bool keepAlive = true;
    bool expectContinue = false;
};

// The length of the head (through the blank line) at the start of bytes, or 0 while it is
// incomplete.
std::size_t HeadLength(std::string_view bytes);

// 0 when the head is valid, otherwise the status to refuse it with (400 malformed, 411 a
// body framed other than by Content-Length, 417 an unknown expectation).
int ParseHead(std::string_view head, RequestHead& out);

// Percent-decoding as browsers and devices encode URLs; an escape that is not one stays as
// it is.
std::string DecodeUrl(std::string_view text, bool plusIsSpace);
// The decoded value of the first field called name in a query string; empty when absent.
std::string QueryValue(std::string_view query, std::string_view name);

}  // namespace kelvora
