// Small wrappers over OpenSSL: secure random bytes, digests and Base64.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// Bytes from the system's secure random source; nullopt when it fails.
std::optional<std::string> RandomBytes(std::size_t count);
std::string Hex(std::string_view bytes);
std::string Sha256Hex(std::string_view data);
std::string Md5(std::string_view data);
std::string Base64(std::string_view bytes);

}  // namespace kelvora
