// Reports as devices send them: checked for shape and size, stored whole under the sending
// trainee, once per distinct content.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database.h"
#include "platform/json.h"

namespace kelvora {

inline constexpr std::size_t kMaxReportsPerRequest = 5000;
inline constexpr std::size_t kMaxQuestionsPerReport = 1000;

struct StoredReport {
    std::int64_t id = 0;
    int version = 1;
    std::int64_t updatedAt = 0;
    std::string data;    // the report's JSON exactly as received
    bool fresh = false;  // stored by this request, not found already held
};

// Checks a "data" field: a JSON array of report objects. Empty when acceptable.
std::string CheckReports(const platform::Json& reports);
// The report as a device reads it back: the received object with the server's ID, version
// and LastUpdatedAt filled in.
platform::Json ReportJson(const StoredReport& stored);
// The same, from the report as received (saves parsing the stored text again).
platform::Json ReportJson(const StoredReport& stored, platform::Json received);

// Stores every report of the array, all or nothing, and returns their stored copies in order.
std::optional<std::vector<StoredReport>> StoreReports(Database& database, std::int64_t userRef,
                                                      std::int64_t courseId,
                                                      const platform::Json& reports,
                                                      std::int64_t now);

struct UserReports {
    std::string userId, name;
    std::vector<StoredReport> reports;
};

// Every trainee's reports stored at or after since, in user then storage order.
std::optional<std::vector<UserReports>> ReportsSince(Connection& db, std::int64_t since);

}  // namespace kelvora
