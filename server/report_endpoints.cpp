// "sync_answers.jsp" and "list_report.jsp".
#include <charconv>
#include <limits>

#include "accounts.h"
#include "endpoints.h"
#include "reports.h"

namespace kelvora {
namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
constexpr std::int64_t kMaxPeriodDays = 3650;

// Strict decimal: optional '-', digits only, within the type's range.
template <class T>
std::optional<T> ParseWhole(const std::string& text) {
    T value{};
    if (text.empty()) return std::nullopt;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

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
    auto data = platform::ParseJson(form.Get("data"), error);
    if (!data) return ErrorFor(endpoint, 200, "data: " + error);
    std::string problem = CheckReports(*data);
    if (!problem.empty()) return ErrorFor(endpoint, 200, problem);
    auto stored = StoreReports(context.database, trainee->ref, *courseId, *data, context.now);
    if (!stored) return Unavailable(endpoint, "The reports could not be stored");
    platform::Json reply = platform::Json::object();
    reply["Reports"] = platform::Json::array();
    for (std::size_t i = 0; i < stored->size(); ++i) {
        const StoredReport& report = (*stored)[i];
        reply["Reports"].push_back(report.fresh ? ReportJson(report, std::move((*data)[i]))
                                                : ReportJson(report));
    }
    reply["Time"] = std::to_string(context.now);
    reply["Error"] = nullptr;
    return Reply{200, platform::DumpJson(reply)};
}

Reply HandleListReport(Context& context, const Form& form) {
    const std::string endpoint = "list_report.jsp";
    if (form.Get("app") != kApplication) return ErrorFor(endpoint, 200, "Unknown application");
    std::string error;
    auto db = context.database.Acquire(error);
    if (!db) return Unavailable(endpoint, "The server cannot reach its database");
    auto admin = AccountByToken(*db, form.Get("token"), context.now, context.settings.tokenIdleMs);
    if (!admin || admin->role != kRoleAdministrator)
        return ErrorFor(endpoint, 200, "An administrator's token is required");
    std::string periodText = form.Get("period");
    auto period = periodText.empty() || periodText[0] == '-' || periodText[0] == '+'
                      ? std::nullopt
                      : ParseWhole<std::int64_t>(periodText);
    if (!period || *period < 1 || *period > kMaxPeriodDays)
        return ErrorFor(endpoint, 200, "period must be a whole number of days from 1 to 3650");
    auto users = ReportsSince(*db, context.now - *period * kDayMs);
    if (!users) return Unavailable(endpoint, "The reports could not be read");
    platform::Json result = platform::Json::array();
    for (const auto& user : *users) {
        platform::Json entry = platform::Json::object();
        entry["userID"] = user.userId;
        entry["userName"] = user.name;
        entry["answers"] = platform::Json::array();
        std::int64_t newest = 0;
        for (const auto& report : user.reports) {
            platform::Json answer = platform::Json::object();
            answer["id"] = report.id;
            answer["version"] = report.version;
            answer["data"] = ReportJson(report);
            answer["time"] = std::to_string(report.updatedAt);
            entry["answers"].push_back(std::move(answer));
            newest = std::max(newest, report.updatedAt);
        }
        entry["lastActiveTime"] = std::to_string(newest);
        result.push_back(std::move(entry));
    }
    platform::Json reply = platform::Json::object();
    reply["result"] = std::move(result);
    reply["Error"] = nullptr;
    return Reply{200, platform::DumpJson(reply)};
}

}  // namespace kelvora
