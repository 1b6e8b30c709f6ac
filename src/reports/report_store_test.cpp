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
                  t.Operation("OnReportNotStored", &FlowStandIn::OnReportNotStored);
                  t.Operation("OnMenu", &FlowStandIn::OnMenu);
                  t.Operation("OnPlayFabReportBack", &FlowStandIn::OnPlayFabReportBack);
                  t.Operation("ShowPlayfabReports", &FlowStandIn::ShowPlayfabReports);)
}  // namespace reports_test

namespace {

using namespace reports_test;
using VelkStandardExt::Localize::Localization;

// Splits at '\n' and drops it. A final newline adds no empty line, so "a\nb\n" gives two lines,
// while an empty line in the middle is kept as an empty string.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then becomes size + 1,
        // which ends the loop.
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
    // The score is the whole percentage, cut and not rounded: 1 of 8 is 12.5 and gives 12. A
    // report with no questions scores 0 and must not divide by its zero total.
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
    // The edges of the grades: 90 is still "Very Good" and 91 is "Excellent"; 50 fails above, 51
    // is "Weak". A score outside 0 to 100 is a "Fail" on both sides.
    for (auto [score, grade] : std::vector<std::pair<int, const char*>>{
             {91, "Excellent"}, {90, "Very Good"}, {101, "Fail"}, {-1, "Fail"}, {51, "Weak"}})
        EXPECT_STREQ(ReportManager::GradeKey(score), grade) << score;
    // GradeKey gives the untranslated key and GetGrade its text in the current language, so the
    // expected value is looked up too and the check holds in any language.
    EXPECT_EQ(ReportManager::GetGrade(95), Localization::GetString("Excellent", ""));
}

TEST(ReportGrading, UnansweredAndOutOfRangeAnswersCountAsWrong) {
    // All four answers start out right and three are then spoiled in different ways: no option
    // chosen, an index past the end, a negative index. One of 4 is left, hence 25.
    Report r = MadeReport(4, 4);
    r.Answers[1].optionIndex.clear();
    // Question ids are indexes from 0, so a report of 4 questions accepts 0 to 3. Evaluation must
    // log the bad index and go on, not read past the questions.
    r.Answers[2].questionId = 9;
    r.Answers[3].questionId = -1;
    platform::LogCapture log;
    ReportManager::Evaluate(r);
    EXPECT_EQ(r.CorrectAnsCount(), 1);
    EXPECT_EQ(r.Score, 25);
    EXPECT_TRUE(log.Contains("names question 9 of 4"));
}

TEST(ReportFiles, NamesUseTheIdOnlyWhenItStaysInsideTheFolder) {
    struct Case {
        std::string id;
        bool asIs;
    };
    // The ids that are not kept as they are would leave the folder, or could be mistaken for an
    // escaped or digest name, such as one that starts with "%". The last id needs the explicit
    // length 3: without it the string would end at the zero byte and be just "a".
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
    std::set<std::string> names;
    for (const auto& c : cases) {
        std::string part = ReportFileUserPart(c.id);
        EXPECT_EQ(part == c.id, c.asIs) << c.id;
        EXPECT_EQ(part.find('/'), std::string::npos) << c.id;
        EXPECT_EQ(part.find(".."), std::string::npos) << c.id;
        // The name must lead back to the exact id, including the empty one and the one with a zero
        // byte.
        EXPECT_EQ(UserIdFromReportFilePart(part), c.id) << part;
        names.insert(part);
    }
    // As many names as ids means that no two of these ids share a file, so no trainee's reports
    // end up with another's.
    EXPECT_EQ(names.size(), std::size(cases));
    EXPECT_EQ(ReportFileName("u7", "report_offline.json"), "u7_report_offline.json");
    // Each id has a single accepted spelling as a file part: the padded form is refused, though
    // "%YQ" without padding would be read.
    EXPECT_FALSE(UserIdFromReportFilePart("%YQ=="));
    EXPECT_FALSE(UserIdFromReportFilePart("%dTc"));  // "u7" is never escaped
}

