// Evaluation, grading and the report files.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "lib/localize/localization.h"
#include "lib/utils/base64.h"
#include "platform/log.h"
#include "reports/report_file.h"
#include "reports/report_file_name.h"
#include "reports/report_test_support.h"

namespace reports_test {
MIRELUNE_REGISTER(FlowStandIn, "AppController", platform::Behaviour,
                  t.Operation("OnTestDone", &FlowStandIn::OnTestDone);
                  t.Operation("OnMenu", &FlowStandIn::OnMenu);
                  t.Operation("OnPlayFabReportBack", &FlowStandIn::OnPlayFabReportBack);
                  t.Operation("ShowPlayfabReports", &FlowStandIn::ShowPlayfabReports);)
}  // namespace reports_test

namespace {

using namespace reports_test;
using VelkStandardExt::Localize::Localization;

// Splits at line feeds. A final line feed adds no empty entry, so "a\nb\n" gives two lines, while
// an empty line in the middle is kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last piece without a line feed still counts as a line; `start` then lands past the end
        // and the loop stops.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(ReportGrading, ScoreAndGradeFollowTheCorrectAnswers) {
    struct Case {
        int total, correct, score;
        const char* grade;
    };
    // The score is a whole percentage with the fraction dropped: 1 of 8 is 12.5 and gives 12. A
    // report with no questions must give 0 and not divide by zero.
    const Case cases[] = {
        {20, 13, 65, "Acceptable"}, {20, 18, 90, "Very Good"}, {20, 19, 95, "Excellent"},
        {20, 10, 50, "Fail"},       {20, 12, 60, "Weak"},      {20, 15, 75, "Good"},
        {20, 0, 0, "Fail"},         {0, 0, 0, "Fail"},         {8, 1, 12, "Fail"},
    };
    for (const auto& c : cases) {
        Report r = MadeReport(c.total, c.correct);
        ReportManager::Evaluate(r);
        EXPECT_EQ(r.Score, c.score) << c.total << " " << c.correct;
        EXPECT_EQ(r.CorrectAnsCount(), c.correct);
        EXPECT_STREQ(ReportManager::GradeKey(r.Score), c.grade);
    }
    // These sit on the edges of the grades: 90 is still "Very Good" and 91 is "Excellent", 50
    // fails and 51 is "Weak". Scores outside 0 to 100 fail.
    for (auto [score, grade] : std::vector<std::pair<int, const char*>>{
             {91, "Excellent"}, {90, "Very Good"}, {101, "Fail"}, {-1, "Fail"}, {51, "Weak"}})
        EXPECT_STREQ(ReportManager::GradeKey(score), grade) << score;
    EXPECT_EQ(ReportManager::GetGrade(95), Localization::GetString("Excellent", ""));
}

TEST(ReportGrading, UnansweredAndOutOfRangeAnswersCountAsWrong) {
    // All four answers start out correct. One is then emptied and two name questions outside 0 to
    // 3, which leaves 1 of 4, a score of 25.
    Report r = MadeReport(4, 4);
    r.Answers[1].optionIndex.clear();
    r.Answers[2].questionId = 9;
    r.Answers[3].questionId = -1;
    platform::LogCapture log;
    ReportManager::Evaluate(r);
    EXPECT_EQ(r.CorrectAnsCount(), 1);
    EXPECT_EQ(r.Score, 25);
    // An answer to a question that does not exist is logged as well as counted wrong.
    EXPECT_TRUE(log.Contains("names question 9 of 4"));
}

TEST(ReportFiles, NamesUseTheIdOnlyWhenItStaysInsideTheFolder) {
    struct Case {
        std::string id;
        bool asIs;
    };
    // Besides path separators and "..", an id that starts with '%' must be changed too, since that
    // sign marks an escaped part and the two could otherwise be confused.
    const Case cases[] = {{"u7", true},
                          {"Ali.Hassan", true},
                          {"../x", false},
                          {"a/b", false},
                          {"/etc/p", false},
                          {"..", false},
                          {"a\\b", false},
                          {"%YQ", false},
                          {"~u", false},
                          {"", false},
                          {std::string("a\0b", 3), false}};
    // Collects every file part to show that no two ids share one; a shared part would mix the
    // reports of two trainees.
    std::set<std::string> names;
    for (const auto& c : cases) {
        std::string part = ReportFileUserPart(c.id);
        EXPECT_EQ(part == c.id, c.asIs) << c.id;
        EXPECT_EQ(part.find('/'), std::string::npos) << c.id;
        EXPECT_EQ(part.find(".."), std::string::npos) << c.id;
        // The way back must give the exact id, including the empty one and the one with a zero
        // byte inside.
        EXPECT_EQ(UserIdFromReportFilePart(part), c.id) << part;
        names.insert(part);
    }
    EXPECT_EQ(names.size(), std::size(cases));
    EXPECT_EQ(ReportFileName("u7", "report_offline.json"), "u7_report_offline.json");
    // The way back refuses a part that ReportFileUserPart would not produce, so each id has
    // exactly one spelling in file names.
    EXPECT_FALSE(UserIdFromReportFilePart("%YQ=="));
    EXPECT_FALSE(UserIdFromReportFilePart("%dTc"));  // "u7" is never escaped
}

