/*
 * Turns passwords into Argon2id text and checks passwords against such text. The encoded form
 * carries its own salt and cost parameters, so VerifyPassword needs nothing but that text, and
 * hashes made under other constants still verify.
 */
#include "passwords.h"

#include <argon2.h>

#include <vector>

#include "crypto.h"

namespace kelvora {
namespace {

constexpr std::uint32_t kMemoryKiB = 19 * 1024;
constexpr std::uint32_t kPasses = 2;
constexpr std::uint32_t kLanes = 1;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

}  // namespace

std::optional<std::string> HashPassword(std::string_view password) {
    auto salt = RandomBytes(kSaltBytes);
    if (!salt) return std::nullopt;
    std::size_t length =
        argon2_encodedlen(kPasses, kMemoryKiB, kLanes, kSaltBytes, kHashBytes, Argon2_id);
    // argon2_encodedlen counts the terminating zero, so the buffer ends up holding a C string and
    // the return below can stop at that zero.
    std::vector<char> encoded(length);
    int rc = argon2id_hash_encoded(kPasses, kMemoryKiB, kLanes, password.data(), password.size(),
                                   salt->data(), salt->size(), kHashBytes, encoded.data(),
                                   encoded.size());
    if (rc != ARGON2_OK) return std::nullopt;
    return std::string(encoded.data());
}

bool VerifyPassword(const std::string& encoded, std::string_view password) {
    return argon2id_verify(encoded.c_str(), password.data(), password.size()) == ARGON2_OK;
}

std::string DeviceHash(std::string_view password) { return Base64(Md5(password)); }

void VerifyDummy(std::string_view password) {
    // Built once, on the first call, which therefore also pays for hashing; later calls only
    // verify.
    static const std::string dummy = HashPassword("dummy password").value_or("");
    VerifyPassword(dummy, password);
}

}  // namespace kelvora
