// Password hashing. The server verifies only Argon2id; the MD5 form exists because devices
// check trainee passwords offline against it (see README, "Protocol weaknesses").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// Argon2id with OWASP's minimum parameters (19 MiB, 2 passes, 1 lane), in encoded form.
std::optional<std::string> HashPassword(std::string_view password);
bool VerifyPassword(const std::string& encoded, std::string_view password);
// Base64 of the MD5 digest of the UTF-8 password: what "get_users.jsp" hands to devices.
std::string DeviceHash(std::string_view password);
// Spends the time of one verification, so unknown user ids answer as slowly as known ones.
void VerifyDummy(std::string_view password);

}  // namespace kelvora
