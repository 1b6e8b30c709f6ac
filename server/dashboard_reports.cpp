// The dashboard's pages of results: the overview, the trainees list and each trainee's
// reports, the signs, and the export.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <unordered_map>

#include "accounts.h"
#include "dashboard_api.h"
#include "records/answer_rows.h"
#include "records/epoch_text.h"
#include "records/report.h"

namespace kelvora::dashboard {
namespace {

// Answers the dashboard's result pages as JSON and sends the export as a file. Scores and their
// averages come from SQL over report_figures, which CatchUpFigures must have filled beforehand;
// figures on signs come from the FiguresCache passed in, and a single report is parsed from its
// stored JSON. Routes with a date range get it from RangeOf and return its refusal when there is
// none. Results are copied out of the cache inside the callback and shaped into a reply after the
// lock is released.
constexpr std::size_t kMissedMost = 10;
// The refusal text in Trainees spells this limit out, so the two have to change together.
constexpr std::int64_t kMaxPageSize = 500;
// The bucket of the daily series: a quarter of an hour fits every time zone's offset.
constexpr std::int64_t kBucketMs = 15 * 60 * 1000;

// Null both for a missing row and for a NULL column, so that a page can tell "no tests" from an
// average of 0.
platform::Json NumberOrNull(const std::optional<SqlRow>& row, std::size_t i) {
    if (!row || row->IsNull(i)) return nullptr;
    return std::stod(row->Text(i));
}

// When this returns nothing, `refused` holds the 400 reply that the route has to send.
std::optional<DateRange> RangeOf(const Call& call, Reply& refused) {
    std::string error;
    auto range = OfficeRange(Query(call, "from"), Query(call, "to"), error);
    if (!range) refused = Error(400, error);
    return range;
}

// LIKE pattern of a search text: its own % and _ match only themselves.
std::string Pattern(const std::string& text) {
    std::string out = "%";
    for (char c : text) {
        // The backslash escapes itself too, because the queries name it with ESCAPE '\'. The text
        // 50%_a becomes %50\%\_a%.
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out + "%";
}

// Empty text gives the fallback without a range check; nothing comes back for text that is not a
// whole number from 1 to `most`.
std::optional<std::int64_t> Positive(const std::string& text, std::int64_t fallback,
                                     std::int64_t most) {
    if (text.empty()) return fallback;
    // Nine digits at most keep stoll from overflowing before the value is compared with `most`.
    if (text.size() > 9 || !std::all_of(text.begin(), text.end(), ::isdigit)) return std::nullopt;
    std::int64_t value = std::stoll(text);
    if (value < 1 || value > most) return std::nullopt;
    return value;
}

// The title is read from the column after the id, so a SELECT must keep the two side by side. The
// array has one course, or none when the id is NULL.
platform::Json CoursesOf(const SqlRow& row, std::size_t idAt) {
    platform::Json courses = platform::Json::array();
    if (!row.IsNull(idAt))
        courses.push_back({{"id", row.Int(idAt)}, {"title", row.Text(idAt + 1)}});
    return courses;
}

platform::Json IntOrNull(const SqlRow& row, std::size_t i) {
    return row.IsNull(i) ? platform::Json(nullptr) : platform::Json(row.Int(i));
}

// The trainee's account columns: ref, user_id, name, course_id, title, disabled_at.
std::optional<SqlRow> FindTrainee(Connection& db, const std::string& userId, bool& failed) {
    // The role is part of the condition, so an account of another role counts as not found.
    auto found = db.Exec(
        "SELECT u.id, u.user_id, u.name, u.course_id, c.title, u.disabled_at FROM users u"
        " LEFT JOIN courses c ON c.id = u.course_id WHERE u.user_key = $1 AND u.role = $2",
        {UserKey(userId), std::int64_t{kRoleTrainee}});
    // Keeps a failed query apart from an unknown trainee: the routes answer 503 for the one and
    // 404 for the other.
    failed = !found.ok;
    if (!found.ok || found.rows.empty()) return std::nullopt;
    return found.rows[0];
}

// An output stream's buffer that writes to a descriptor.
class FdBuffer : public std::streambuf {
  public:
    // The stream fills this block directly, and write is called only when it is full or flushed.
    explicit FdBuffer(int fd) : fd_(fd), data_(64 * 1024) {
        setp(data_.data(), data_.data() + data_.size());
    }
    // Writes what is still buffered, so the descriptor has to be open until then; the class itself
    // does not close it.
    ~FdBuffer() override { sync(); }
    bool ok() const { return ok_; }

  protected:
    // Called when the block is full: c is the character that found no room and goes in first after
    // draining. With eof there is none to store, and not_eof turns it into a value that means
    // success.
    int overflow(int c) override {
        if (!Drain()) return traits_type::eof();
        if (c != traits_type::eof()) sputc(static_cast<char>(c));
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

  private:
    bool Drain() {
        for (char* at = pbase(); at < pptr();) {
            // write may take fewer bytes than offered: if 40000 of 65536 are taken, the next round
            // offers the other 25536.
            ssize_t n = write(fd_, at, static_cast<std::size_t>(pptr() - at));
            if (n <= 0) {
                ok_ = false;
                break;
            }
            at += n;
        }
        // The block is emptied after a failure as well, which drops the bytes not written. ok_
        // never turns true again, so one check at the end finds a failure anywhere in the output.
        setp(data_.data(), data_.data() + data_.size());
        return ok_;
    }

    int fd_;
    std::vector<char> data_;
    bool ok_ = true;
};

std::string Stripped(const std::string& text) {
    std::string out = text;
    out.erase(std::remove(out.begin(), out.end(), '@'), out.end());
    return out;
}

}  // namespace

Reply Overview(Call& call, FiguresCache& cache) {
    Reply refused;
    auto range = RangeOf(call, refused);
    if (!range) return refused;
    // Without this, reports stored since the last catch-up would be missing from the averages and
    // the daily series.
    if (!CatchUpFigures(call.database)) return Unavailable();
    std::string error;
    auto db = call.database.Acquire(error);
    if (!db) return Unavailable();
    auto trainees =
        db->Exec("SELECT COUNT(*) FROM users WHERE role = $1", {std::int64_t{kRoleTrainee}});
    // Kind -1 marks a report that could not be read; leaving it out keeps its zero score from
    // lowering the averages.
    auto kinds = db->Exec(
        "SELECT kind, AVG(score), COUNT(*) FROM report_figures WHERE kind >= 0 AND stored_at >= $1"
        " AND stored_at < $2 GROUP BY kind",
        {range->fromMs, range->toMs});
    // Whole-number division gives the bucket: 1000000 / 900000 is 1. Sums and counts are fetched
    // instead of averages, because buckets are merged into days below.
    auto buckets = db->Exec(
        "SELECT stored_at / $3, kind, SUM(score), COUNT(*) FROM report_figures WHERE kind >= 0"
        " AND stored_at >= $1 AND stored_at < $2 GROUP BY stored_at / $3, kind",
        {range->fromMs, range->toMs, kBucketMs});
    if (!trainees.ok || !kinds.ok || !buckets.ok) return Unavailable();
    platform::Json missed = platform::Json::array();
    bool read = cache.With(call.database, *range, [&](const SignCounts& counts) {
        for (const SignMisses& m : counts.figures.MostMissed()) {
            // Stopping at the first sign without misses relies on MostMissed listing the signs
            // with the most misses first.
            if (m.missed == 0 || missed.size() == kMissedMost) break;
            missed.push_back(
                {{"sign", m.sign}, {"name", m.name}, {"missed", m.missed}, {"asked", m.asked}});
        }
    });
    if (!read) return Unavailable();

    platform::Json json;
    json["trainees"] = trainees.rows.empty() ? 0 : trainees.rows[0].Int(0);
    std::int64_t tests = 0;
    // A kind without reports in the range has no row and stays empty here, which makes its average
    // null and its count 0.
    std::optional<SqlRow> pre, post;
    for (const SqlRow& row : kinds.rows) {
        tests += row.Int(2);
        (row.Int(0) == 0 ? pre : post) = row;
    }
    json["tests"] = tests;
    json["pre"] = {{"average", NumberOrNull(pre, 1)}, {"count", pre ? pre->Int(2) : 0}};
    json["post"] = {{"average", NumberOrNull(post, 1)}, {"count", post ? post->Int(2) : 0}};
    // The difference of the two group averages, not of single trainees: 60.5 before and 72 after
    // give 11.5.
    json["gain"] = pre && post ? platform::Json(std::stod(post->Text(1)) - std::stod(pre->Text(1)))
                               : platform::Json(nullptr);
    json["missedMost"] = std::move(missed);
    // day -> sum and count of pre (0) and post (1) scores
    std::map<std::string, std::array<std::pair<std::int64_t, std::int64_t>, 2>> days;
    for (const SqlRow& row : buckets.rows) {
        // Bucket number times length is the bucket's first instant, and its office date decides
        // the day.
        auto& day = days[OfficeDay(row.Int(0) * kBucketMs)][row.Int(1) == 0 ? 0 : 1];
        // Adding sums and counts weighs each test equally: 160 from 2 tests and 50 from 1 give 210
        // / 3 = 70, where averaging the two averages would give 65.
        day.first += row.Int(2);
        day.second += row.Int(3);
    }
    platform::Json series = platform::Json::array();
    // The map orders its keys as text, which for YYYY-MM-DD is the order of time. Days without a
    // test do not appear.
    for (const auto& [day, kind] : days) {
        // A day may have tests of one kind only; the other is then null, which also avoids
        // dividing by zero.
        auto average = [](const std::pair<std::int64_t, std::int64_t>& sum) {
            return sum.second ? platform::Json(static_cast<double>(sum.first) /
                                               static_cast<double>(sum.second))
                              : platform::Json(nullptr);
        };
        series.push_back({{"day", day}, {"pre", average(kind[0])}, {"post", average(kind[1])}});
    }
    json["series"] = std::move(series);
    return Json(json);
}

Reply Trainees(Call& call) {
    // A column or expression cannot be bound as a parameter, so the request's name only selects
    // one of these fixed texts. The t. columns are those of the inner query below.
    static const std::map<std::string, std::string> kSorts = {
        {"id", "t.user_key"},        {"name", "t.name"}, {"course", "t.title"},
        {"lastActivity", "t.last"},  {"pre", "t.pre"},   {"post", "t.post"},
        {"gain", "(t.post - t.pre)"}};
    std::string sortName = Query(call, "sort");
    if (sortName.empty()) sortName = "id";
    auto sort = kSorts.find(sortName);
    if (sort == kSorts.end())
        return Error(400, "sort must be one of id, name, course, lastActivity, pre, post, gain");
    std::string dir = Query(call, "dir");
    if (dir.empty()) dir = "asc";
    // dir is put into the SQL as it stands, so nothing but these two words may get past this line.
    if (dir != "asc" && dir != "desc") return Error(400, "dir must be asc or desc");
    auto page = Positive(Query(call, "page"), 1, 1'000'000);
    auto pageSize = Positive(Query(call, "pageSize"), 50, kMaxPageSize);
    if (!page || !pageSize)
        return Error(400, "page and pageSize must be whole numbers (pageSize at most 500)");
    if (!CatchUpFigures(call.database)) return Unavailable();

    // A placeholder's number is its position in this list, so conditions must be added in the same
    // order as their values.
    std::vector<SqlParam> params{std::int64_t{kRoleTrainee}};
    std::string where = "u.role = $1";
    std::string q = Query(call, "q");
    if (!q.empty()) {
        // $2 is matched against the key and so goes through UserKey like the stored one; $3 is
        // matched against the name and stays as typed.
        params.push_back(Pattern(UserKey(q)));
        params.push_back(Pattern(q));
        where +=
            " AND (u.user_key LIKE $2 ESCAPE '\\' OR LOWER(u.name) LIKE LOWER($3) ESCAPE '\\')";
    }
    std::string course = Query(call, "course");
    // The word none asks for trainees without a course, while an empty value does not filter at
    // all.
    if (course == "none") {
        where += " AND u.course_id IS NULL";
    } else if (!course.empty()) {
        auto id = Positive(course, 0, std::numeric_limits<std::int32_t>::max());
        if (!id) return Error(400, "course must be a course id or none");
        // Pushed first, so that the size is its number: $4 after a search text, $2 without one.
        params.push_back(*id);
        where += " AND u.course_id = $" + std::to_string(params.size());
    }
    // pre and post are the scores of a trainee's latest report of each kind, the higher report id
    // deciding between equal times. The query is wrapped in an outer SELECT because ORDER BY uses
    // these names inside expressions, which PostgreSQL does not allow for output names of the same
    // SELECT.
    const std::string inner =
        "SELECT u.id AS ref, u.user_key, u.user_id, u.name, u.course_id, c.title, u.disabled_at,"
        " (SELECT MAX(f.created_at) FROM report_figures f WHERE f.user_ref = u.id AND f.kind >= 0)"
        " AS last,"
        " (SELECT f.score FROM report_figures f WHERE f.user_ref = u.id AND f.kind = 0"
        " ORDER BY f.created_at DESC, f.report_id DESC LIMIT 1) AS pre,"
        " (SELECT f.score FROM report_figures f WHERE f.user_ref = u.id AND f.kind = 1"
        " ORDER BY f.created_at DESC, f.report_id DESC LIMIT 1) AS post"
        " FROM users u LEFT JOIN courses c ON c.id = u.course_id WHERE " +
        where;
    // Rows without the figure sort last either way, the same on both databases.
    std::string order = " ORDER BY (" + sort->second + " IS NULL), " + sort->second + " " + dir +
                        ", t.user_key " + dir;
    // A copy, because the COUNT query takes the conditions without limit and offset. Page 3 of 50
    // skips 100 rows.
    std::vector<SqlParam> pageParams = params;
    pageParams.push_back(*pageSize);
    pageParams.push_back((*page - 1) * *pageSize);
    // user_key at the end of the order settles ties, since pages cut from an undetermined order
    // could repeat or lose rows.
    std::string sql =
        "SELECT t.ref, t.user_id, t.name, t.course_id, t.title, t.disabled_at, t.last,"
        " t.pre, t.post FROM (" +
        inner + ") t" + order + " LIMIT $" + std::to_string(pageParams.size() - 1) + " OFFSET $" +
        std::to_string(pageParams.size());
    std::string error;
    auto db = call.database.Acquire(error);
    if (!db) return Unavailable();
    // Uses the same conditions as the page, so total counts all matching trainees and not just
    // those on this page.
    auto total = db->Exec("SELECT COUNT(*) FROM users u WHERE " + where, params);
    auto rows = db->Exec(sql, pageParams);
    if (!total.ok || !rows.ok) return Unavailable();
    platform::Json json;
    json["total"] = total.rows.empty() ? 0 : total.rows[0].Int(0);
    json["page"] = *page;
    json["pageSize"] = *pageSize;
    platform::Json list = platform::Json::array();
    // The column numbers follow the outer SELECT: 1 user_id, 2 name, 3 and 4 the course, 5
    // disabled_at, 6 last, 7 pre, 8 post.
    for (const SqlRow& row : rows.rows) {
        // Computed as in the "gain" sort: 60 before and 85 after give 25, and null when either is
        // missing.
        platform::Json gain = row.IsNull(7) || row.IsNull(8)
                                  ? platform::Json(nullptr)
                                  : platform::Json(row.Int(8) - row.Int(7));
        list.push_back({{"id", row.Text(1)},
                        {"name", row.Text(2)},
                        {"courses", CoursesOf(row, 3)},
                        {"lastActivity", IntOrNull(row, 6)},
                        {"pre", IntOrNull(row, 7)},
                        {"post", IntOrNull(row, 8)},
                        {"gain", std::move(gain)},
                        {"disabled", !row.IsNull(5)}});
    }
    json["rows"] = std::move(list);
    return Json(json);
}

Reply Trainee(Call& call, const std::string& userId) {
    if (!CatchUpFigures(call.database)) return Unavailable();
    std::string error;
    auto db = call.database.Acquire(error);
    if (!db) return Unavailable();
    bool failed = false;
    auto trainee = FindTrainee(*db, userId, failed);
    // Has to come before the test for an empty result, or a database failure would be reported as
    // an unknown trainee.
    if (failed) return Unavailable();
    if (!trainee) return Error(404, "No such trainee");
    // Newest first, with the report id settling equal times as in the trainees list, so the first
    // report of each kind here is the one whose score that list shows.
    auto reports = db->Exec(
        "SELECT report_id, created_at, kind, score, correct, total FROM report_figures"
        " WHERE user_ref = $1 AND kind >= 0 ORDER BY created_at DESC, report_id DESC",
        {trainee->Int(0)});
    if (!reports.ok) return Unavailable();
    platform::Json json;
    json["id"] = trainee->Text(1);
    json["name"] = trainee->Text(2);
    json["courses"] = CoursesOf(*trainee, 3);
    json["disabled"] = !trainee->IsNull(5);
    platform::Json list = platform::Json::array();
    for (const SqlRow& row : reports.rows)
        list.push_back({{"id", row.Int(0)},
                        {"createdAt", row.Int(1)},
                        {"kind", row.Int(2)},
                        {"score", row.Int(3)},
                        {"correct", row.Int(4)},
                        {"total", row.Int(5)},
                        {"grade", GradeKey(static_cast<int>(row.Int(3)))}});
    json["reports"] = std::move(list);
    return Json(json);
}

Reply TraineeReport(Call& call, const std::string& userId, const std::string& reportText) {
    // 18 digits always fit into 64 bits, so stoll below cannot throw. Other text cannot be an id
    // and gets the same 404 as an unknown one.
    if (reportText.empty() || reportText.size() > 18 ||
        !std::all_of(reportText.begin(), reportText.end(), ::isdigit))
        return Error(404, "No such report");
    std::string error;
    auto db = call.database.Acquire(error);
    if (!db) return Unavailable();
    bool failed = false;
    auto trainee = FindTrainee(*db, userId, failed);
    if (failed) return Unavailable();
    if (!trainee) return Error(404, "No such trainee");
    // Asks for the owner along with the id, so another trainee's report is answered as not found.
    auto stored =
        db->Exec("SELECT id, data, updated_at FROM reports WHERE id = $1 AND user_ref = $2",
                 {std::stoll(reportText), trainee->Int(0)});
    if (!stored.ok) return Unavailable();
    if (stored.rows.empty()) return Error(404, "No such report");
    Report report;
    if (!platform::ReadJson(stored.rows[0].Text(1), report, error))
        return Error(500, "The stored report cannot be read");
    // Chosen by the same rule as in CatchUpFigures, so that this page and the trainee's list show
    // the same time for a report; a change to one belongs in both.
    std::int64_t createdAt = stored.rows[0].Int(2);
    if (report.CreatedAt && IsDigitsOnly(*report.CreatedAt) && report.CreatedAt->size() <= 15)
        createdAt = std::stoll(*report.CreatedAt);
    platform::Json json;
    json["id"] = stored.rows[0].Int(0);
    json["createdAt"] = createdAt;
    json["kind"] = report.QuizType == 0 ? 0 : 1;
    json["score"] = report.Score;
    json["correct"] = report.CorrectAnsCount();
    json["total"] = report.Answers.size();
    json["grade"] = GradeKey(report.Score);
    platform::Json answers = platform::Json::array();
    std::size_t index = 0;
    // The rows the device's report screen shows, from the same taking apart as the export.
    ForEachAnswer(report, trainee->Text(1), [&](const AnswerView& a) {
        // A view does not say which answer it came from, so index walks along report.Answers in
        // step with the calls. This relies on ForEachAnswer keeping their order and leaving out
        // just the answers whose questionId names no question: with 3 questions and ids 0, 7 and
        // 2, the second call steps over 7 and takes 2.
        while (
            index < report.Answers.size() &&
            (report.Answers[index].questionId < 0 ||
             static_cast<std::size_t>(report.Answers[index].questionId) >= report.questions.size()))
            ++index;
        // The increment moves past this answer, so that the next call starts at the one after it.
        const Question& q =
            report.questions[static_cast<std::size_t>(report.Answers[index++].questionId)];
        std::string right;
        // correctAnswer comes from the stored JSON and may point outside the answers; `right` then
        // stays empty.
        if (q.correctAnswer >= 0 && static_cast<std::size_t>(q.correctAnswer) < q.answers.size())
            right = Stripped(q.answers[static_cast<std::size_t>(q.correctAnswer)]);
        std::string sign(a.sign);
        // For the other kinds of question the name is the part of the sign after its last slash:
        // "a/b/stop" gives "stop", and a sign without a slash is taken whole.
        std::string signName =
            a.questionKind == AnswerQuestionKind::WhichSign
                ? Stripped(std::string(a.askedName))
                : sign.substr(sign.rfind('/') == std::string::npos ? 0 : sign.rfind('/') + 1);
        answers.push_back({{"sign", sign},
                           {"signName", signName},
                           {"asked", Stripped(std::string(a.askedName))},
                           {"chosen", std::string(a.chosen)},
                           {"right", right},
                           {"correct", a.right}});
    });
    json["answers"] = std::move(answers);
    return Json(json);
}

Reply Signs(Call& call, FiguresCache& cache) {
    Reply refused;
    auto range = RangeOf(call, refused);
    if (!range) return refused;
    platform::Json gain = platform::Json::array(), confusions = platform::Json::array(),
                   missed = platform::Json::array();
    // Needs no CatchUpFigures, because the cache reads the reports themselves and not
    // report_figures.
    bool read = cache.With(call.database, *range, [&](const SignCounts& counts) {
        const SignFigures& figures = counts.figures;
        for (const SignGain& g : figures.PerSign())
            gain.push_back({{"sign", g.sign},
                            {"name", g.name},
                            {"gained", g.gained},
                            {"lost", g.lost},
                            {"compared", g.compared}});
        // Only the first 20 confusions are sent, whereas the other two lists go out in full.
        for (const Confusion& c : figures.TopConfusions(20))
            confusions.push_back({{"asked", c.asked}, {"chosen", c.chosen}, {"count", c.count}});
        for (const SignMisses& m : figures.MostMissed())
            missed.push_back(
                {{"sign", m.sign}, {"name", m.name}, {"missed", m.missed}, {"asked", m.asked}});
    });
    if (!read) return Unavailable();
    platform::Json json;
    json["gain"] = std::move(gain);
    json["confusions"] = std::move(confusions);
    json["missed"] = std::move(missed);
    return Json(json);
}

Reply SignTrainees(Call& call, const std::string& sign, FiguresCache& cache) {
    Reply refused;
    auto range = RangeOf(call, refused);
    if (!range) return refused;
    std::vector<std::pair<std::string, SignCounts::TraineeCount>> missing;
    bool read = cache.With(call.database, *range, [&](const SignCounts& counts) {
        auto found = counts.perSign.find(sign);
        // A sign nobody was asked in the range is not an error: the reply has an empty list.
        if (found == counts.perSign.end()) return;
        // Bounded by the sign's own list, which can be shorter than counts.trainees; t is the
        // trainee's number in both.
        for (std::size_t t = 0; t < found->second.size(); ++t)
            if (found->second[t].missed > 0)
                missing.emplace_back(counts.trainees[t], found->second[t]);
    });
    if (!read) return Unavailable();
    // Most misses first, then by id so that the order is fixed: b with 3, a with 2 and c with 3
    // come out as b, c, a.
    std::sort(missing.begin(), missing.end(), [](const auto& a, const auto& b) {
        return a.second.missed != b.second.missed ? a.second.missed > b.second.missed
                                                  : a.first < b.first;
    });
    std::string error;
    auto db = call.database.Acquire(error);
    if (!db) return Unavailable();
    platform::Json list = platform::Json::array();
    for (const auto& [id, c] : missing) {
        // One lookup for each trainee, made after With has returned so that the cache's lock is
        // not held during these queries. A trainee without an account is still listed, with an
        // empty name.
        auto account = FindAccount(*db, id);
        list.push_back({{"id", id},
                        {"name", account ? account->name : std::string()},
                        {"missed", c.missed},
                        {"asked", c.asked}});
    }
    platform::Json json;
    json["sign"] = sign;
    json["trainees"] = std::move(list);
    return Json(json);
}

Reply Export(Call& call) {
    Reply refused;
    auto range = RangeOf(call, refused);
    if (!range) return refused;
    std::string format = Query(call, "format");
    if (format.empty()) format = "csv";
    // Checked before a file is opened; format also becomes the file name's extension in the header
    // below.
    if (format != "csv" && format != "json") return Error(400, "format must be csv or json");
    std::string error;
    auto db = call.database.Acquire(error);
    if (!db) return Unavailable();
    // Written to a file that has no name, in the data folder (only the server can read it),
    // and sent from there: the export of millions of answers never sits in memory.
    std::string folder = call.settings.dataDir.empty()
                             ? std::filesystem::temp_directory_path().string()
                             : call.settings.dataDir;
    // Opened for reading too, since the reply is sent from the same descriptor. Without a name the
    // file disappears once its last descriptor is closed, even if the process dies.
    int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A file system without unnamed files: a named one, removed at once.
        std::string name = folder + "/.export-XXXXXX";
        // mkostemp writes the chosen name over the X's in place, so it needs a buffer it can
        // change, and unlink then uses that name.
        fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) unlink(name.c_str());
    }
    if (fd < 0) {
        LogStorageFailure("the export cannot be written in " + folder + ": " +
                          std::strerror(errno));
        return Error(503, "The export cannot be written");
    }
    // The size is 0 until the export is complete and is set from fstat below.
    auto file = std::make_shared<FileBody>(fd, 0);
    FdBuffer buffer(fd);
    std::ostream out(&buffer);
    std::ostringstream err;
    int status = ExportAnswers(*db, *range,
                               format == "csv" ? ExportFormat::Csv : ExportFormat::Json, out, err);
    // Pushes out the last, partly filled block. Without it fstat would report a size short by up
    // to 64 KiB.
    out.flush();
    if (status != 0) return Unavailable();
    struct stat info {};
    // ExportAnswers may finish with status 0 although a write failed, for instance on a full disk;
    // the buffer remembers that.
    if (!buffer.ok() || fstat(fd, &info) != 0) return Error(503, "The export cannot be written");
    file->size = static_cast<std::uint64_t>(info.st_size);
    // The text body stays empty, as the content comes from reply.file.
    Reply reply(200, "");
    reply.file = std::move(file);
    reply.headers.emplace_back("Content-Type", format == "csv" ? "text/csv; charset=utf-8"
                                                               : "application/json; charset=utf-8");
    reply.headers.emplace_back("Content-Disposition",
                               "attachment; filename=\"answers." + format + "\"");
    return reply;
}

}  // namespace kelvora::dashboard
