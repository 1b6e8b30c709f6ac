/*
 * Prepares a server reply for the log: JSON is parsed, its secret fields are masked at every
 * depth, and the result is written out again and cut to length.
 */
#include "accounts/server_reply.h"

namespace server_reply {
namespace {

constexpr size_t kLoggedLength = 2000;

void Mask(platform::Json& json) {
    if (json.is_object()) {
        for (auto& [key, value] : json.items()) {
            if (key == "token" || key == "password" || key == "newPassword") {
                if (!value.is_null()) value = "***";
            } else {
                Mask(value);
            }
        }
    } else if (json.is_array()) {
        for (auto& item : json) Mask(item);
    }
}

}  // namespace

std::string Loggable(std::string_view text) {
    std::string error;
    std::string out;
    // Masking comes before the cut, because a shortened text would no longer parse as JSON.
    if (auto json = platform::ParseJson(text, error)) {
        Mask(*json);
        out = platform::DumpJson(*json);
    } else {
        out = std::string(text);
    }
    if (out.size() > kLoggedLength) out = out.substr(0, kLoggedLength) + "… (cut)";
    return out;
}

}  // namespace server_reply
