// The applicants cache: "applicants.json" in the data folder holds the Base64 of the UTF-8
// text of the last good "get_users.jsp" reply, from which trainees log in offline. Marker
// files named by a user id plus ".json" change what is read: one in "upload" leaves that
// applicant out, one in "progress" marks a test in progress. Nothing here writes markers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "accounts/users.h"
#include "platform/result.h"
#include "records/get_users_reply.h"

namespace applicants_cache {

inline constexpr const char* kFile = "applicants.json";
inline constexpr const char* kUploadFolder = "upload";
inline constexpr const char* kProgressFolder = "progress";

// Creates the marker folders, then reads the cache: nothing when the file does not exist; an
// empty list when it cannot be decoded or parsed or holds no Users (the reason is logged).
std::optional<Users::UserList> Read();

// The reply as a list of trainee accounts, or the reason it is not one (not JSON, another
// shape, or no Users). Only such a reply may replace the cache.
platform::Result<GetUsersReply> ParseReply(std::string_view text);

// Replaces the cache file with the encoded reply text.
platform::Status Write(std::string_view replyText);

// Whether a user id can name a marker file inside its folder: not empty, no path separator,
// not "." or "..", no NUL.
bool IsMarkerName(std::string_view id);

}  // namespace applicants_cache
