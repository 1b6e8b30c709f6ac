/*
 * Keeps a trainee's practice schedule: each sign has a box and a due day, and a right practice
 * answer moves it up a box while a wrong one sends it back to box 1. Load reads the schedule from
 * a JSON file, ReportsToMerge picks the report files with unread lines, MergeReports and MergeKept
 * feed signs in, Due lists what to ask, and Answer followed by Save records the result. Days are
 * whole numbers counted from 1970-01-01, and the methods that take today pass it through Day, so
 * the schedule doesn't run backwards.
 */
#include "tests/practice_schedule.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "platform/files.h"
#include "platform/log.h"
#include "records/user_id.h"
#include "reports/report_file.h"
#include "reports/report_file_name.h"

namespace practice {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
int DaysFromCivil(int y, unsigned m, unsigned d) {
    // Counts the year from March, so the leap day comes last and January and February belong to
    // the year before. 1970-01-01 becomes year 1969, month index 10, day 306 of that year; era 4
    // and year 369 of the era give 719468 days, and taking off 719468 leaves 0.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int>(doe) - 719468;
}

void CivilFromDays(int z, int& y, unsigned& m, unsigned& d) {
    // The same steps backwards: day 0 becomes 719468, which is era 4, year 369 and day 306 from
    // March, so January 1, and the year goes up by one to 1970.
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yoe) + era * 400 + (m <= 2);
}

}  // namespace

int LocalDay(std::time_t moment) {
    std::tm local{};
    if (!localtime_r(&moment, &local)) return static_cast<int>(moment / 86400);
    // Taken from the calendar date, so the number changes at local midnight and a day of 23 or 25
    // hours still counts as one.
    return DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                         static_cast<unsigned>(local.tm_mday));
}

std::optional<int> LocalDayOfMillis(std::string_view millis) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(millis.data(), millis.data() + millis.size(), value);
    if (error != std::errc{} || end != millis.data() + millis.size()) return std::nullopt;
    return LocalDay(static_cast<std::time_t>(value / 1000));
}

std::string DayText(int day) {
    int y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(day, y, m, d);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", y, m, d);
    return text;
}

std::optional<int> ParseDay(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto number = [&](size_t at, size_t length) -> std::optional<int> {
        int value = 0;
        auto [end, error] = std::from_chars(text.data() + at, text.data() + at + length, value);
        if (error != std::errc{} || end != text.data() + at + length) return std::nullopt;
        return value;
    };
    auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
    if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1 || *d > 31) return std::nullopt;
    int day = DaysFromCivil(*y, static_cast<unsigned>(*m), static_cast<unsigned>(*d));
    // 2025-02-30 would come back as another date.
    if (DayText(day) != text) return std::nullopt;
    return day;
}

std::function<int()> Today = [] { return LocalDay(std::time(nullptr)); };

std::string SignOf(const Question& question) {
    // The sign is what follows the first four characters; a missing, shorter or exactly
    // four-character text gives an empty string, which MergeReports skips.
    if (!question.text || question.text->size() < 4) return {};
    return question.text->substr(4);
}

// If the clock goes back, the schedule stays on its last practice day: with lastDay 20010 and
// today 20005 the result is 20010.
int Schedule::Day(int today) const { return std::max(today, lastDay); }

namespace {

std::int64_t CreatedMillis(const Report& report) {
    if (!report.CreatedAt) return 0;
    std::int64_t value = 0;
    const std::string& text = *report.CreatedAt;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() ? value : 0;
}

}  // namespace

