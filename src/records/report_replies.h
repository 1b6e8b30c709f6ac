// Replies of "sync_answers.jsp" and "list_report.jsp".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"
#include "records/report.h"

// A null list differs from an empty one: an unset Reports is written as "Reports":null, and must
// be tested before use.
struct SyncReportReply {
    std::optional<std::vector<Report>> Reports;
    std::optional<std::string> Time;
    std::optional<std::string> Error;

    static constexpr auto JsonMembers() {
        return std::tuple{platform::Field{"Reports", &SyncReportReply::Reports},
                          platform::Field{"Time", &SyncReportReply::Time},
                          platform::Field{"Error", &SyncReportReply::Error}};
    }
};

// One stored report on the server.
struct Answers {
    // 64 bits wide, unlike the 32-bit ID inside the report itself; the two are separate values.
    std::int64_t id = 0;
    std::int32_t version = 0;
    // The nested object is read as a full Report, which has a version of its own beside the one
    // above. With {"id":3,"data":{"Score":5}} the score is 5 and both versions stay 0.
    Report data;
    std::optional<std::string> time;

    static constexpr auto JsonMembers() {
        return std::tuple{
            platform::Field{"id", &Answers::id}, platform::Field{"version", &Answers::version},
            platform::Field{"data", &Answers::data}, platform::Field{"time", &Answers::time}};
    }
};

// One user's stored reports. answers is a plain vector, so a user without the key simply has none.
struct UserReport {
    std::optional<std::string> userID;
    std::optional<std::string> userName;
    std::vector<Answers> answers;
    std::optional<std::string> lastActiveTime;

    static constexpr auto JsonMembers() {
        return std::tuple{platform::Field{"userID", &UserReport::userID},
                          platform::Field{"userName", &UserReport::userName},
                          platform::Field{"answers", &UserReport::answers},
                          platform::Field{"lastActiveTime", &UserReport::lastActiveTime}};
    }
};

// result has no value when it is null or absent, so check it before walking the users.
struct UserReportReply {
    std::optional<std::vector<UserReport>> result;
    std::optional<std::string> Error;

    static constexpr auto JsonMembers() {
        return std::tuple{platform::Field{"result", &UserReportReply::result},
                          platform::Field{"Error", &UserReportReply::Error}};
    }
};