TEST(ReportFiles, SubmittedReportsAreLinesOfBase64JsonAndTheFlowIsTold) {
    Store store;
    EXPECT_FALSE(store.manager->ReportsAvailable());
    EXPECT_EQ(store.manager->offlineFile, "u7_report_offline.json");
    EXPECT_EQ(store.manager->onlineFile, "u7_report_online.json");
    store.manager->SubmitReport(MadeReport(20, 13, 1));
    store.manager->SubmitReport(MadeReport(20, 19));
    EXPECT_EQ(store.flow->testsDone, 2);
    ASSERT_TRUE(store.manager->lastReport);
    // `lastReport` is the newest submission: 19 of 20 is 95.
    EXPECT_EQ(store.manager->lastReport->Score, 95);
    EXPECT_TRUE(store.manager->ReportsAvailable());

    std::string text = store.Data("u7_report_offline.json");
    auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 2u);
    // The closing line feed lets the next append begin on a line of its own.
    EXPECT_EQ(text.back(), '\n');
    for (const auto& line : lines) {
        auto json = VelkStandardExt::UTILES::Decode(line);
        ASSERT_TRUE(json);
        // rfind with position 0 can match only at the start, so this checks that CorrectAnsCount
        // is the first key.
        EXPECT_EQ(json->rfind("{\"CorrectAnsCount\":", 0), 0u) << *json;
    }
    auto reports = ReportManager::LoadFromFile(store.manager->offlineFile);
    ASSERT_EQ(reports.size(), 2u);
    // Reports come back in the order they were submitted, so the 13 of 20 with quiz type 1 is
    // first.
    EXPECT_EQ(reports[0].Score, 65);
    EXPECT_EQ(reports[0].QuizType, 1);
    EXPECT_EQ(reports[0].Answers.size(), 20u);
    EXPECT_TRUE(reports[0].CreatedAt && !reports[0].CreatedAt->empty());
    // A report that has not been to the server has a creation time but no update time.
    EXPECT_FALSE(reports[0].LastUpdatedAt);
}

