/*
 * Checks, grades, stores and lists trainees' reports. ReceiveReport turns JSON from a device into
 * the text to keep and a key that recognises the same report when it comes again; StoreReports
 * inserts by that key and hands back the stored copy, and AppendReportList writes the stored
 * reports grouped by user. The stored text leaves out the id, version and update time, which live
 * in columns, and AppendReportJson puts them back on output. RekeyStoredReports runs rows already
 * in the database through ReceiveReport, so they get the same grading and keys as new ones.
 */
#include "reports.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "crypto.h"
#include "metrics.h"
#include "records/report.h"

namespace kelvora {
namespace {

constexpr std::size_t kMaxAnswers = 1000;
constexpr std::size_t kMaxOptions = 64;
// Members the server sets; they are added when a report is read back.
constexpr const char* kServerMembers[] = {"ID", "version", "LastUpdatedAt"};

// The limit is in bytes, so text outside ASCII reaches it with fewer characters. An absent text
// fits.
bool TextFits(const std::optional<std::string>& text) {
    return !text || text->size() <= kMaxReportTextBytes;
}

// Returns the first problem found, or an empty string when the report is acceptable.
std::string CheckSizes(const Report& report) {
    if (report.questions.size() > kMaxQuestionsPerReport) return "too many questions";
    if (report.Answers.size() > kMaxAnswers) return "too many answers";
    if (!TextFits(report.Name) || !TextFits(report.CreatedAt) || !TextFits(report.LastUpdatedAt))
        return "text too long";
    for (const auto& q : report.questions) {
        if (q.answers.size() > kMaxOptions || !TextFits(q.text) || !TextFits(q.arabictext))
            return "question too large";
        for (const auto& option : q.answers)
            if (option.size() > kMaxReportTextBytes) return "option text too long";
    }
    for (const auto& a : report.Answers)
        if (a.optionIndex.size() > kMaxOptions) return "answer too large";
    return "";
}

// A device knows its report by CreatedAt and sends it again, as it was or as the server
// returned it; a report without one is known by its content.
std::string ReportKey(const Report& report, const std::string& data) {
    // The two prefixes keep a creation time and a content from giving the same key. The content is
    // hashed without the members the server sets, so a copy that the server returned is still
    // recognised.
    return report.CreatedAt ? Sha256Hex("created " + *report.CreatedAt)
                            : Sha256Hex("content " + data);
}

// The query has to select id, version, updated_at and data in this order, starting at column
// first.
StoredReport ReadStored(const SqlRow& row, std::size_t first) {
    StoredReport stored;
    stored.id = row.Int(first);
    stored.version = static_cast<int>(row.Int(first + 1));
    stored.updatedAt = row.Int(first + 2);
    stored.data = row.Text(first + 3);
    return stored;
}

// The devices' grading: an answer is right when its first chosen option is the question's
// right one (an answer naming no question is wrong), and the score is the share of right
// answers out of 100, in single precision, rounded half to even. True when anything changed.
bool Grade(Report& report) {
    bool changed = false;
    std::int32_t right = 0;
    for (ReportAnswer& a : report.Answers) {
        // The order of the tests matters: the index is known to be inside questions, and the
        // chosen options not to be empty, before either is read.
        bool correct = a.questionId >= 0 &&
                       static_cast<std::size_t>(a.questionId) < report.questions.size() &&
                       !a.optionIndex.empty() &&
                       a.optionIndex.front() ==
                           report.questions[static_cast<std::size_t>(a.questionId)].correctAnswer;
        changed |= a.correct != correct;
        a.correct = correct;
        right += correct ? 1 : 0;
    }
    std::int32_t score = 0;
    // One right of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and gives 38. nearbyintf follows
    // the current rounding mode, which is half to even unless changed. Without answers the score
    // stays 0, which avoids a division by zero.
    if (!report.Answers.empty())
        score = static_cast<std::int32_t>(std::nearbyintf(
            static_cast<float>(right) / static_cast<float>(report.Answers.size()) * 100.0f));
    changed |= report.Score != score;
    report.Score = score;
    return changed;
}

void AppendString(std::string& out, const std::string& text) {
    out += platform::DumpJson(platform::Json(text));
}

}  // namespace

// Nothing is returned, with the reason in error, when the JSON does not read as a report or a size
// limit is passed. A wrong grading is no reason to refuse: it is corrected and described in
// regraded.
std::optional<ReceivedReport> ReceiveReport(const platform::Json& json, std::string& error) {
    Report report;
    if (!platform::FromJson(json, report, error)) return std::nullopt;
    error = CheckSizes(report);
    if (!error.empty()) return std::nullopt;
    // The claimed score is copied now because Grade overwrites it.
    const std::int32_t claimedScore = report.Score;
    std::optional<std::int64_t> claimedCount;
    if (json.is_object()) {
        // The claimed count is taken from the JSON itself, since the record works out its own from
        // the answers. A missing count, or one that is not an integer, is not held against the
        // report.
        auto member = json.find("CorrectAnsCount");
        if (member != json.end() && member->is_number_integer())
            claimedCount = member->get<std::int64_t>();
    }
    bool changed = Grade(report);
    // This comparison needs the graded answers, so it comes after Grade.
    if (claimedCount && *claimedCount != report.CorrectAnsCount()) changed = true;
    std::string regraded;
    if (changed)
        regraded = "claimed " +
                   (claimedCount ? std::to_string(*claimedCount) + " right answers and " : "") +
                   "score " + std::to_string(claimedScore) + ", graded " +
                   std::to_string(report.CorrectAnsCount()) + " right of " +
                   std::to_string(report.Answers.size()) + " and score " +
                   std::to_string(report.Score);
    // The text to keep is written anew from the record, after grading. The server's members have
    // to go before the dump, because the key may be a hash of that text.
    platform::Json kept = platform::ToJson(report);
    for (const char* member : kServerMembers) kept.erase(member);
    ReceivedReport received;
    received.data = platform::DumpJson(kept);
    received.key = ReportKey(report, received.data);
    received.regraded = std::move(regraded);
    return received;
}

// Puts the server's members in front of those already in data, without parsing it: {"Name":"a"}
// becomes {"ID":7,"version":1,"LastUpdatedAt":"5","Name":"a"}. data has to be the text of a JSON
// object starting with its brace, or be empty.
void AppendReportJson(std::string& out, std::int64_t id, int version, std::int64_t updatedAt,
                      std::string_view data) {
    out += "{\"ID\":";
    out += std::to_string(id);
    out += ",\"version\":";
    out += std::to_string(version);
    out += ",\"LastUpdatedAt\":\"";
    out += std::to_string(updatedAt);
    out += '"';
    std::string_view rest = data.empty() ? std::string_view("}") : data.substr(1);
    // An object without members leaves just "}", and a comma before it would break the JSON.
    if (rest.front() != '}') out += ',';
    out += rest;
}

// The result has one entry per report, in the order given. A report that appears twice in one call
// is inserted once, and both entries then carry the same id.
std::optional<std::vector<StoredReport>> StoreReports(Database& database, std::int64_t userRef,
                                                      std::int64_t courseId,
                                                      const std::vector<ReceivedReport>& reports,
                                                      std::int64_t now) {
    std::vector<StoredReport> stored;
    std::uint64_t fresh = 0;
    auto store = [&](Connection& db) {
        // Both results are reset at the start, so the callback can be run again without keeping
        // entries from an earlier attempt.
        stored.clear();
        fresh = 0;
        stored.reserve(reports.size());
        for (const auto& report : reports) {
            auto inserted = db.Exec(
                "INSERT INTO reports (user_ref, course_id, report_key, data, version, updated_at)"
                " VALUES ($1, $2, $3, $4, 1, $5) ON CONFLICT (user_ref, report_key) DO NOTHING "
                "RETURNING id",
                {userRef, courseId, report.key, report.data, now});
            if (!inserted.ok) return false;
            // RETURNING gives a row only for a real insert. On a conflict the statement succeeds
            // with no rows, which leads to the lookup below.
            if (!inserted.rows.empty()) {
                stored.push_back(StoredReport{inserted.rows[0].Int(0), 1, now, report.data});
                ++fresh;
                continue;
            }
            // Already held: the copy stored the first time is the one kept and handed back.
            auto existing = db.Exec(
                "SELECT id, version, updated_at, data FROM reports WHERE user_ref = $1 AND "
                "report_key = $2",
                {userRef, report.key});
            if (!existing.ok || existing.rows.empty()) return false;
            stored.push_back(ReadStored(existing.rows[0], 0));
        }
        // Devices hold report ids as 32-bit numbers.
        for (const auto& s : stored)
            if (s.id > std::numeric_limits<std::int32_t>::max()) return false;
        return true;
    };
    if (!database.Write(store)) return std::nullopt;
    // The metric is raised after the write has succeeded, and by new reports alone, so a report
    // sent again is not counted twice.
    CountReportsStored(fresh);
    return stored;
}

bool AppendReportList(Connection& db, std::int64_t since, std::string& out) {
    // -1 stands for no user yet, which tells the first user, who needs no closing and no comma,
    // from those after.
    std::int64_t current = -1, newest = 0;
    out += '[';
    auto closeUser = [&] {
        out += "],\"lastActiveTime\":\"";
        out += std::to_string(newest);
        out += "\"}";
    };
    bool ok = db.Each(
        "SELECT users.id, users.user_id, users.name, reports.id, reports.version, "
        "reports.updated_at, reports.data"
        " FROM reports JOIN users ON users.id = reports.user_ref"
        // "+" keeps SQLite from choosing the time index, which would mean sorting the rows.
        " WHERE +reports.updated_at >= $1 ORDER BY reports.user_ref, reports.id",
        {since}, [&](const SqlRow& row) {
            // The query sorts by user, so a user's reports come together and a changed id means
            // that the previous user is complete.
            bool first = row.Int(0) != current;
            if (first) {
                if (current != -1) {
                    closeUser();
                    out += ',';
                }
                current = row.Int(0);
                newest = 0;
                out += "{\"userID\":";
                AppendString(out, row.Text(1));
                out += ",\"userName\":";
                AppendString(out, row.Text(2));
                out += ",\"answers\":[";
            } else {
                out += ',';
            }
            std::int64_t updatedAt = row.Int(5);
            // Rows come in id order, not by time, so the latest time has to be found with max.
            newest = std::max(newest, updatedAt);
            out += "{\"id\":";
            out += row.Text(3);
            out += ",\"version\":";
            out += row.Text(4);
            out += ",\"data\":";
            // The id and version therefore appear twice: beside "data" and again inside it.
            AppendReportJson(out, row.Int(3), static_cast<int>(row.Int(4)), updatedAt, row.Text(6));
            out += ",\"time\":\"";
            out += std::to_string(updatedAt);
            out += "\"}";
            return true;
        });
    // Inside the loop a user is closed when the next one starts, so the last is closed here.
    // Without rows the result is "[]". After a failed query out still holds what was written, and
    // the caller has to go by the return value.
    if (current != -1) closeUser();
    out += ']';
    return ok;
}

// Walks the table in steps of 500 by id. Each step starts after the last id seen, so updating rows
// on the way neither repeats nor skips any of them.
bool RekeyStoredReports(Connection& db, std::string& error) {
    std::int64_t after = 0;
    for (;;) {
        auto batch = db.Exec(
            "SELECT id, user_ref, data FROM reports WHERE id > $1 ORDER BY id LIMIT 500", {after});
        if (!batch.ok) {
            error = batch.error;
            return false;
        }
        if (batch.rows.empty()) return true;
        for (const auto& row : batch.rows) {
            // The position moves on before the row is looked at, so a row that is skipped cannot
            // bring the same batch back forever.
            after = row.Int(0);
            std::string problem;
            auto json = platform::ParseJson(row.Text(2), problem);
            auto received = json ? ReceiveReport(*json, problem) : std::nullopt;
            if (!received) {
                std::fprintf(stderr, "kelvora-server: stored report %lld kept as it was: %s\n",
                             static_cast<long long>(after), problem.c_str());
                // A stored text that no longer reads as a report is left alone and does not stop
                // the run.
                continue;
            }
            if (!received->regraded.empty())
                std::fprintf(stderr, "kelvora-server: stored report %lld graded again: %s\n",
                             static_cast<long long>(after), received->regraded.c_str());
            // Of earlier copies with one CreatedAt, the first stored keeps the key.
            bool ok =
                db.Exec("UPDATE reports SET data = $1 WHERE id = $2", {received->data, after}).ok &&
                db.Exec(
                      "UPDATE reports SET report_key = $1 WHERE id = $2 AND NOT EXISTS"
                      " (SELECT 1 FROM reports AS other WHERE other.user_ref = $3 AND"
                      " other.report_key = $1)",
                      {received->key, after, row.Int(1)})
                    .ok;
            // A failed statement ends the run, but a key already taken does not: the second update
            // then changes no row and counts as success, and that report keeps its old key beside
            // its new data.
            if (!ok) {
                error = "cannot rekey stored report " + std::to_string(after);
                return false;
            }
        }
    }
}

}  // namespace kelvora
