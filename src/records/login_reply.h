// Reply of "login.jsp" and "register.jsp".
#pragma once

#include <optional>
#include <string>

#include "platform/json.h"

// The optionals tell a null or absent text from an empty one: "error":null leaves error without a
// value, while "error":"" sets it to an empty text.
struct LoginReply {
    std::optional<std::string> token;
    std::optional<std::string> error;
    std::optional<std::string> name;
    bool needChangePass = false;
    // Stays -1 when the reply carries no role.
    int role = -1;

    static constexpr auto JsonMembers() {
        return std::tuple{platform::Field{"token", &LoginReply::token},
                          platform::Field{"error", &LoginReply::error},
                          platform::Field{"name", &LoginReply::name},
                          platform::Field{"needChangePass", &LoginReply::needChangePass},
                          platform::Field{"role", &LoginReply::role}};
    }
};
