// What the dashboard's routes share: the signed-in administrator, JSON replies and the
// office's calendar.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

// What the sign pages read: the tables of `report summary`, and for every sign how often each
// trainee was asked it and missed it.
struct SignCounts {
    struct TraineeCount {
        int asked = 0, missed = 0;
    };
    SignFigures figures;
    std::vector<std::string> trainees;  // by number
    std::unordered_map<std::string, int> traineeNumbers;
    std::unordered_map<std::string, std::vector<TraineeCount>> perSign;  // by trainee number

    void Add(const AnswerView& answer);
};

// Sign figures of the last few date ranges asked for. Reports are only ever added, so each
// range's figures are brought up to date by reading the reports stored since: the first
// request for a range reads every report in it, the next ones only what is new.
class FiguresCache {
  public:
    // Hands the figures of range to read (under the cache's lock: they are large to copy);
    // false when the database cannot be read.
    bool With(Database& database, const DateRange& range,
              const std::function<void(const SignCounts&)>& read);

  private:
    struct Entry {
        DateRange range;
        std::int64_t lastId = 0;   // every report in range up to this id has been counted
        std::int64_t counted = 0;  // how many those are
        SignCounts counts;
        std::uint64_t used = 0;
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;
    std::uint64_t uses_ = 0;
};

Reply Overview(Call& call, FiguresCache& figures);
Reply Trainees(Call& call);
Reply Trainee(Call& call, const std::string& userId);
Reply TraineeReport(Call& call, const std::string& userId, const std::string& reportId);
Reply Signs(Call& call, FiguresCache& figures);
Reply SignTrainees(Call& call, const std::string& sign, FiguresCache& figures);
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
