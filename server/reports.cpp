#include "reports.h"

#include <limits>

#include "crypto.h"
#include "records/report.h"

namespace kelvora {
namespace {

constexpr std::size_t kMaxAnswers = 1000;
constexpr std::size_t kMaxOptions = 64;
constexpr std::size_t kMaxTextBytes = 4096;

bool TextFits(const std::optional<std::string>& text) {
    return !text || text->size() <= kMaxTextBytes;
}

std::string CheckSizes(const Report& report) {
    if (report.questions.size() > kMaxQuestionsPerReport) return "too many questions";
    if (report.Answers.size() > kMaxAnswers) return "too many answers";
    if (!TextFits(report.Name) || !TextFits(report.CreatedAt) || !TextFits(report.LastUpdatedAt))
        return "text too long";
    for (const auto& q : report.questions) {
        if (q.answers.size() > kMaxOptions || !TextFits(q.text) || !TextFits(q.arabictext))
            return "question too large";
        for (const auto& option : q.answers)
            if (option.size() > kMaxTextBytes) return "option text too long";
    }
    for (const auto& a : report.Answers)
        if (a.optionIndex.size() > kMaxOptions) return "answer too large";
    return "";
}

// Two reports are the same when their JSON text is: a device sends a waiting report again
// exactly as it sent it before.
std::string ContentHash(const std::string& data) { return Sha256Hex(data); }

StoredReport ReadStored(const SqlRow& row, std::size_t first) {
    StoredReport stored;
    stored.id = row.Int(first);
    stored.version = static_cast<int>(row.Int(first + 1));
    stored.updatedAt = row.Int(first + 2);
    stored.data = row.Text(first + 3);
    return stored;
}

}  // namespace

std::string CheckReports(const platform::Json& reports) {
    if (!reports.is_array()) return "data must be a JSON array of reports";
    if (reports.size() > kMaxReportsPerRequest) return "too many reports in one request";
    for (std::size_t i = 0; i < reports.size(); ++i) {
        Report report;
        std::string error;
        std::string where = "report " + std::to_string(i) + ": ";
        if (!platform::FromJson(reports[i], report, error)) return where + error;
        std::string size = CheckSizes(report);
        if (!size.empty()) return where + size;
    }
    return "";
}

platform::Json ReportJson(const StoredReport& stored) {
    std::string error;
    auto json = platform::ParseJson(stored.data, error);
    return ReportJson(stored,
                      json && json->is_object() ? std::move(*json) : platform::Json::object());
}

platform::Json ReportJson(const StoredReport& stored, platform::Json report) {
    report["ID"] = stored.id;
    report["version"] = stored.version;
    report["LastUpdatedAt"] = std::to_string(stored.updatedAt);
    return report;
}

std::optional<std::vector<StoredReport>> StoreReports(Database& database, std::int64_t userRef,
                                                      std::int64_t courseId,
                                                      const platform::Json& reports,
                                                      std::int64_t now) {
    std::vector<StoredReport> stored;
    auto store = [&](Connection& db) {
        stored.clear();
        stored.reserve(reports.size());
        for (const auto& report : reports) {
            std::string data = platform::DumpJson(report);
            std::string hash = ContentHash(data);
            auto inserted = db.Exec(
                "INSERT INTO reports (user_ref, course_id, content_hash, data, version, updated_at)"
                " VALUES ($1, $2, $3, $4, 1, $5) ON CONFLICT (user_ref, content_hash) DO NOTHING "
                "RETURNING id",
                {userRef, courseId, hash, data, now});
            if (!inserted.ok) return false;
            if (!inserted.rows.empty()) {
                stored.push_back(
                    StoredReport{inserted.rows[0].Int(0), 1, now, std::move(data), true});
                continue;
            }
            // Already held: hand back the copy stored the first time.
            auto existing = db.Exec(
                "SELECT id, version, updated_at, data FROM reports WHERE user_ref = $1 AND "
                "content_hash = $2",
                {userRef, hash});
            if (!existing.ok || existing.rows.empty()) return false;
            stored.push_back(ReadStored(existing.rows[0], 0));
        }
        // Devices hold report ids as 32-bit numbers.
        for (const auto& s : stored)
            if (s.id > std::numeric_limits<std::int32_t>::max()) return false;
        return true;
    };
    if (!database.Write(store)) return std::nullopt;
    return stored;
}

std::optional<std::vector<UserReports>> ReportsSince(Connection& db, std::int64_t since) {
    auto result = db.Exec(
        "SELECT users.id, users.user_id, users.name, reports.id, reports.version, "
        "reports.updated_at, reports.data"
        " FROM reports JOIN users ON users.id = reports.user_ref"
        " WHERE reports.updated_at >= $1 ORDER BY users.id, reports.id",
        {since});
    if (!result.ok) return std::nullopt;
    std::vector<UserReports> users;
    std::int64_t current = -1;
    for (const auto& row : result.rows) {
        if (row.Int(0) != current) {
            current = row.Int(0);
            users.push_back(UserReports{row.Text(1), row.Text(2), {}});
        }
        users.back().reports.push_back(ReadStored(row, 3));
    }
    return users;
}

}  // namespace kelvora