// Wrong answers from each new report put the sign in box 1. Right answers count only from the
// newest post-test, QuizType 1, and only for signs not yet practised, so a right test answer
// doesn't replace practice progress.
void Schedule::MergeReports(const std::vector<Report>& all, int today) {
    const int day = Day(today);
    // A report in both files (a hand-over cut short) counts once too.
    std::vector<const Report*> fresh;
    const Report* newestPostTest = nullptr;
    for (const Report& report : all) {
        if (!reports.insert(report_file::ResendKey(report)).second) continue;
        // newestPost remembers earlier merges, so an older post-test that arrives late isn't taken
        // as the newest. Among equal times the later one in the list wins.
        if (report.QuizType == 1 && CreatedMillis(report) >= newestPost &&
            (!newestPostTest || CreatedMillis(report) >= CreatedMillis(*newestPostTest)))
            newestPostTest = &report;
        fresh.push_back(&report);
    }
    if (newestPostTest) newestPost = CreatedMillis(*newestPostTest);
    // Oldest first, so the latest report has the last word: an unpractised sign, wrong at time
    // 1000 and right in the newest post-test at 2000, ends in kBoxAfterPostTest, while the reverse
    // order would leave it in box 1.
    std::stable_sort(fresh.begin(), fresh.end(), [](const Report* a, const Report* b) {
        return CreatedMillis(*a) < CreatedMillis(*b);
    });
    for (const Report* report : fresh) {
        const bool newest = report == newestPostTest;
        int testDay = day;
        // The due day counts from the day of the test, not of the merge, so a test merged late may
        // leave its signs due already.
        if (newest && report->CreatedAt)
            testDay = LocalDayOfMillis(*report->CreatedAt).value_or(day);
        for (const ReportAnswer& answer : report->Answers) {
            if (answer.questionId < 0 ||
                static_cast<size_t>(answer.questionId) >= report->questions.size())
                continue;
            const Question& question = report->questions[static_cast<size_t>(answer.questionId)];
            std::string sign = SignOf(question);
            if (sign.empty()) continue;
            // Noted even when no option was chosen, so Due doesn't offer it as a new sign.
            asked.insert(sign);
            if (answer.optionIndex.empty()) continue;
            const bool right = answer.optionIndex.front() == question.correctAnswer;
            auto found = signs.find(sign);
            if (!right) {
                SignState& state = signs[sign];
                // A sign never practised is due at once. With day 20000, a sign last practised on
                // day 20000 is due on 20001, one last practised on 19990 on 20000.
                state.box = 1;
                // Practised today already: tomorrow, as after a wrong practice answer.
                state.due = state.last == kNoDay ? day : std::max(day, state.last + 1);
            } else if (newest && (found == signs.end() || found->second.last == kNoDay)) {
                SignState& state = signs[sign];
                state.box = kBoxAfterPostTest;
                state.due = testDay + kIntervals[kBoxAfterPostTest - 1];
            }
        }
    }
}

void Schedule::MergeKept(const std::vector<std::string>& kept, int today) {
    const int day = Day(today);
    // Signs the schedule knows keep their box. Added ones are due at once, and as Answer finds
    // them in signs they don't use up the daily allowance of new signs.
    for (const auto& sign : kept)
        if (!signs.contains(sign)) signs[sign] = SignState{1, day, kNoDay};
}

// Due signs of the course come first, then new ones in course order up to what is left of the
// day's allowance. Signs missing from `available` stay in the schedule but aren't listed.
std::vector<std::string> Schedule::Due(const std::vector<std::string>& available, int today) const {
    const int day = Day(today);
    std::unordered_set<std::string_view> course(available.begin(), available.end());
    std::vector<std::pair<const std::string*, const SignState*>> due;
    for (const auto& [sign, state] : signs)
        if (state.due <= day && course.contains(sign)) due.emplace_back(&sign, &state);
    // Lowest box first, then the longest overdue; the sign's text settles ties, so equal input
    // gives the same order. Box 1 due on 20000 comes before box 2 due on 19990.
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        if (a.second->box != b.second->box) return a.second->box < b.second->box;
        if (a.second->due != b.second->due) return a.second->due < b.second->due;
        return *a.first < *b.first;
    });
    std::vector<std::string> list;
    list.reserve(due.size() + kNewPerDay);
    for (const auto& entry : due) list.push_back(*entry.first);
    // newToday belongs to newDay; on another day the full allowance is open. After two new signs
    // answered today, room is kNewPerDay - 2.
    int room = kNewPerDay - (newDay == day ? newToday : 0);
    std::unordered_set<std::string_view> added;  // a course may list a sign in two subjects
    for (const auto& sign : available) {
        if (room <= 0) break;
        if (signs.contains(sign) || asked.contains(sign) || !added.insert(sign).second) continue;
        list.push_back(sign);
        --room;
    }
    return list;
}

