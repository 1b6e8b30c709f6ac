// Practice between tests: which signs a trainee reviews on a given day, and the file that
// keeps each sign's place in the schedule on the device.
//
// The rule is Leitner boxes: five boxes whose signs come back after 1, 2, 4, 8 and 16 days.
// A right answer moves a sign one box up (it stays in the last one), a wrong answer sends it
// back to the first. Boxes rather than a rule with a per-sign ease factor: a trainer can tell
// from the box alone when a sign comes back, there is no ease to tune per sign or per
// trainee, and sixteen days reach past the end of a short course.
//
// Days are local calendar days (a number of days since 1970-01-01, the day turning at local
// midnight). The schedule never goes back in time: the last day a sign was practised is kept,
// and a device clock set back counts as that day, so no sign is due twice in one day and none
// loses its box.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "records/report.h"

namespace practice {

inline constexpr std::array<int, 5> kIntervals{1, 2, 4, 8, 16};
inline constexpr int kLastBox = static_cast<int>(kIntervals.size());
// A sign answered right in the newest post-training test is already partly known.
inline constexpr int kBoxAfterPostTest = 3;
// Signs of the course never asked yet that join the schedule each day.
inline constexpr int kNewPerDay = 3;
inline constexpr int kRoundSize = 10;
inline constexpr int kNoDay = INT32_MIN;
inline constexpr const char* kFileName = "practice.json";

// The local day of a moment.
int LocalDay(std::time_t moment);
// The local day of an epoch-milliseconds text (a report's CreatedAt); nothing when it is not one.
std::optional<int> LocalDayOfMillis(std::string_view millis);
// "2025-03-01" for a day, and back; nothing for a text that is not such a date.
std::string DayText(int day);
std::optional<int> ParseDay(std::string_view text);

// The device's local day; tests replace it with a manual clock.
extern std::function<int()> Today;

struct SignState {
    int box = 1;
    int due = 0;
    int last = kNoDay;  // the last day it was practised
    bool operator==(const SignState&) const = default;
};

class Schedule {
  public:
    std::map<std::string, SignState> signs;
    // Signs asked in some test: not new to the trainee even when answered right.
    std::set<std::string> asked;
    // The reports already counted (by report_file::ResendKey), so a report counts once.
    std::set<std::string> reports;
    // The lines of report files already read (a digest of each), so that a file with nothing
    // new is not decoded again, and the time of the newest post-training test counted.
    std::set<std::uint64_t> lines;
    std::int64_t newestPost = 0;
    int lastDay = kNoDay;  // the latest day anything was practised
    int newDay = kNoDay;   // the day `newToday` counts for
    int newToday = 0;

    // The day the schedule treats as today: the device's day, or the last practised day
    // when the clock has been set back before it.
    int Day(int today) const;

    // Counts the mistakes of reports not counted yet: each sign answered wrong is due again
    // from the first box. A sign that the newest post-training test has right and that was
    // never practised starts in kBoxAfterPostTest from that test's day (a post-training test
    // older than one already counted is not the newest). Unanswered questions
    // (the time ran out) say nothing about the sign.
    void MergeReports(const std::vector<Report>& reports, int today);
    // Signs kept under "My signs" that have no place yet are due from the first box.
    void MergeKept(const std::vector<std::string>& kept, int today);

    // Every sign due on that day among `available` (the course's signs in catalogue order;
    // others cannot be asked): the scheduled ones, lowest box first, then the longest
    // overdue, then by path; then up to kNewPerDay a day of the course's signs never asked.
    std::vector<std::string> Due(const std::vector<std::string>& available, int today) const;

    // One practice answer.
    void Answer(const std::string& sign, bool right, int today);

    // Signs in the last box.
    int Learned() const;
    // Signs practised in the seven days up to today.
    int PractisedThisWeek(int today) const;
    // The first day after today on which a scheduled sign is due; nothing when none is.
    std::optional<int> NextDue(int today) const;

    bool operator==(const Schedule&) const = default;
};

// The schedule's file in the data folder: the user's folded id, as the report files are named.
std::string FileName(std::string_view userId);

// Reads the user's schedule. A file that does not read as one is moved aside (".damaged")
// with a log line, and the schedule starts empty, to be filled again from the reports.
Schedule Load(std::string_view userId);
// Replaces the file as a whole (temporary file, sync, rename).
platform::Status Save(std::string_view userId, const Schedule& schedule);

// The user's reports as the device holds them: both report files, named by the folded id. A
// report in both files is there twice; MergeReports counts it once.
std::vector<Report> ReportsOf(std::string_view userId);
// The same, but only from the files that hold a line the schedule has not read yet; those
// lines are marked read. The menu asks for the due list each time it is shown, and decoding
// every report then was most of the cost.
std::vector<Report> ReportsToMerge(std::string_view userId, Schedule& schedule);

// The sign a stored question asks about: its text after the kind prefix.
std::string SignOf(const Question& question);

}  // namespace practice
