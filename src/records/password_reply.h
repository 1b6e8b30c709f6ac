// Reply of "change_password.jsp" (and of "reset_password.jsp").
#pragma once

#include <optional>
#include <string>

#include "platform/json.h"

// The keys start with capitals, unlike the lower-case "error" of LoginReply, and must match the
// reply exactly.
struct PasswordReply {
    std::optional<std::string> Message;
    std::optional<std::string> Error;

    static constexpr auto JsonMembers() {
        return std::tuple{platform::Field{"Message", &PasswordReply::Message},
                          platform::Field{"Error", &PasswordReply::Error}};
    }
};
