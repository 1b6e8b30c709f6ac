// What the dashboard's routes share: replies, request bodies, the office's calendar and the
// per-report figures the lists are sorted on.
#include <algorithm>
#include <atomic>
#include <ctime>
#include <limits>
#include <thread>

#include "accounts.h"
#include "dashboard_api.h"
#include "form.h"
#include "records/epoch_text.h"
#include "records/report.h"
#include "url.h"

namespace kelvora::dashboard {
namespace {

// Gives the routes their common replies, turns the office's dates into half-open millisecond
// ranges, and keeps two digests of the stored reports current. CatchUpFigures writes one
// report_figures row per report, so a page that queries that table has to call it first.
// FiguresCache keeps counts of single answers in memory instead: With finds the entry for a range,
// adds the reports past the last id counted, and only then hands the counts to the caller's
// function. Both take a mutex, since requests may run at the same time.
constexpr std::size_t kCatchUpBatch = 500;

// The ids and storedAt come from the query; a worker thread fills in the rest from the JSON at the
// same index of `data`.
struct FigureRow {
    std::int64_t reportId = 0, userRef = 0, kind = -1, score = 0, correct = 0, total = 0,
                 createdAt = 0, storedAt = 0;
};

// The fixed positions and stoi below rely on ParseDateRange having accepted the text. A tm counts
// years from 1900 and months from 0, so 2024-03-05 becomes 124, 2 and 5.
std::optional<std::tm> LocalDate(const std::string& text, const char* which, std::string& error) {
    // The form is checked as the command line checks it.
    if (!ParseDateRange(text, "", error)) {
        error = std::string(which) + " \"" + text + "\" is not a date of the form YYYY-MM-DD";
        return std::nullopt;
    }
    std::tm day{};
    day.tm_year = std::stoi(text.substr(0, 4)) - 1900;
    day.tm_mon = std::stoi(text.substr(5, 2)) - 1;
    day.tm_mday = std::stoi(text.substr(8, 2));
    day.tm_isdst = -1;
    return day;
}

// Works on a copy, because mktime rewrites the fields it is given. With tm_isdst at -1 mktime
// finds out itself whether daylight saving time applies on that day; a fixed value would put
// midnight an hour off for part of the year.
std::int64_t LocalMidnight(std::tm day) {
    day.tm_hour = 0;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&day)) * 1000;
}

}  // namespace

Reply Json(const platform::Json& json, int status) {
    return Reply(status, platform::DumpJson(json));
}

Reply Error(int status, const std::string& text) {
    platform::Json json;
    json["error"] = text;
    return Json(json, status);
}

Reply Unavailable() {
    LogStorageFailure("dashboard refused with 503: the database cannot be reached");
    return Error(503, "The server cannot reach its database");
}

std::string Query(const Call& call, std::string_view name) {
    return QueryValue(call.request.head.query, name);
}

std::optional<platform::Json> Body(const Call& call, Reply& refused) {
    // Only the start is compared, so that "application/json; charset=utf-8" passes too.
    if (call.request.head.contentType.rfind("application/json", 0) != 0) {
        refused = Error(415, "The body must be JSON (application/json)");
        return std::nullopt;
    }
    std::string error;
    auto json = platform::ParseJson(call.request.body, error);
    // The pointer-like result is tested first, as is_object needs a value. A body such as [1]
    // parses but is refused here.
    if (!json || !json->is_object() || !IsUtf8(call.request.body)) {
        refused = Error(400, "The body must be a JSON object in UTF-8");
        return std::nullopt;
    }
    return json;
}

std::optional<DateRange> OfficeRange(const std::string& from, const std::string& to,
                                     std::string& error) {
    // An open end is the extreme value of its type, so the queries compare against it without a
    // special case.
    DateRange range{std::numeric_limits<std::int64_t>::min(),
                    std::numeric_limits<std::int64_t>::max()};
    if (!from.empty()) {
        auto day = LocalDate(from, "from", error);
        if (!day) return std::nullopt;
        range.fromMs = LocalMidnight(*day);
    }
    if (!to.empty()) {
        auto day = LocalDate(to, "to", error);
        if (!day) return std::nullopt;
        // The end is exclusive: the midnight after the last day. Adding a calendar day rather than
        // 24 hours stays right on a day that a clock change makes 23 or 25 hours long.
        day->tm_mday += 1;  // mktime carries it into the next month or year
        range.toMs = LocalMidnight(*day);
    }
    // The same day twice passes, since the end has moved on by a day. From the 5th to the 4th
    // gives two equal midnights, which is why equality is refused as well.
    if (range.fromMs >= range.toMs) {
        error = "from " + from + " is after to " + to;
        return std::nullopt;
    }
    return range;
}

