/*
 * Splits a query at '&' and '=' first and decodes the pieces afterwards, so an encoded %26 or %3D
 * stays part of its name or value.
 */
#include "url.h"

namespace kelvora {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string DecodeUrl(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must exist and be hexadecimal: "%20" gives 2 * 16 + 0 = 32, a space.
        // Otherwise just the '%' is copied and the scan goes on behind it, so "%%41" becomes "%A".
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
        // Names are decoded before comparing; a field without '=' is all name and has an empty
        // value.
        if (DecodeUrl(field.substr(0, equals), true) == name)
            return equals == std::string_view::npos ? ""
                                                    : DecodeUrl(field.substr(equals + 1), true);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return "";
}

}  // namespace kelvora