void Schedule::Answer(const std::string& sign, bool right, int today) {
    const int day = Day(today);
    auto found = signs.find(sign);
    // Must run before signs[sign] below creates the entry, or no sign would count as new.
    if (found == signs.end() && !asked.contains(sign)) {
        if (newDay != day) {
            newDay = day;
            newToday = 0;
        }
        ++newToday;
    }
    SignState& state = signs[sign];
    state.box = right ? std::min(state.box + 1, kLastBox) : 1;
    state.due = day + kIntervals[static_cast<size_t>(state.box - 1)];
    state.last = day;
    lastDay = std::max(lastDay, day);
}

int Schedule::Learned() const {
    return static_cast<int>(std::count_if(signs.begin(), signs.end(), [](const auto& entry) {
        return entry.second.box >= kLastBox;
    }));
}

int Schedule::PractisedThisWeek(int today) const {
    const int day = Day(today);
    return static_cast<int>(std::count_if(signs.begin(), signs.end(), [&](const auto& entry) {
        // Seven days with today: on day 20010 the days 20004 to 20010 count.
        return entry.second.last != kNoDay && entry.second.last > day - 7;
    }));
}

std::optional<int> Schedule::NextDue(int today) const {
    const int day = Day(today);
    std::optional<int> next;
    for (const auto& [sign, state] : signs)
        if (state.due > day && (!next || state.due < *next)) next = state.due;
    return next;
}

std::string FileName(std::string_view userId) {
    return ReportFileName(records::FoldCase(userId), kFileName);
}

std::vector<Report> ReportsOf(std::string_view userId) {
    if (userId.empty()) return {};
    const std::string folded = records::FoldCase(userId);
    std::vector<Report> reports;
    for (const char* kind : {"report_offline.json", "report_online.json"}) {
        const std::string name = ReportFileName(folded, kind);
        if (!platform::Files::Exists(name)) continue;
        auto read = report_file::ReadReports(name);
        reports.insert(reports.end(), std::make_move_iterator(read.begin()),
                       std::make_move_iterator(read.end()));
    }
    return reports;
}

namespace {

// A digest of a line that stays the same from one build of the program to the next, eight
// bytes a step: the lines of a trainee's files are hashed each time the menu is shown.
std::uint64_t LineDigest(std::string_view line) {
    // The length goes into the start value, so lines that differ only in trailing zero bytes start
    // differently. Digests are stored in the schedule file: changing this function makes stored
    // lines look unread, and the reports are read again, though their keys still keep them from
    // counting twice.
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ line.size();
    auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
    };
    size_t at = 0;
    for (; at + 8 <= line.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, line.data() + at, 8);
        mix(word);
    }
    std::uint64_t rest = 0;
    // The last 0 to 7 bytes, filled up with zeros: a 20-byte line takes two full words and then 4
    // bytes.
    std::memcpy(&rest, line.data() + at, line.size() - at);
    mix(rest);
    return hash;
}

}  // namespace

// Skips a file when all its lines are known, and returns all its reports as soon as one line is
// new; MergeReports drops those already counted. The digests go into `schedule` here, so the
// caller must merge the result into that same schedule before saving it.
std::vector<Report> ReportsToMerge(std::string_view userId, Schedule& schedule) {
    if (userId.empty()) return {};
    const std::string folded = records::FoldCase(userId);
    std::vector<Report> reports;
    for (const char* kind : {"report_offline.json", "report_online.json"}) {
        const std::string name = ReportFileName(folded, kind);
        if (!platform::Files::Exists(name)) continue;
        auto lines = platform::Files::ReadLines(name);
        if (!lines) {
            platform::Log::Error("practice: " + lines.error());
            continue;
        }
        std::vector<std::uint64_t> digests;
        digests.reserve(lines->size());
        bool unread = false;
        for (const auto& line : *lines) {
            digests.push_back(LineDigest(line));
            unread = unread || !schedule.lines.contains(digests.back());
        }
        if (!unread) continue;
        auto read = report_file::ReadReports(name);
        reports.insert(reports.end(), std::make_move_iterator(read.begin()),
                       std::make_move_iterator(read.end()));
        schedule.lines.insert(digests.begin(), digests.end());
    }
    return reports;
}

namespace {

using Json = nlohmann::json;

// A day member: a date text, or null for none. False when it is neither.
bool ReadDay(const Json& object, const char* key, int& out) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        out = kNoDay;
        return true;
    }
    if (!it->is_string()) return false;
    auto day = ParseDay(it->get_ref<const std::string&>());
    if (!day) return false;
    out = *day;
    return true;
}

Json DayJson(int day) { return day == kNoDay ? Json(nullptr) : Json(DayText(day)); }