TEST(ReportFiles, SubmittedReportsAreLinesOfBase64JsonAndTheFlowIsTold) {
    Store store;
    EXPECT_FALSE(store.manager->ReportsAvailable());
    EXPECT_EQ(store.manager->offlineFile, "u7_report_offline.json");
    EXPECT_EQ(store.manager->onlineFile, "u7_report_online.json");
    // The third argument is the quiz type, read back from the file as 1 below. 13 of 20 gives the
    // score 65 and 19 of 20 gives 95, which tells the two reports apart.
    store.manager->SubmitReport(MadeReport(20, 13, 1));
    store.manager->SubmitReport(MadeReport(20, 19));
    EXPECT_EQ(store.flow->testsDone, 2);
    ASSERT_TRUE(store.manager->lastReport);
    EXPECT_EQ(store.manager->lastReport->Score, 95);
    EXPECT_TRUE(store.manager->ReportsAvailable());

    std::string text = store.Data("u7_report_offline.json");
    auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(text.back(), '\n');
    // Every line must decode by itself, since reading, appending and removing all work line by
    // line. The rfind call with position 0 tests only whether the JSON starts with that field.
    for (const auto& line : lines) {
        auto json = VelkStandardExt::UTILES::Decode(line);
        ASSERT_TRUE(json);
        EXPECT_EQ(json->rfind("{\"CorrectAnsCount\":", 0), 0u) << *json;
    }
    auto reports = ReportManager::LoadFromFile(store.manager->offlineFile);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].Score, 65);
    EXPECT_EQ(reports[0].QuizType, 1);
    EXPECT_EQ(reports[0].Answers.size(), 20u);
    EXPECT_TRUE(reports[0].CreatedAt && !reports[0].CreatedAt->empty());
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
    // In order: a line that is not Base64; valid Base64 around broken JSON; a Windows line ending,
    // which is accepted, before a last line cut off after 30 characters; a file with no report at
    // all; an empty file.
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
        // An empty file has no damaged line, so no message is expected for it.
        if (c.reports < 2 && !c.text.empty()) {
            EXPECT_TRUE(log.Contains("skipped"));
        }
    }
    EXPECT_TRUE(ReportManager::LoadFromFile("missing.json").empty());
}