std::string OfficeDay(std::int64_t ms) {
    // Division truncates toward zero, so an instant before 1970 with a remainder needs one second
    // less: -1500 gives -1, then -2, the second it falls in.
    std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// Whatever lies outside the five bands ends as "Fail": 50 and below, but also a score above 100.
const char* GradeKey(int score) {
    if (score >= 91 && score <= 100) return "Excellent";
    if (score >= 81 && score <= 90) return "Very Good";
    if (score >= 71 && score <= 80) return "Good";
    if (score >= 61 && score <= 70) return "Acceptable";
    if (score >= 51 && score <= 60) return "Weak";
    return "Fail";
}

// False means that the database could not be read or a batch not written. Rows of earlier batches
// stay, and the next call looks only for reports that still have none.
bool CatchUpFigures(Database& database) {
    // One catch-up at a time in this process; another server on the database may do the same
    // work, which the primary key makes harmless.
    static std::mutex running;
    std::lock_guard lock(running);
    std::string error;
    auto db = database.Acquire(error);
    if (!db) return false;
    auto counts =
        db->Exec("SELECT (SELECT COUNT(*) FROM reports), (SELECT COUNT(*) FROM report_figures)");
    if (!counts.ok || counts.rows.empty()) return false;
    // Even an unreadable report gets its row, so equal counts mean that there is nothing to do.
    if (counts.rows[0].Int(0) == counts.rows[0].Int(1)) return true;
    // Reading a report back is most of the work: a batch is read on several threads, then
    // written in one transaction.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u);
    std::vector<FigureRow> batch;
    std::vector<std::string> data;
    auto flush = [&] {
        if (batch.empty()) return true;
        // Each thread takes its next index from this counter, so no two touch the same row and no
        // lock is needed. The vectors must not change size until all threads are joined.
        std::atomic<std::size_t> next{0};
        auto read = [&] {
            Report report;
            std::string problem;
            for (std::size_t i; (i = next++) < batch.size();) {
                FigureRow& f = batch[i];
                report = Report();
                // A report that does not read is kept with kind -1, so that it is not read again.
                if (!platform::ReadJson(data[i], report, problem)) continue;
                f.kind = report.QuizType == 0 ? 0 : 1;
                f.score = report.Score;
                f.correct = report.CorrectAnsCount();
                f.total = static_cast<std::int64_t>(report.Answers.size());
                // At most 15 digits always fit, so stoll cannot overflow. Otherwise createdAt
                // keeps the stored time it was given when the row was queued.
                if (report.CreatedAt && IsDigitsOnly(*report.CreatedAt) &&
                    report.CreatedAt->size() <= 15)
                    f.createdAt = std::stoll(*report.CreatedAt);
            }
        };
        std::vector<std::thread> threads;
        // The calling thread reads as well, so one fewer is started: 3 rows with 8 workers start 2
        // threads.
        for (unsigned w = 1; w < workers && w < batch.size(); ++w) threads.emplace_back(read);
        read();
        for (auto& t : threads) t.join();
        bool ok = database.Write([&](Connection& writer) {
            for (const FigureRow& f : batch)
                if (!writer
                         .Exec("INSERT INTO report_figures (report_id, user_ref, kind, score, "
                               "correct, total, created_at, stored_at) VALUES ($1, $2, $3, $4, $5, "
                               "$6, $7, $8) ON CONFLICT (report_id) DO NOTHING",
                               {f.reportId, f.userRef, f.kind, f.score, f.correct, f.total,
                                f.createdAt, f.storedAt})
                         .ok)
                    return false;
            return true;
        });
        batch.clear();
        data.clear();
        return ok;
    };
    bool written = true;
    // Reports of PostgreSQL may commit out of id order, so every report without figures is
    // looked for, not only those past the newest with figures.
    bool read = db->Each(
        "SELECT r.id, r.user_ref, r.data, r.updated_at FROM reports r WHERE NOT EXISTS"
        " (SELECT 1 FROM report_figures f WHERE f.report_id = r.id) ORDER BY r.id",
        {}, [&](const SqlRow& row) {
            FigureRow f;
            f.reportId = row.Int(0);
            f.userRef = row.Int(1);
            f.storedAt = row.Int(3);
            f.createdAt = f.storedAt;
            batch.push_back(f);
            data.push_back(row.Text(2));
            if (batch.size() == kCatchUpBatch) written = flush() && written;
            return written;
        });
    // Writes the last, partly filled batch. An earlier failure is kept, because flush answers true
    // for an empty batch.
    written = flush() && written;
    return read && written;
}

// A trainee's number is its index in `trainees` and in each sign's list, so numbers must never be
// reassigned.
void SignCounts::Add(const AnswerView& answer) {
    figures.Add(answer);
    auto [at, added] =
        traineeNumbers.try_emplace(std::string(answer.trainee), static_cast<int>(trainees.size()));
    if (added) trainees.emplace_back(answer.trainee);
    std::vector<TraineeCount>& counts = perSign[std::string(answer.sign)];
    // Lists grow only when needed: for trainee 7 with 9 trainees known, a shorter list grows to 9
    // entries, the new ones at zero. A sign's list can therefore be shorter than `trainees`.
    if (counts.size() <= static_cast<std::size_t>(at->second)) counts.resize(trainees.size());
    TraineeCount& count = counts[static_cast<std::size_t>(at->second)];
    ++count.asked;
    count.missed += answer.right ? 0 : 1;
}

// `read` runs while mutex_ is held, so it must not call With again and should only copy out what
// it needs.
bool FiguresCache::With(Database& database, const DateRange& range,
                        const std::function<void(const SignCounts&)>& read) {
    constexpr std::size_t kRanges = 4;
    std::string error;
    auto db = database.Acquire(error);
    if (!db) return false;
    std::lock_guard lock(mutex_);
    auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.range.fromMs == range.fromMs && e.range.toMs == range.toMs;
    });
    if (entry == entries_.end()) {
        // At the limit the entry used longest ago goes: with `used` at 5, 9, 7 and 8, the one with
        // 5.
        if (entries_.size() == kRanges)
            entries_.erase(
                std::min_element(entries_.begin(), entries_.end(),
                                 [](const Entry& a, const Entry& b) { return a.used < b.used; }));
        entries_.push_back(Entry{range, 0, 0, SignCounts(), 0});
        entry = entries_.end() - 1;
    }
    entry->used = ++uses_;
    auto newest = db->Exec("SELECT COALESCE(MAX(id), 0) FROM reports");
    if (!newest.ok || newest.rows.empty()) return false;
    // Fixed once, so that the count and the answers read below cover the same ids even while new
    // reports arrive.
    const std::int64_t upTo = newest.rows[0].Int(0);
    // PostgreSQL may commit a report after one with a higher id: then what was counted is not
    // all there is up to lastId, and the range is counted again. SQLite commits in id order.
    if (db->dialect() == Dialect::PostgreSQL && entry->lastId > 0) {
        // If 11 was counted before 10 committed, this now finds one report more than `counted`;
        // the entry restarts at id 0 and is filled again below.
        auto counted = db->Exec(
            "SELECT COUNT(*) FROM reports WHERE id <= $1 AND updated_at >= $2 AND updated_at < $3",
            {entry->lastId, range.fromMs, range.toMs});
        if (!counted.ok || counted.rows.empty()) return false;
        if (counted.rows[0].Int(0) != entry->counted)
            *entry = Entry{range, 0, 0, SignCounts(), entry->used};
    }
    if (upTo > entry->lastId) {
        std::int64_t added = 0, skipped = 0;
        SignCounts& counts = entry->counts;
        auto add = [&](const AnswerView& row) { counts.Add(row); };
        // Counted by reports, not answers: a report without answers counts too.
        auto reports = db->Exec(
            "SELECT COUNT(*) FROM reports WHERE id > $1 AND id <= $2 AND updated_at >= $3 AND "
            "updated_at < $4",
            {entry->lastId, upTo, range.fromMs, range.toMs});
        if (!reports.ok || reports.rows.empty()) return false;
        added = reports.rows[0].Int(0);
        // A failure halfway leaves some answers already added. The entry is emptied, or the next
        // call would count them twice.
        if (!EachAnswerRow(*db, range, add, error, &skipped, entry->lastId, upTo)) {
            *entry = Entry{range, 0, 0, SignCounts(), entry->used};
            return false;
        }
        // Moved even when no new report lies in the range, so the same ids are not searched again.
        entry->lastId = upTo;
        entry->counted += added;
    }
    read(entry->counts);
    return true;
}

}  // namespace kelvora::dashboard
