#include "lib/utils/base64.h"

#include <openssl/evp.h>

#include <array>

namespace VelkStandardExt::UTILES {
namespace {

// A table rather than the locale's character classes: report files decode megabytes at once.
bool IsAlphabet(char ch) {
    static const auto table = [] {
        std::array<bool, 256> t{};
        for (char c = 'A'; c <= 'Z'; ++c) t[static_cast<unsigned char>(c)] = true;
        for (char c = 'a'; c <= 'z'; ++c) t[static_cast<unsigned char>(c)] = true;
        for (char c = '0'; c <= '9'; ++c) t[static_cast<unsigned char>(c)] = true;
        t['+'] = t['/'] = true;
        return t;
    }();
    return table[static_cast<unsigned char>(ch)];
}
bool IsSkipped(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

// The text without blanks, when it is well-formed Base64: a multiple of four characters of
// the alphabet with at most two "=" at the very end. OpenSSL's block decoder is lenient about
// padding in the middle, so the shape is checked here.
std::optional<std::string> Canonical(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char ch : text) {
        if (!IsSkipped(ch)) clean.push_back(ch);
    }
    if (clean.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    while (padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;
    if (padding > 2) return std::nullopt;
    for (size_t i = 0; i + padding < clean.size(); ++i) {
        if (!IsAlphabet(clean[i])) return std::nullopt;
    }
    return clean;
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

namespace {

// Decodes into any byte container of char-sized elements.
template <class Bytes>
std::optional<Bytes> DecodeInto(std::string_view text) {
    const auto clean = Canonical(text);
    if (!clean) return std::nullopt;
    if (clean->empty()) return Bytes{};
    Bytes out(clean->size() / 4 * 3, 0);
    const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(clean->data()),
                                        static_cast<int>(clean->size()));
    if (written < 0) return std::nullopt;
    // The block decoder counts padding as zero bytes.
    size_t padding = 0;
    while (padding < 2 && (*clean)[clean->size() - 1 - padding] == '=') ++padding;
    out.resize(static_cast<size_t>(written) - padding);
    return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> DecodeBytes(std::string_view text) {
    return DecodeInto<std::vector<uint8_t>>(text);
}

std::string Encode(std::string_view text) {
    return EncodeBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

std::optional<std::string> Decode(std::string_view text) { return DecodeInto<std::string>(text); }

}  // namespace VelkStandardExt::UTILES
