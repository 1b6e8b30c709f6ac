// Reports as devices send them: read with limits, kept as the members of the report record,
// stored once per trainee and report (the device's CreatedAt), and listed row by row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database.h"
#include "platform/json.h"

namespace kelvora {

inline constexpr std::size_t kMaxReportsPerRequest = 5000;
inline constexpr std::size_t kMaxQuestionsPerReport = 1000;
inline constexpr std::size_t kMaxReportTextBytes = 4096;
inline constexpr std::int64_t kNoCourse = -1;  // what devices send before they know their course

// One report as it is kept: the record's members without the server's ID, version and
// LastUpdatedAt, and the key that tells a resent copy of it.
struct ReceivedReport {
    std::string key;
    std::string data;
    std::string regraded;  // empty unless the report's own figures were wrong
};

// Checks one report object of a "data" field; nullopt with error when it is not acceptable.
// Each answer's `correct`, `CorrectAnsCount` and `Score` are graded again from the questions
// and answers, as the devices grade them, so a device cannot store figures of its own; when
// the report claimed others, `regraded` says what it claimed and what it got.
std::optional<ReceivedReport> ReceiveReport(const platform::Json& json, std::string& error);

struct StoredReport {
    std::int64_t id = 0;
    int version = 1;
    std::int64_t updatedAt = 0;
    std::string data;  // as ReceivedReport::data
};

// Appends the report as a device reads it back: its data with the server's fields.
void AppendReportJson(std::string& out, std::int64_t id, int version, std::int64_t updatedAt,
                      std::string_view data);

// Stores every report, all or nothing, and returns the stored copies in order: a report the
// trainee's device sent before comes back as the copy stored the first time.
std::optional<std::vector<StoredReport>> StoreReports(Database& database, std::int64_t userRef,
                                                      std::int64_t courseId,
                                                      const std::vector<ReceivedReport>& reports,
                                                      std::int64_t now);

// Appends the JSON array of every trainee's reports stored at or after since, one UserReport
// per trainee, reading and writing one row at a time.
bool AppendReportList(Connection& db, std::int64_t since, std::string& out);

// Brings reports stored by earlier versions to the kept form and key.
bool RekeyStoredReports(Connection& db, std::string& error);

}  // namespace kelvora
