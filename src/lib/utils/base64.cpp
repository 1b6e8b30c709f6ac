#include "lib/utils/base64.h"

#include <openssl/evp.h>

#include <array>

namespace VelkStandardExt::UTILES {
namespace {

constexpr uint8_t kSkip = 64, kPad = 65, kBad = 255;

// One lookup per character: report files decode megabytes at once.
const std::array<uint8_t, 256>& Table() {
    static const auto table = [] {
        std::array<uint8_t, 256> t;
        t.fill(kBad);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (uint8_t i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
        for (char c : {' ', '\t', '\r', '\n'}) t[static_cast<unsigned char>(c)] = kSkip;
        t['='] = kPad;
        return t;
    }();
    return table;
}

// Well-formed Base64 only: a multiple of four characters of the alphabet with at most two "="
// at the very end. `text` holds no blanks.
template <class Bytes>
bool DecodeClean(std::string_view text, Bytes& out) {
    const auto& table = Table();
    out.clear();
    if (text.size() % 4 != 0) return false;
    if (text.empty()) return true;
    size_t padding = 0;
    while (padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
    out.resize(text.size() / 4 * 3);
    auto* to = reinterpret_cast<unsigned char*>(out.data());
    const auto* from = reinterpret_cast<const unsigned char*>(text.data());
    const size_t body = text.size() - padding;
    size_t i = 0;
    for (; i + 4 <= body; i += 4) {
        const uint32_t a = table[from[i]], b = table[from[i + 1]], c = table[from[i + 2]],
                       d = table[from[i + 3]];
        if ((a | b | c | d) >= 64) return false;
        const uint32_t n = a << 18 | b << 12 | c << 6 | d;
        *to++ = static_cast<unsigned char>(n >> 16);
        *to++ = static_cast<unsigned char>(n >> 8);
        *to++ = static_cast<unsigned char>(n);
    }
    if (padding > 0) {
        // The last group: two or three characters of the alphabet, then the padding.
        uint32_t n = 0;
        for (size_t k = 0; k < 4 - padding; ++k) {
            const uint32_t v = table[from[i + k]];
            if (v >= 64) return false;
            n |= v << (18 - 6 * k);
        }
        *to++ = static_cast<unsigned char>(n >> 16);
        if (padding == 1) *to++ = static_cast<unsigned char>(n >> 8);
    }
    out.resize(static_cast<size_t>(to - reinterpret_cast<unsigned char*>(out.data())));
    return true;
}

// Blanks and line breaks are skipped; a text without them, the usual case, is decoded where
// it lies.
template <class Bytes>
bool DecodeAny(std::string_view text, Bytes& out) {
    if (DecodeClean(text, out)) return true;
    const auto& table = Table();
    std::string clean;
    clean.reserve(text.size());
    for (char ch : text)
        if (table[static_cast<unsigned char>(ch)] != kSkip) clean.push_back(ch);
    if (clean.size() == text.size()) return false;  // nothing was skipped: not Base64
    return DecodeClean(std::string_view(clean), out);
}

}  // namespace

std::string EncodeBytes(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return {};
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

std::optional<std::vector<uint8_t>> DecodeBytes(std::string_view text) {
    std::vector<uint8_t> out;
    if (!DecodeAny(text, out)) return std::nullopt;
    return out;
}

std::string Encode(std::string_view text) {
    return EncodeBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    if (!DecodeAny(text, out)) return std::nullopt;
    return out;
}

bool DecodeTo(std::string_view text, std::string& out) { return DecodeAny(text, out); }

}  // namespace VelkStandardExt::UTILES