bool ReadStrings(const Json& object, const char* key, std::set<std::string>& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_array()) return false;
    for (const auto& item : *it) {
        if (!item.is_string()) return false;
        out.insert(item.get<std::string>());
    }
    return true;
}

std::optional<Schedule> Parse(const std::string& text) {
    // With exceptions off, broken JSON gives a discarded value, which the object check below turns
    // away.
    const Json json = Json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    Schedule schedule;
    if (!ReadDay(json, "lastDay", schedule.lastDay) || !ReadDay(json, "newDay", schedule.newDay))
        return std::nullopt;
    if (auto it = json.find("newToday"); it != json.end()) {
        if (!it->is_number_integer()) return std::nullopt;
        schedule.newToday = std::clamp(it->get<int>(), 0, kNewPerDay);
    }
    if (!ReadStrings(json, "asked", schedule.asked) ||
        !ReadStrings(json, "reports", schedule.reports))
        return std::nullopt;
    if (auto it = json.find("newestPost"); it != json.end()) {
        if (!it->is_number_integer()) return std::nullopt;
        schedule.newestPost = it->get<std::int64_t>();
    }
    if (auto it = json.find("lines"); it != json.end()) {
        if (!it->is_array()) return std::nullopt;
        for (const auto& item : *it) {
            if (!item.is_number_unsigned()) return std::nullopt;
            schedule.lines.insert(item.get<std::uint64_t>());
        }
    }
    auto list = json.find("signs");
    if (list == json.end()) return schedule;
    if (!list->is_array()) return std::nullopt;
    for (const auto& item : *list) {
        if (!item.is_object()) return std::nullopt;
        auto sign = item.find("sign"), box = item.find("box");
        if (sign == item.end() || !sign->is_string() || box == item.end() ||
            !box->is_number_integer())
            return std::nullopt;
        SignState state;
        state.box = box->get<int>();
        // Answer uses the box as an index into kIntervals, so one outside 1 to kLastBox makes the
        // whole file count as damaged.
        if (state.box < 1 || state.box > kLastBox) return std::nullopt;
        // `due` must be a real day, as Save writes it without a null case; `last` may be missing
        // for a sign never practised.
        if (!ReadDay(item, "due", state.due) || state.due == kNoDay ||
            !ReadDay(item, "last", state.last))
            return std::nullopt;
        schedule.signs[sign->get<std::string>()] = state;
    }
    return schedule;
}

}  // namespace

Schedule Load(std::string_view userId) {
    const std::string file = FileName(userId);
    if (userId.empty() || !platform::Files::Exists(file)) return {};
    if (auto text = platform::Files::ReadAllText(file))
        if (auto schedule = Parse(*text)) return std::move(*schedule);
    // Reached when the file can't be read or parsed. The rename keeps it from being overwritten by
    // the next Save, and the empty schedule returned holds no digests or report keys, so the
    // reports are merged afresh.
    platform::Log::Error(file + ": not a practice schedule; kept as " + file +
                         ".damaged, practice starts again from the reports");
    if (auto moved = platform::Files::Rename(file, file + ".damaged"); !moved)
        platform::Log::Error(moved.error());
    return {};
}

platform::Status Save(std::string_view userId, const Schedule& schedule) {
    if (userId.empty()) return platform::Failure{"practice: no user to keep a schedule for"};
    nlohmann::ordered_json json;
    json["version"] = 1;
    json["lastDay"] = DayJson(schedule.lastDay);
    json["newDay"] = DayJson(schedule.newDay);
    json["newToday"] = schedule.newToday;
    auto& list = json["signs"] = nlohmann::ordered_json::array();
    for (const auto& [sign, state] : schedule.signs)
        list.push_back({{"sign", sign},
                        {"box", state.box},
                        {"due", DayText(state.due)},
                        {"last", DayJson(state.last)}});
    json["asked"] = schedule.asked;
    json["reports"] = schedule.reports;
    json["newestPost"] = schedule.newestPost;
    json["lines"] = schedule.lines;
    auto path = platform::Files::FullPath(FileName(userId));
    if (!path) return platform::Failure{path.error()};
    // Replaces the file as a whole, so a write cut short doesn't leave half a schedule behind.
    return platform::WriteFileAtomically(*path, json.dump(1));
}

}  // namespace practice
