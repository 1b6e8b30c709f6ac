#include "base/utf8.h"

namespace base {
namespace {

struct LeadByte {
    int length;            // total bytes of the sequence, 0 when the byte cannot start one
    unsigned char lo, hi;  // allowed range of the second byte (rules out overlongs, surrogates)
};

LeadByte ClassifyLead(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    DecodeUtf8(text, out);
    return out;
}

void DecodeUtf8(std::string_view text, std::u32string& out) {
    // Never more code points than bytes: written in place, then cut to size.
    out.resize(text.size());
    char32_t* at = out.data();
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            *at++ = b;
            ++i;
            continue;
        }
        // Arabic letters are two-byte sequences: the usual case, checked first.
        if (b >= 0xC2 && b <= 0xDF && i + 1 < n &&
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            *at++ = static_cast<char32_t>(((b & 0x1F) << 6) |
                                          (static_cast<unsigned char>(text[i + 1]) & 0x3F));
            i += 2;
            continue;
        }
        const LeadByte lead = ClassifyLead(b);
        if (lead.length == 0) {
            *at++ = kReplacementChar;
            ++i;
            continue;
        }
        char32_t cp = b & (0xFF >> (lead.length + 1));
        size_t j = i + 1;
        bool ok = true;
        for (int k = 1; k < lead.length; ++k, ++j) {
            const unsigned char lo = k == 1 ? lead.lo : 0x80;
            const unsigned char hi = k == 1 ? lead.hi : 0xBF;
            if (j >= n || static_cast<unsigned char>(text[j]) < lo ||
                static_cast<unsigned char>(text[j]) > hi) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
        }
        // A broken sequence is replaced up to the offending byte, which starts afresh.
        *at++ = ok ? cp : kReplacementChar;
        i = j;
    }
    out.resize(static_cast<size_t>(at - out.data()));
}

void AppendUtf8(std::string& out, char32_t c) {
    char bytes[4];
    out.append(bytes, EncodeUtf8Char(c, bytes));
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

}  // namespace base
