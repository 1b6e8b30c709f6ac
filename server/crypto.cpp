/*
 * Wraps OpenSSL calls so that callers deal in strings rather than raw buffers. Sha256Hex returns
 * printable text by way of Hex, while Md5 and RandomBytes return raw bytes that may include zeros.
 */
#include "crypto.h"

#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace kelvora {

std::optional<std::string> RandomBytes(std::size_t count) {
    std::string out(count, '\0');
    // Only 1 means success; on any other result the buffer is dropped, so its contents are never
    // mistaken for random bytes.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        return std::nullopt;
    return out;
}

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so bytes from 0x80 up do not become negative indexes; 0xAF gives a, then f.
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::string Sha256Hex(std::string_view data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return Hex(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::string Md5(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string Base64(std::string_view bytes) {
    // Four characters for every three bytes begun: 4 bytes need 8. The closing NUL that
    // EVP_EncodeBlock adds lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

}  // namespace kelvora
