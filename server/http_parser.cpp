/*
 * Reads the head of an HTTP/1.x request and decodes URLs. HeadLength finds where the head ends,
 * and ParseHead splits those bytes at CRLF: the first line goes to ParseRequestLine, the others
 * one by one to ParseHeader. Both write into the RequestHead, while HeaderState collects what can
 * be judged only after the last header. DecodeUrl and QueryValue are lenient and leave a broken
 * escape as it stands.
 */
#include "http_parser.h"

#include <cstring>

namespace kelvora {
namespace {

constexpr std::string_view kCrlf = "\r\n";

bool IsTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // strchr also matches the terminating zero of its string, so a NUL byte has to be ruled out
    // separately.
    return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

bool IsToken(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!IsTokenChar(c)) return false;
    return true;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only text is folded; a capital letter in lower would never match.
bool EqualsLower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (Lower(text[i]) != lower[i]) return false;
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Trims and compares each item between commas: "TE, Close" gives "TE", then "Close", which matches
// "close".
bool HasListToken(std::string_view list, std::string_view lower) {
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        if (EqualsLower(Trim(list.substr(0, comma)), lower)) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseLength(std::string_view text, std::uint64_t& out) {
    if (text.empty() || text.size() > 18) return false;  // 18 digits cannot overflow
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    out = value;
    return true;
}

bool ParseRequestLine(std::string_view line, RequestHead& out) {
    std::size_t first = line.find(' ');
    if (first == std::string_view::npos) return false;
    std::size_t second = line.find(' ', first + 1);
    if (second == std::string_view::npos) return false;
    std::string_view method = line.substr(0, first);
    std::string_view target = line.substr(first + 1, second - first - 1);
    // This takes everything after the second space, so "HTTP/1.1 extra" equals neither version and
    // is refused.
    std::string_view version = line.substr(second + 1);
    if (!IsToken(method) || target.empty() || target.front() != '/') return false;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as control characters.
    for (char c : target)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') return false;
    if (version == "HTTP/1.1")
        out.minorVersion = 1;
    else if (version == "HTTP/1.0")
        out.minorVersion = 0;
    else
        return false;
    out.method.assign(method);
    std::size_t question = target.find('?');
    // The query is split off before decoding, so an escaped %3F becomes a '?' in the path instead
    // of starting a query.
    out.path = DecodeUrl(target.substr(0, question), false);
    out.query.assign(question == std::string_view::npos ? std::string_view{}
                                                        : target.substr(question + 1));
    return true;
}

struct HeaderState {
    bool sawLength = false;
    bool sawTransferEncoding = false;
    bool closeAsked = false;
    bool badExpectation = false;
};

bool ParseHeader(std::string_view line, RequestHead& out, HeaderState& state) {
    std::size_t colon = line.find(':');
    // The name is not trimmed, so a space before the colon fails IsToken and refuses the head.
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return false;
    std::string_view name = line.substr(0, colon);
    std::string_view value = Trim(line.substr(colon + 1));
    for (char c : value)
        if ((static_cast<unsigned char>(c) < ' ' && c != '\t') || c == '\x7f') return false;
    if (EqualsLower(name, "content-length")) {
        std::uint64_t length = 0;
        // A repeated length must agree with the first: 5 and 5 pass, 1 and 2 do not.
        if (!ParseLength(value, length) || (state.sawLength && length != out.contentLength))
            return false;
        out.contentLength = length;
        state.sawLength = true;
    } else if (EqualsLower(name, "transfer-encoding")) {
        state.sawTransferEncoding = true;
    } else if (EqualsLower(name, "content-type")) {
        out.contentType.assign(value);
    } else if (EqualsLower(name, "connection")) {
        // Kept across several Connection lines, so a later one without "close" does not undo an
        // earlier one.
        state.closeAsked = state.closeAsked || HasListToken(value, "close");
    } else if (EqualsLower(name, "expect")) {
        if (EqualsLower(value, "100-continue"))
            out.expectContinue = true;
        else
            state.badExpectation = true;
    }
    return true;
}

}  // namespace

std::string DecodeUrl(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie within the text and be hexadecimal. Otherwise lo is -1 and the '%'
        // is copied alone, so "%zz" comes out unchanged.
        int hi = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        int lo = hi >= 0 ? HexValue(text[i + 2]) : -1;
        if (lo >= 0) {
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(plusIsSpace && text[i] == '+' ? ' ' : text[i]);
        }
    }
    return out;
}

std::string QueryValue(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view field = query.substr(0, amp);
        std::size_t equals = field.find('=');
        // The name is decoded before it is compared, and the first match ends the search even if
        // its value is empty.
        if (DecodeUrl(field.substr(0, equals), true) == name)
            return equals == std::string_view::npos ? ""
                                                    : DecodeUrl(field.substr(equals + 1), true);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return "";
}

std::size_t HeadLength(std::string_view bytes) {
    std::size_t end = bytes.find("\r\n\r\n");
    return end == std::string_view::npos ? 0 : end + 4;
}

int ParseHead(std::string_view head, RequestHead& out) {
    // Clears what an earlier request left in out, since a header that is absent writes nothing.
    out = RequestHead{};
    std::size_t lineEnd = head.find(kCrlf);
    if (lineEnd == std::string_view::npos || !ParseRequestLine(head.substr(0, lineEnd), out))
        return 400;
    HeaderState state;
    std::size_t at = lineEnd + 2;
    while (at < head.size()) {
        lineEnd = head.find(kCrlf, at);
        if (lineEnd == std::string_view::npos) return 400;
        std::string_view line = head.substr(at, lineEnd - at);
        at = lineEnd + 2;
        if (line.empty()) break;
        // Folded lines are obsolete and a known way to smuggle headers past a proxy.
        if (line.front() == ' ' || line.front() == '\t') return 400;
        if (!ParseHeader(line, out, state)) return 400;
    }
    // Judged after the loop, so the order of the headers does not matter: Transfer-Encoding
    // together with Content-Length gives 400 whichever came first. It also takes precedence over
    // an unknown expectation.
    if (state.sawTransferEncoding) return state.sawLength ? 400 : 411;
    if (state.badExpectation) return 417;
    // An HTTP/1.0 connection is not kept, even when the client asks for keep-alive.
    out.keepAlive = out.minorVersion == 1 && !state.closeAsked;
    return 0;
}

}  // namespace kelvora
