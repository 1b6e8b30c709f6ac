// "sync_answers.jsp" and "list_report.jsp".
#include <charconv>
#include <cstdio>
#include <limits>

#include "accounts.h"
#include "endpoints.h"
#include "report_reader.h"
#include "reports.h"

namespace kelvora {
namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
// The limit also keeps the arithmetic small: 3650 days are 315,360,000,000 ms, far inside 64 bits.
constexpr std::int64_t kMaxPeriodDays = 3650;

// Strict decimal: optional '-', digits only, within the type's range.
template <class T>
std::optional<T> ParseWhole(const std::string& text) {
    T value{};
    if (text.empty()) return std::nullopt;
    // from_chars skips no blanks and takes no '+', and it reports a value outside T's range as an
    // error. It stops quietly at the first other character, so the end is compared too: "12x" is
    // refused, not read as 12.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// Everything that can refuse the request is checked before anything is stored. Refusals of the
// form's own fields answer with status 200 and an error text; an unreachable database goes through
// Unavailable.
Reply HandleSyncAnswers(Context& context, const Form& form) {
    const std::string endpoint = "sync_answers.jsp";
    if (form.Get("app") != kApplication) return ErrorFor(endpoint, 200, "Unknown application");
    auto courseId = ParseWhole<std::int32_t>(form.Get("courseID"));
    if (!courseId) return ErrorFor(endpoint, 200, "courseID must be a whole number");
    std::string error;
    auto db = context.database.Acquire(error);
    if (!db) return Unavailable(endpoint, "The server cannot reach its database");
    auto trainee =
        AccountByToken(*db, form.Get("token"), context.now, context.settings.tokenIdleMs);
    if (!trainee) return ErrorFor(endpoint, 200, "Invalid or expired token");
    if (trainee->role != kRoleTrainee) return ErrorFor(endpoint, 200, "Only trainees send reports");
    // A missing field is read as empty text, so ReadReportArray decides what that means.
    const std::string* data = form.Find("data");
    ReadReports read = ReadReportArray(data ? std::string_view(*data) : std::string_view());
    if (!read.error.empty()) return ErrorFor(endpoint, read.status, read.error);
    std::int64_t course = *courseId;
    // A report is never lost over its course: one that is not the trainee's is kept without.
    if (course != kNoCourse && trainee->courseId != course) {
        std::fprintf(stderr,
                     "kelvora-server: sync_answers.jsp: course %lld is not the course of user "
                     "%lld; its reports are stored without a course\n",
                     static_cast<long long>(course), static_cast<long long>(trainee->ref));
        // The reports are still stored and the device gets a normal reply; the mismatch shows only
        // in the server's log.
        course = kNoCourse;
    }
    auto stored = StoreReports(context.database, trainee->ref, course, read.reports, context.now);
    if (!stored) return Unavailable(endpoint, "The reports could not be stored");
    // stored and read.reports run in parallel, one entry for one report in the same order, so
    // index i names the same report in both. Logging waits until after storing because the id is
    // not known before.
    for (std::size_t i = 0; i < read.reports.size(); ++i)
        if (!read.reports[i].regraded.empty())
            std::fprintf(stderr,
                         "kelvora-server: sync_answers.jsp: report %lld of user %lld stored with "
                         "the server's grading: %s\n",
                         static_cast<long long>((*stored)[i].id),
                         static_cast<long long>(trainee->ref), read.reports[i].regraded.c_str());
    // The reply carries the stored copies. For a report sent again that is the copy held since the
    // first time, which can differ from the one in this request.
    std::string body = "{\"Reports\":[";
    for (std::size_t i = 0; i < stored->size(); ++i) {
        const StoredReport& report = (*stored)[i];
        if (i > 0) body += ',';
        AppendReportJson(body, report.id, report.version, report.updatedAt, report.data);
    }
    body += "],\"Time\":\"" + std::to_string(context.now) + "\",\"Error\":null}";
    return Reply{200, std::move(body)};
}

Reply HandleListReport(Context& context, const Form& form) {
    const std::string endpoint = "list_report.jsp";
    if (form.Get("app") != kApplication) return ErrorFor(endpoint, 200, "Unknown application");
    std::string error;
    auto db = context.database.Acquire(error);
    if (!db) return Unavailable(endpoint, "The server cannot reach its database");
    auto admin = AccountByToken(*db, form.Get("token"), context.now, context.settings.tokenIdleMs);
    // An unknown token and one of another role get the same message.
    if (!admin || admin->role != kRoleAdministrator)
        return ErrorFor(endpoint, 200, "An administrator's token is required");
    std::string periodText = form.Get("period");
    // A text with a sign counts as no number, just like an empty one, and all of them end in the
    // single error below.
    auto period = periodText.empty() || periodText[0] == '-' || periodText[0] == '+'
                      ? std::nullopt
                      : ParseWhole<std::int64_t>(periodText);
    if (!period || *period < 1 || *period > kMaxPeriodDays)
        return ErrorFor(endpoint, 200, "period must be a whole number of days from 1 to 3650");
    std::string body = "{\"result\":";
    // The start of the period is counted back from now: 7 days give now - 604,800,000 ms. If
    // reading fails, the partly filled body is dropped and an error reply goes out instead.
    if (!AppendReportList(*db, context.now - *period * kDayMs, body))
        return Unavailable(endpoint, "The reports could not be read");
    body += ",\"Error\":null}";
    return Reply{200, std::move(body)};
}

}  // namespace kelvora
