#include "tests/practice_schedule.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/temp_folder_test.h"
#include "reports/report_file.h"
#include "reports/report_file_name.h"

namespace {

using practice::kNoDay;
using practice::Schedule;
using practice::SignState;

const int D = *practice::ParseDay("2025-03-01");

// Millis of local noon on day D + offset, as a report's CreatedAt.
std::string CreatedOn(int offset) {
    std::tm noon{};
    int y = 2025, m = 3, d = 1 + offset;  // mktime normalises the day of the month
    noon.tm_year = y - 1900;
    noon.tm_mon = m - 1;
    noon.tm_mday = d;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    return std::to_string(static_cast<long long>(std::mktime(&noon)) * 1000);
}

struct Asked {
    const char* sign;
    int chosen;  // -1 unanswered; the right option is always 0
};

Report MadeReport(int quizType, int offset, std::vector<Asked> answers) {
    Report report;
    report.QuizType = quizType;
    report.CreatedAt = CreatedOn(offset);
    for (size_t i = 0; i < answers.size(); ++i) {
        Question q;
        q.text = std::string(i % 2 ? "SGY:" : "SGN:") + answers[i].sign;
        q.answers = {"a", "b", "c"};
        report.questions.push_back(q);
        ReportAnswer a;
        a.questionId = static_cast<int>(i);
        if (answers[i].chosen >= 0) a.optionIndex = {answers[i].chosen};
        a.correct = answers[i].chosen == 0;
        report.Answers.push_back(a);
    }
    return report;
}

bool IsDue(const Schedule& s, const std::string& sign, int day) {
    auto due = s.Due({sign}, day);
    return std::find(due.begin(), due.end(), sign) != due.end();
}

TEST(PracticeDays, LocalDatesRoundTrip) {
    EXPECT_EQ(practice::DayText(0), "1970-01-01");
    EXPECT_EQ(practice::DayText(D), "2025-03-01");
    EXPECT_EQ(practice::ParseDay("2024-02-29"), D - 366);
    for (const char* bad : {"2025-02-30", "2025-13-01", "2025-3-01", "", "2025-03-01x"})
        EXPECT_FALSE(practice::ParseDay(bad)) << bad;
    EXPECT_EQ(practice::LocalDayOfMillis(CreatedOn(4)), D + 4);
    EXPECT_FALSE(practice::LocalDayOfMillis("soon"));
}

// One sign practised whenever it is due for 30 days: the days it comes back are the boxes'
// intervals, a wrong answer starts it again, a missed week leaves it waiting.
TEST(PracticeSchedule, ThirtyDaysOfOneSign) {
    struct Case {
        const char* what;
        std::set<int> wrongOn;  // days answered wrong; right on the others
        std::set<int> away;     // days the trainee does not practise
        std::vector<int> practised;
        int box;
        bool alwaysWrong = false;
    } cases[] = {
        {"always right", {}, {}, {0, 2, 6, 14, 30}, 5},
        {"wrong on day 6", {6}, {}, {0, 2, 6, 7, 9, 13, 21}, 5},
        {"wrong twice", {0, 1}, {}, {0, 1, 2, 4, 8, 16}, 5},
        {"never right", {}, {}, {}, 1},
        {"a missed week", {}, {6, 7, 8, 9, 10, 11, 12}, {0, 2, 13, 21}, 5},
        {"wrong after a missed week",
         {13},
         {6, 7, 8, 9, 10, 11, 12},
         {0, 2, 13, 14, 16, 20, 28},
         5},
    };
    // Never right: back every day, in the first box.
    for (int day = 0; day <= 30; ++day) cases[3].practised.push_back(day);
    cases[3].alwaysWrong = true;
    for (const Case& c : cases) {
        Schedule s;
        s.MergeKept({"clips/red"}, D);
        std::vector<int> practised;
        for (int day = 0; day <= 30; ++day) {
            if (c.away.contains(day) || !IsDue(s, "clips/red", D + day)) continue;
            practised.push_back(day);
            s.Answer("clips/red", !c.alwaysWrong && !c.wrongOn.contains(day), D + day);
            EXPECT_FALSE(IsDue(s, "clips/red", D + day)) << c.what << ": due twice on " << day;
        }
        EXPECT_EQ(practised, c.practised) << c.what;
        EXPECT_EQ(s.signs["clips/red"].box, c.box) << c.what;
        EXPECT_EQ(s.Learned(), c.box == practice::kLastBox ? 1 : 0) << c.what;
    }
}

TEST(PracticeSchedule, ClockSetBackNeitherRepeatsNorDemotes) {
    Schedule s;
    s.MergeKept({"clips/red", "clips/blue"}, D + 10);
    s.Answer("clips/red", true, D + 10);    // box 2, due day 12
    s.Answer("clips/blue", false, D + 10);  // box 1, due day 11

    // The clock goes back three days: it is still day 10 for the schedule.
    EXPECT_EQ(s.Day(D + 7), D + 10);
    EXPECT_TRUE(s.Due({"clips/red", "clips/blue"}, D + 7).empty());
    s.Answer("clips/blue", true, D + 7);
    EXPECT_EQ(s.signs["clips/blue"], (SignState{2, D + 12, D + 10}));
    EXPECT_EQ(s.signs["clips/red"], (SignState{2, D + 12, D + 10}));
    EXPECT_EQ(s.lastDay, D + 10);
    EXPECT_EQ(s.PractisedThisWeek(D + 7), 2);

    // Once the clock is right again the signs come back as scheduled.
    EXPECT_TRUE(s.Due({"clips/red", "clips/blue"}, D + 11).empty());
    EXPECT_EQ(s.Due({"clips/blue", "clips/red"}, D + 12),
              (std::vector<std::string>{"clips/blue", "clips/red"}));
    EXPECT_EQ(s.NextDue(D + 10), D + 12);
}

TEST(PracticeSchedule, DueListOrder) {
    Schedule s;
    s.signs = {{"a", {2, D - 4, D - 6}}, {"b", {1, D, D - 1}},         {"c", {1, D - 2, D - 3}},
               {"d", {3, D + 1, D - 3}}, {"gone", {1, D - 5, kNoDay}}, {"e", {1, D - 2, D - 3}}};
    s.asked = {"n2"};
    const std::vector<std::string> course{"a",  "b",  "c",  "d",  "e", "n1",
                                          "n2", "n3", "n1", "n4", "n5"};
    // First box first, then the longest overdue, then by name; then three new signs.
    EXPECT_EQ(s.Due(course, D), (std::vector<std::string>{"c", "e", "b", "a", "n1", "n3", "n4"}));
    // Two new signs taken today leave room for one.
    s.newDay = D;
    s.newToday = 2;
    EXPECT_EQ(s.Due(course, D), (std::vector<std::string>{"c", "e", "b", "a", "n1"}));
    // The count is per day.
    EXPECT_EQ(s.Due({"n1", "n3", "n4", "n5"}, D + 1), (std::vector<std::string>{"n1", "n3", "n4"}));
}

TEST(PracticeSchedule, NewSignsAnsweredCountTowardsTheDay) {
    Schedule s;
    const std::vector<std::string> course{"n1", "n2", "n3", "n4", "n5"};
    for (const auto& sign : s.Due(course, D)) s.Answer(sign, true, D);
    EXPECT_TRUE(s.Due(course, D).empty());
    EXPECT_EQ(s.Due(course, D + 1), (std::vector<std::string>{"n4", "n5"}));
    EXPECT_EQ(s.Due(course, D + 2), (std::vector<std::string>{"n1", "n2", "n3", "n4", "n5"}));
}

TEST(PracticeSchedule, ReportsGiveMistakesAndThePostTestsKnownSigns) {
    const std::vector<Report> reports{
        MadeReport(0, -5, {{"pre-wrong", 1}, {"fixed", 2}, {"unanswered", -1}, {"pre-right", 0}}),
        MadeReport(1, -4, {{"old-post", 0}}),
        MadeReport(1, -1, {{"fixed", 0}, {"post-wrong", 1}, {"post-right", 0}}),
    };
    Schedule s;
    s.MergeReports(reports, D);
    EXPECT_EQ(s.signs["pre-wrong"], (SignState{1, D, kNoDay}));
    EXPECT_EQ(s.signs["post-wrong"], (SignState{1, D, kNoDay}));
    EXPECT_EQ(s.signs["fixed"], (SignState{3, D - 1 + 4, kNoDay}));
    EXPECT_EQ(s.signs["post-right"], (SignState{3, D + 3, kNoDay}));
    EXPECT_EQ(s.signs.size(), 4u);
    EXPECT_EQ(s.asked, (std::set<std::string>{"pre-wrong", "fixed", "unanswered", "pre-right",
                                              "old-post", "post-wrong", "post-right"}));
    // Signs once asked are not new; only the mistakes are due today.
    EXPECT_EQ(
        s.Due({"fixed", "post-right", "pre-right", "unanswered", "pre-wrong", "post-wrong"}, D),
        (std::vector<std::string>{"post-wrong", "pre-wrong"}));

    // A report counts once: practice is not undone by reading the same reports again.
    s.Answer("pre-wrong", true, D);
    Schedule again = s;
    again.MergeReports(reports, D + 1);
    EXPECT_EQ(again, s);

    // A later test's mistake sends a practised sign back to the first box, due tomorrow
    // when it was practised today.
    auto later = reports;
    later.push_back(MadeReport(0, 0, {{"pre-wrong", 2}, {"post-right", 1}}));
    again.MergeReports(later, D);
    EXPECT_EQ(again.signs["pre-wrong"], (SignState{1, D + 1, D}));
    EXPECT_EQ(again.signs["post-right"], (SignState{1, D, kNoDay}));

    // A post-training test older than the one counted (a file copied in late) is not the
    // newest: what it has right starts nowhere.
    again.MergeReports({MadeReport(1, -3, {{"late-right", 0}})}, D);
    EXPECT_FALSE(again.signs.contains("late-right"));
    EXPECT_TRUE(again.asked.contains("late-right"));
}

struct PracticeFile : testing::Test {
    platform::test_support::TempFolder folder;
    void SetUp() override {
        platform::Files::SetDataPath(folder.path());
        ASSERT_TRUE(platform::Files::Init().ok());
    }
};

TEST_F(PracticeFile, NamedByTheFoldedIdAndKeptAcrossLoads) {
    EXPECT_EQ(practice::FileName("Ali"), "ali_practice.json");
    EXPECT_EQ(practice::FileName("../x"), ReportFileName("../x", "practice.json"));
    Schedule s;
    s.MergeReports({MadeReport(0, -1, {{"clips/red", 1}, {"clips/one", 0}})}, D);
    s.Answer("clips/red", true, D);
    s.Answer("clips/new", false, D);
    ASSERT_TRUE(practice::Save("ALI", s).ok());
    EXPECT_TRUE(platform::Files::Exists("ali_practice.json"));
    EXPECT_EQ(practice::Load("ali"), s);
    EXPECT_EQ(practice::Load("someone else"), Schedule{});
}

TEST_F(PracticeFile, BuiltFromTheReportFilesByTheFoldedId) {
    auto write = [](const std::string& file, const Report& report) {
        ASSERT_TRUE(report_file::Append(file, report_file::Encode(report)).ok());
    };
    const Report synced = MadeReport(0, -3, {{"clips/red", 1}, {"clips/one", 0}});
    write(ReportFileName("ali", "report_online.json"), synced);
    write(ReportFileName("ali", "report_offline.json"), synced);  // a hand-over cut short
    write(ReportFileName("ali", "report_offline.json"), MadeReport(1, -1, {{"clips/two", 2}}));
    write(ReportFileName("other", "report_offline.json"), MadeReport(1, -1, {{"clips/six", 2}}));
    ASSERT_TRUE(platform::Files::AppendAllText(ReportFileName("ali", "report_offline.json"),
                                               "not a report\n")
                    .ok());

    EXPECT_EQ(practice::ReportsOf("ALI").size(), 3u);
    Schedule s;
    auto reports = practice::ReportsToMerge("ALI", s);
    EXPECT_EQ(reports.size(), 2u) << "the online file's one line was read in the offline file";
    s.MergeReports(reports, D);
    EXPECT_EQ(s.reports.size(), 2u);
    const std::vector<std::string> course{"clips/one", "clips/two", "clips/red", "clips/six",
                                          "clips/new"};
    EXPECT_EQ(s.Due(course, D),
              (std::vector<std::string>{"clips/red", "clips/two", "clips/six", "clips/new"}));

    // Files with nothing new are not read again, also after a restart; a new test is.
    ASSERT_TRUE(practice::Save("ali", s).ok());
    Schedule loaded = practice::Load("ali");
    EXPECT_EQ(loaded, s);
    EXPECT_TRUE(practice::ReportsToMerge("ali", loaded).empty());
    write(ReportFileName("ali", "report_offline.json"), MadeReport(0, 0, {{"clips/one", 1}}));
    reports = practice::ReportsToMerge("ali", loaded);
    EXPECT_EQ(reports.size(), 3u) << "the offline file again, the online one not";
    loaded.MergeReports(reports, D);
    EXPECT_EQ(loaded.Due(course, D),
              (std::vector<std::string>{"clips/one", "clips/red", "clips/two", "clips/six",
                                        "clips/new"}));
}

TEST_F(PracticeFile, DamagedFileIsSetAsideAndPracticeStartsFromTheReports) {
    const char* damaged[] = {
        "{\"signs\": [{\"sign\": \"clips/red\", \"box\": 9, \"due\": \"2025-03-01\"}]}",
        "{\"signs\": [{\"sign\": \"clips/red\", \"box\": 2, \"due\": \"tomorrow\"}]}",
        "{\"signs\": {\"clips/red\": 2}}",
        "{\"lastDay\": 7}",
        "[1, 2]",
        "{\"signs\": [{\"sign\": \"clips/r",
    };
    for (const char* text : damaged) {
        folder.Write("ali_practice.json", text);
        platform::LogCapture capture;
        EXPECT_EQ(practice::Load("ali"), Schedule{}) << text;
        EXPECT_EQ(folder.Read("ali_practice.json.damaged"), text);
        EXPECT_FALSE(platform::Files::Exists("ali_practice.json"));
        EXPECT_TRUE(capture.Contains("kept as ali_practice.json.damaged")) << text;
    }
    // The reports fill it again, and it saves over the place of the damaged one.
    Schedule s = practice::Load("ali");
    s.MergeReports({MadeReport(0, -1, {{"clips/red", 1}})}, D);
    EXPECT_EQ(s.Due({"clips/red"}, D), (std::vector<std::string>{"clips/red"}));
    ASSERT_TRUE(practice::Save("ali", s).ok());
    EXPECT_EQ(practice::Load("ali"), s);
}

}  // namespace
