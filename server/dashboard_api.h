// What the dashboard's routes share: the signed-in administrator, JSON replies and the
// office's calendar.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dashboard.h"
#include "http_server.h"
#include "platform/json.h"
#include "records/sign_figures.h"
#include "report_export.h"

namespace kelvora::dashboard {

struct Call {
    Database& database;
    const Settings& settings;
    const HttpRequest& request;
    std::vector<std::string> parts;  // the route below /dashboard/api/, split at '/'
    std::int64_t now = 0;
    std::int64_t adminRef = 0;
    std::string adminId;
};

Reply Json(const platform::Json& json, int status = 200);
Reply Error(int status, const std::string& text);
Reply Unavailable();
std::string Query(const Call& call, std::string_view name);
// The request's body as a JSON object; nothing (and the refusal in `refused`) otherwise.
std::optional<platform::Json> Body(const Call& call, Reply& refused);

// From the first instant of `from` to the last of `to`, both dates of the office's time zone
// (the process's local time, --time-zone); an open end when empty.
std::optional<DateRange> OfficeRange(const std::string& from, const std::string& to,
                                     std::string& error);
// The office's date of an instant, "YYYY-MM-DD".
std::string OfficeDay(std::int64_t ms);
// The grade key the device shows for a score ("Excellent" ... "Fail").
const char* GradeKey(int score);

// Brings report_figures up to the stored reports: each report stored since is read once.
bool CatchUpFigures(Database& database);

// Sign figures of a date range, kept until a report is stored.
class FiguresCache {
  public:
    // The figures of range; nothing when the database cannot be read.
    std::optional<SignFigures> Get(Database& database, const DateRange& range);

  private:
    std::mutex mutex_;
    std::int64_t from_ = 0, to_ = 0, lastId_ = -1, count_ = -1;
    std::optional<SignFigures> figures_;
};

Reply Overview(Call& call, FiguresCache& figures);
Reply Trainees(Call& call);
Reply Trainee(Call& call, const std::string& userId);
Reply TraineeReport(Call& call, const std::string& userId, const std::string& reportId);
Reply Signs(Call& call, FiguresCache& figures);
Reply SignTrainees(Call& call, const std::string& sign);
Reply Export(Call& call);

Reply Courses(Call& call);
Reply SaveCourse(Call& call, std::optional<std::int64_t> id);
Reply Enrol(Call& call, std::int64_t courseId, bool remove);
Reply SetDefault(Call& call);
Reply Unenrolled(Call& call);
Reply CreateTrainee(Call& call);
Reply ImportTrainees(Call& call);
Reply ResetTrainee(Call& call, const std::string& userId);
Reply DisableTrainee(Call& call, const std::string& userId, bool disable);

}  // namespace kelvora::dashboard