// A long file is decoded in parts side by side; the reports still come in file order.
TEST(ReportFiles, ALongFileIsReadWholeAndInOrder) {
    Store store;
    std::string text;
    for (int i = 0; i < 1500; ++i) {
        // CreatedAt carries the loop index, which shows below whether the reports kept their
        // order.
        Report r = MadeReport(1, 1);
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
    // Base64 turns 3 bytes into 4 characters, so this line is over 200000 characters long and the
    // cut at 140000 falls inside it.
    big.Name = std::string(150000, 'x');
    std::string longLine = report_file::Encode(big);
    // Four kinds of bad last line: cut off without a newline, not Base64, valid Base64 of JSON
    // that is an array and not a report, and a very long line cut off.
    const std::string damaged[] = {good.substr(0, 40), "@@@\n",
                                   VelkStandardExt::UTILES::Encode("[1,2]") + "\n",
                                   longLine.substr(0, 140000)};
    for (const auto& tail : damaged) {
        store.folder.Write("data/f.json", good + "\n" + tail);
        // The set-aside file is removed before each round, so what is read from it below comes
        // from this tail alone.
        std::filesystem::remove(store.folder / "data/f.json.damaged");
        platform::LogCapture log;
        ASSERT_TRUE(report_file::Append("f.json", good));
        EXPECT_TRUE(log.Contains("set aside"));
        // The damaged tail is gone and the new report starts on a line of its own. Glued to a
        // cut-off line, it would be unreadable as well.
        EXPECT_EQ(store.Data("f.json"), good + "\n" + good + "\n");
        std::string aside = store.Data("f.json.damaged");
        // Only the beginning is compared, so a newline written after a cut-off tail does not
        // matter.
        EXPECT_EQ(aside.substr(0, tail.size()), tail);
    }
    // A sound last line stays where it is.
    ASSERT_TRUE(report_file::Append("f.json", longLine));
    // This append is the one that finds longLine at the end of the file. It must see the line as
    // whole, however long it is, and not set it aside.
    ASSERT_TRUE(report_file::Append("f.json", good));
    EXPECT_EQ(store.Data("f.json"), good + "\n" + good + "\n" + longLine + "\n" + good + "\n");
}

TEST(ReportFiles, RemovingTakesOutExactlyTheGivenLinesAndKeepsDamagedOnesAside) {
    Store store;
    std::string a = report_file::Encode(MadeReport(1, 1));
    std::string b = report_file::Encode(MadeReport(1, 0));
    store.folder.Write("data/f.json", a + "\n" + b + "\n@@@\n" + a + "\n");
    // The file holds `a` twice and the list names it once, so one copy goes and one stays. Equal
    // lines are counted, not removed together.
    ASSERT_TRUE(report_file::Remove("f.json", {a, b}));
    EXPECT_EQ(store.Data("f.json"), a + "\n");
    EXPECT_EQ(store.Data("f.json.damaged"), "@@@\n");
    ASSERT_TRUE(report_file::Remove("f.json", {a}));
    // Removing the last line deletes the file. ReportsWaiting takes the existence of the offline
    // file as a sign of waiting reports, so an empty file left behind would cause needless
    // exchanges.
    EXPECT_FALSE(platform::Files::Exists("f.json"));
}

// The server takes "T1" and "t1" for one trainee: so do the report files.
TEST(ReportFiles, SpellingsOfAnIdShareOneSetOfFiles) {
    Store store("Ärzt.T1");
    EXPECT_EQ(store.manager->offlineFile, "ärzt.t1_report_offline.json");
    EXPECT_EQ(store.manager->onlineFile, "ärzt.t1_report_online.json");
    store.manager->SubmitReport(MadeReport(2, 1));
    store.user->id = "ärzt.T1";
    // The file names are worked out here from the current id; changing the id alone does not move
    // the manager to other files.
    store.manager->SetFilePaths();
    store.manager->SubmitReport(MadeReport(2, 2));
    EXPECT_EQ(ReportManager::LoadFromFile(store.manager->offlineFile).size(), 2u);

    // Files of earlier versions, named by the id as typed, join them at the next login.
    Report earlier = MadeReport(2, 0);
    earlier.CreatedAt = "5";
    store.folder.Write("data/ÄRZT.T1_report_offline.json", report_file::Encode(earlier) + "\n");
    Report copy = MadeReport(2, 0);
    copy.ID = 9;
    copy.LastUpdatedAt = copy.CreatedAt = "6";
    store.folder.Write("data/Ärzt.t1_report_online.json", report_file::Encode(copy) + "\n");
    // This name only begins like the trainee's id. A match by prefix would take over another
    // user's reports.
    store.folder.Write("data/Ärzt.t1x_report_online.json", report_file::Encode(copy) + "\n");
    store.manager->SetFilePaths();
    EXPECT_FALSE(platform::Files::Exists("ÄRZT.T1_report_offline.json"));
    EXPECT_FALSE(platform::Files::Exists("Ärzt.t1_report_online.json"));
    EXPECT_TRUE(platform::Files::Exists("Ärzt.t1x_report_online.json"));  // someone else
    // Two submitted reports and the one from the earlier file.
    EXPECT_EQ(ReportManager::LoadFromFile(store.manager->offlineFile).size(), 3u);
    EXPECT_EQ(ReportManager::LoadFromFile(store.manager->onlineFile).size(), 1u);
}

// A name longer than the file system allows cannot be opened: an over-long id is named by
// its digest, and its reports are stored like anyone's.
TEST(ReportFiles, AnIdOfAnyLengthGetsFilesThatCanBeOpened) {
    Store store(std::string(300, 'N'));
    // The margin of 20 bytes leaves room for names made from this one, such as the ".damaged" file
    // beside it.
    ASSERT_LE(store.manager->offlineFile.size(), 255u - 20);
    EXPECT_EQ(store.manager->offlineFile.rfind("%~", 0), 0u);
    store.manager->SubmitReport(MadeReport(2, 1));
    EXPECT_TRUE(store.flow->messages.empty());
    EXPECT_EQ(ReportManager::LoadFromFile(store.manager->offlineFile).size(), 1u);
    // Case is folded before the digest is taken; otherwise the two spellings would get unrelated
    // names.
    store.user->id = std::string(300, 'n');  // one user, whatever the case
    store.manager->SetFilePaths();
    EXPECT_EQ(ReportManager::LoadFromFile(store.manager->offlineFile).size(), 1u);
    // Readable up to the limit, a digest beyond it; no digest names an id.
    std::string fits(kMaxReportFileUserPart, 'x');
    EXPECT_EQ(ReportFileUserPart(fits), fits);
    // The mark "%~" and 64 characters of digest, so the length no longer depends on the id.
    EXPECT_EQ(ReportFileUserPart(fits + "x").size(), 2u + 64);
    EXPECT_NE(ReportFileUserPart(fits + "x"), ReportFileUserPart(fits + "y"));
    EXPECT_FALSE(UserIdFromReportFilePart(ReportFileUserPart(fits + "x")));
    EXPECT_EQ(ReportFileUserPart(std::string(150, '/')).rfind("%~", 0), 0u);  // escaped, long
}

// When the folder cannot be written the report is kept in memory, the screen flow still
// hears of it, and it is written once the folder can be written again.
TEST(ReportFiles, AnUnwritableFolderLosesNoReport) {
    Store store;
    store.folder.Write("blocker", "a file where a folder should be");
    // A folder cannot be created below a plain file, so writing fails even for an account that may
    // write anywhere, where a permission bit would not stop it.
    platform::Files::SetDataPath(store.folder / "blocker/data");
    platform::LogCapture log;
    store.manager->SubmitReport(MadeReport(4, 3));
    EXPECT_EQ(store.flow->testsDone, 1);
    EXPECT_TRUE(log.Contains("cannot be written"));
    // The trainee is told, and "My reports" lists it while the application runs.
    EXPECT_EQ(store.flow->messages, std::vector<std::string>{"OnReportNotStored"});
    EXPECT_TRUE(store.manager->ReportsAvailable());
    // LoadReports includes what is held in memory, whereas LoadFromFile reads only the disk.
    EXPECT_EQ(store.manager->LoadReports().size(), 1u);

    platform::Files::SetDataPath(store.folder / "data");
    store.manager->SubmitReport(MadeReport(4, 1));
    auto reports = ReportManager::LoadFromFile(store.manager->offlineFile);
    // The second submission also writes the report that was waiting, and puts it first: 3 of 4 is
    // 75, 1 of 4 is 25.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].Score, 75);
    EXPECT_EQ(reports[1].Score, 25);
}

}  // namespace