// Damaged lines anywhere are skipped with a log line; every complete report is read.
TEST(ReportFiles, ReadingSkipsDamagedLinesAndGoesOn) {
    Store store;
    std::string good1 = report_file::Encode(MadeReport(2, 1));
    std::string good2 = report_file::Encode(MadeReport(2, 2));
    struct Case {
        std::string text;
        size_t reports;
    };
    // In order: a line that is not Base64, sound Base64 around broken JSON, a carriage return
    // before the line feed together with a last line cut short, a file with no report at all, and
    // an empty file.
    const Case cases[] = {
        {good1 + "\n!!not base64!!\n" + good2 + "\n", 2},
        {good1 + "\n" + VelkStandardExt::UTILES::Encode("{\"Score\": \"x\"") + "\n" + good2 + "\n",
         2},
        {good1 + "\r\n" + good2.substr(0, 30), 1},
        {"this file was never Base64\nnor is this line\n", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        store.folder.Write("data/f.json", c.text);
        platform::LogCapture log;
        EXPECT_EQ(ReportManager::LoadFromFile("f.json").size(), c.reports) << c.text;
        // An empty file has no line to skip, so no log entry is expected for it.
        if (c.reports < 2 && !c.text.empty()) {
            EXPECT_TRUE(log.Contains("skipped"));
        }
    }
    // A missing file reads as no reports, which is the normal state before the first submission.
    EXPECT_TRUE(ReportManager::LoadFromFile("missing.json").empty());
}

// A long file is decoded in parts side by side; the reports still come in file order.
TEST(ReportFiles, ALongFileIsReadWholeAndInOrder) {
    Store store;
    std::string text;
    for (int i = 0; i < 1500; ++i) {
        Report r = MadeReport(1, 1);
        // The creation time carries the line's index, so the order can be checked after reading.
        r.CreatedAt = std::to_string(i);
        text += (i == 700 ? std::string("damaged") : report_file::Encode(r)) + "\n";
    }
    store.folder.Write("data/long.json", text);
    platform::LogCapture log;
    auto reports = ReportManager::LoadFromFile("long.json");
    ASSERT_EQ(reports.size(), 1499u);
    for (size_t i = 0; i < reports.size(); ++i)
        ASSERT_EQ(reports[i].CreatedAt, std::to_string(i < 700 ? i : i + 1));
    EXPECT_TRUE(log.Contains("line 701 skipped"));
}

TEST(ReportFiles, AnAppendSetsADamagedLastLineAside) {
    Store store;
    std::string good = report_file::Encode(MadeReport(2, 1));
    // Lines longer than the tail is read in at once, too.
    Report big = MadeReport(2, 1);
    // Base64 turns three bytes into four characters, so this report's line is over 200,000
    // characters long.
    big.Name = std::string(150000, 'x');
    std::string longLine = report_file::Encode(big);
    // The tails are a line cut short without a line feed, a line that is not Base64, sound Base64
    // whose JSON is an array and not a report, and a very long line cut short.
    const std::string damaged[] = {good.substr(0, 40), "@@@\n",
                                   VelkStandardExt::UTILES::Encode("[1,2]") + "\n",
                                   longLine.substr(0, 140000)};
    for (const auto& tail : damaged) {
        store.folder.Write("data/f.json", good + "\n" + tail);
        // The file of set-aside lines from the previous round must go, or the comparison of its
        // beginning below could meet the older tail. Removing a file that does not exist is no
        // error here.
        std::filesystem::remove(store.folder / "data/f.json.damaged");
        platform::LogCapture log;
        ASSERT_TRUE(report_file::Append("f.json", good));
        EXPECT_TRUE(log.Contains("set aside"));
        EXPECT_EQ(store.Data("f.json"), good + "\n" + good + "\n");
        std::string aside = store.Data("f.json.damaged");
        // Only the beginning is compared, which leaves open whether a line feed follows a tail
        // that had none.
        EXPECT_EQ(aside.substr(0, tail.size()), tail);
    }
    // A sound last line stays where it is.
    ASSERT_TRUE(report_file::Append("f.json", longLine));
    // This append has to judge the very long line as the last one. If it were taken for damaged,
    // it would be missing from the text expected below.
    ASSERT_TRUE(report_file::Append("f.json", good));
    EXPECT_EQ(store.Data("f.json"), good + "\n" + good + "\n" + longLine + "\n" + good + "\n");
}

TEST(ReportFiles, RemovingTakesOutExactlyTheGivenLinesAndKeepsDamagedOnesAside) {
    Store store;
    std::string a = report_file::Encode(MadeReport(1, 1));
    std::string b = report_file::Encode(MadeReport(1, 0));
    store.folder.Write("data/f.json", a + "\n" + b + "\n@@@\n" + a + "\n");
    // The line `a` is in the file twice but given once, so one copy has to stay. That matters when
    // an equal report was added after a synchronisation had collected its lines.
    ASSERT_TRUE(report_file::Remove("f.json", {a, b}));
    EXPECT_EQ(store.Data("f.json"), a + "\n");
    EXPECT_EQ(store.Data("f.json.damaged"), "@@@\n");
    ASSERT_TRUE(report_file::Remove("f.json", {a}));
    // Taking out the last report deletes the file. ReportsWaiting relies on this, as it takes an
    // existing offline file to mean that something waits.
    EXPECT_FALSE(platform::Files::Exists("f.json"));
}

// When the folder cannot be written the report is kept in memory, the screen flow still
// hears of it, and it is written once the folder can be written again.
TEST(ReportFiles, AnUnwritableFolderLosesNoReport) {
    Store store;
    // A regular file stands where the path needs a folder, so writing fails whatever rights the
    // test runs with.
    store.folder.Write("blocker", "a file where a folder should be");
    platform::Files::SetDataPath(store.folder / "blocker/data");
    platform::LogCapture log;
    store.manager->SubmitReport(MadeReport(4, 3));
    EXPECT_EQ(store.flow->testsDone, 1);
    EXPECT_TRUE(log.Contains("cannot be written"));

    platform::Files::SetDataPath(store.folder / "data");
    // The next submission also writes the report held in memory, and writes it first: 3 of 4 is
    // 75, then 1 of 4 is 25.
    store.manager->SubmitReport(MadeReport(4, 1));
    auto reports = ReportManager::LoadFromFile(store.manager->offlineFile);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].Score, 75);
    EXPECT_EQ(reports[1].Score, 25);
}

}  // namespace
