// Reply of "get_users.jsp": the trainee accounts a device may log in with offline.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"

struct KelvoraUser {
    std::optional<std::string> userID;
    std::optional<std::string> name;
    std::optional<std::string> password;  // Base64 of the MD5 digest of the password

    static constexpr auto JsonMembers() {
        return std::tuple{platform::Field{"userID", &KelvoraUser::userID},
                          platform::Field{"name", &KelvoraUser::name},
                          platform::Field{"password", &KelvoraUser::password}};
    }
};

struct GetUsersReply {
    std::optional<std::vector<KelvoraUser>> Users;
    std::optional<std::string> Error;

    static constexpr auto JsonMembers() {
        return std::tuple{platform::Field{"Users", &GetUsersReply::Users},
                          platform::Field{"Error", &GetUsersReply::Error}};
    }
};
