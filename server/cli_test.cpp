/*
 * Runs kelvora-server's command line inside the test process and checks the exit status and the
 * text it leaves on its two output streams. Cli() turns a list of words into an argv and feeds a
 * string as standard input. The CommandLine tests pass it complete commands, while
 * ReportCommandsOn adds the options that lead to its own database through Run(). State passes
 * between commands only by way of the data folder or database, so the steps inside a test depend
 * on their order. Report tests store their data directly with StoreReports, then read it back
 * through the commands, once for each backend.
 */
#include "cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "accounts.h"
#include "report_export.h"
#include "reports.h"
#include "schema.h"
#include "test_server.h"

namespace kelvora::test {
namespace {

// What one command left behind: its exit status and all it wrote to the output and error streams,
// kept apart so that a test can tell a result from a complaint.
struct CliRun {
    int status;
    std::string out, err;
};

// Runs one command to its end. `input` stands in for what would be typed, such as a password line
// ending in a newline; by default the command finds its input already at the end.
CliRun Cli(std::vector<std::string> args, const std::string& input = "") {
    // Index 0 of an argv is the program's name, so the real words start at 1. This has to come
    // before the pointers are collected, because inserting moves the strings they point into.
    args.insert(args.begin(), "kelvora-server");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::istringstream in(input);
    std::ostringstream out, err;
    // The array holds exactly argc pointers with no null after them, so the count is what ends it.
    int status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return {status, out.str(), err.str()};
}

TEST(CommandLine, HelpListsEveryCommand) {
    CliRun help = Cli({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"serve", "admin create", "admin exists", "user list",
                                "course create", "course list", "course enrol"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
}

TEST(CommandLine, MistakesExitWithStatusTwoAndSayWhy) {
    // Each case pairs the words with a fragment that the error stream must contain. A fragment is
    // enough, so the rest of a message can be reworded freely. The first case has no words at all:
    // the list of commands then goes to the error stream with status 2, whereas --help prints to
    // the output with status 0.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "Commands"},
        {{"launch"}, "unknown command launch"},
        {{"serve", "--data"}, "--data needs a value"},
        {{"serve", "--data", "/tmp/x", "--port", "1"}, "unknown option --port"},
        {{"serve", "--data", "/tmp/x", "--listen", "localhost"}, "HOST:PORT"},
        {{"serve", "--data", "/tmp/x", "--listen", "127.0.0.1:99999"}, "HOST:PORT"},
        {{"serve", "--data", "/tmp/x", "--tls-cert", "c.pem"}, "go together"},
        {{"serve", "--data", "/tmp/x", "--token-idle-hours", "0"}, "--token-idle-hours"},
        {{"serve"}, "--data DIR is required"},
        {{"admin", "create"}, "usage: admin"},
        {{"admin", "delete", "x", "--data", "/tmp/x"}, "unknown admin command"},
        {{"course", "enrol", "abc", "u1", "--data", "/tmp/x"}, "COURSE_ID"},
        {{"course", "create", "--data", "/tmp/x"}, "--title"},
        {{"serve", "--data", "/tmp/x", "--max-connections", "0"}, "--max-connections must be"},
        {{"serve", "--data", "/tmp/x", "--head-timeout", "x"}, "--head-timeout must be"},
        {{"serve", "--data", "/tmp/x", "--time-zone", "Nowhere/City"}, "not a known time zone"},
        {{"serve", "--data", "/tmp/x", "--time-zone", "../../etc/passwd"}, "not a known time zone"},
        {{"serve", "--data", "/tmp/x", "--dashboard-dir", "/no/such/folder"}, "is not a folder"},
        {{"serve", "--data", "/tmp/x", "--catalogue", "/no/such/file.json"}, "is not a file"},
    };
    // The checks are EXPECT, not ASSERT, so one failing case does not hide those after it.
    for (const auto& c : cases) {
        CliRun run = Cli(c.args);
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

TEST(CommandLine, AdministratorAndCourseCommandsWorkOnTheDataFolder) {
    // The data folder is one level below the temporary one and is not there yet, so the commands
    // have to cope with its absence and the first successful create has to make it.
    std::string dir = TempDir() + "/data";
    EXPECT_EQ(Cli({"admin", "exists", "boss", "--data", dir}).status, 1);
    // The lone newline is an empty password. The refused attempt must leave no account behind, or
    // the create that follows would fail as a duplicate.
    EXPECT_EQ(Cli({"admin", "create", "boss", "--data", dir}, "\n").status, 1)
        << "an empty password is refused";
    CliRun created =
        Cli({"admin", "create", "boss", "--data", dir, "--name", "The Boss"}, "s3cret pass\n");
    EXPECT_EQ(created.status, 0) << created.err;
    EXPECT_EQ(created.out.find("s3cret"), std::string::npos);
    // Login names match whatever their case: the account was made as "boss" and is found as
    // "BOSS".
    EXPECT_EQ(Cli({"admin", "exists", "BOSS", "--data", dir}).status, 0);
    EXPECT_EQ(Cli({"admin", "create", "boss", "--data", dir}, "other\n").status, 1)
        << "never recreated";

    CliRun course = Cli({"course", "create", "--title", "Basics", "--lesson", "Numbers", "--test",
                         "pretest", "--data", dir});
    ASSERT_EQ(course.status, 0) << course.err;
    // The new course's id is the first line of the output. Later commands take it as an argument,
    // so that line must stay the bare number with nothing before it.
    std::string id = course.out.substr(0, course.out.find('\n'));
    // Status 1, not 2: the words are well formed, but the trainee or the course they name does not
    // exist. A course id that is not a number, such as "abc", is a bad command line instead.
    EXPECT_EQ(Cli({"course", "enrol", id, "nobody", "--data", dir}).status, 1);
    EXPECT_EQ(Cli({"course", "enrol", "999", "boss", "--data", dir}).status, 1);
    EXPECT_NE(Cli({"course", "list", "--data", dir}).out.find("Basics"), std::string::npos);
    EXPECT_NE(Cli({"user", "list", "--data", dir}).out.find("boss\tadmin\tThe Boss"),
              std::string::npos);
    // The parent of `dir` is the folder from TempDir(), so this removes both.
    std::filesystem::remove_all(std::filesystem::path(dir).parent_path());
}

// Creates accounts before, during and after the time a default course is set, then reads all of
// them from one listing. The default is applied when a trainee is created: changing it later
// neither enrols nor removes those who already exist.
TEST(CommandLine, TheDefaultCourseTakesInEveryTraineeCreatedAfterIt) {
    std::string dir = TempDir() + "/data";
    CliRun none = Cli({"course", "default", "--data", dir});
    EXPECT_EQ(none.status, 1) << "reading the default needs a database";
    // Asking for the default must not create the folder as a side effect. This has to be checked
    // before the course is created, since that does create it.
    EXPECT_FALSE(std::filesystem::exists(dir));
    CliRun course = Cli({"course", "create", "--title", "All signs", "--data", dir});
    ASSERT_EQ(course.status, 0) << course.err;
    std::string id = course.out.substr(0, course.out.find('\n'));
    EXPECT_EQ(Cli({"course", "default", "--data", dir}).out, "none\n");
    // "abc" cannot be an id, which is a bad command line (2); 999 could be one but names no
    // course, which is a failed command (1). Neither may change the default.
    EXPECT_EQ(Cli({"course", "default", "abc", "--data", dir}).status, 2);
    CliRun missing = Cli({"course", "default", "999", "--data", dir});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no course 999"), std::string::npos) << missing.err;

    ASSERT_EQ(
        Cli({"user", "create", "early", "--name", "Early", "--data", dir}, "pass one\n").status, 0);
    CliRun set = Cli({"course", "default", id, "--data", dir});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(Cli({"course", "default", "--data", dir}).out, id + "\n");
    EXPECT_NE(Cli({"course", "list", "--data", dir}).out.find(id + "\tAll signs\tdefault"),
              std::string::npos);
    ASSERT_EQ(Cli({"user", "create", "late", "--name", "Late", "--data", dir}, "pass two\n").status,
              0);
    // Made while the default is still set, to show that it leaves administrators out.
    ASSERT_EQ(Cli({"admin", "create", "boss", "--data", dir}, "pass three\n").status, 0);
    // The word "none" in place of an id clears the default, and is also what reading prints when
    // there is none.
    ASSERT_EQ(Cli({"course", "default", "none", "--data", dir}).status, 0);
    ASSERT_EQ(
        Cli({"user", "create", "after", "--name", "After", "--data", dir}, "pass four\n").status,
        0);
    std::string users = Cli({"user", "list", "--data", dir}).out;
    // The columns are login name, role, display name and courses, split by tabs, with "-" for no
    // course. Only "late" was a trainee created while the default was set, so only that line has
    // the id. "boss" was created without --name, so the login name fills the display name too.
    EXPECT_NE(users.find("early\ttrainee\tEarly\t-\n"), std::string::npos) << users;
    EXPECT_NE(users.find("late\ttrainee\tLate\t" + id + "\n"), std::string::npos) << users;
    EXPECT_NE(users.find("boss\tadmin\tboss\t-\n"), std::string::npos) << users;
    EXPECT_NE(users.find("after\ttrainee\tAfter\t-\n"), std::string::npos) << users;
    EXPECT_EQ(Cli({"course", "default", "--data", dir}).out, "none\n");
    std::filesystem::remove_all(std::filesystem::path(dir).parent_path());
}

TEST(CommandLine, EveryCommandExplainsItselfAndItsOptions) {
    // Help works for a whole group: "course enrol --help" also describes the other course
    // commands, and "help user" gives the same kind of text as "user --help". Asking for help wins
    // over missing arguments, so the status is 0 even where the command could not have run.
    struct Case {
        std::vector<std::string> args;
        std::vector<const char*> mentions;
    } cases[] = {
        {{"serve", "--help"}, {"--listen", "--tls-cert", "--threads", "--no-request-log"}},
        {{"admin", "--help"}, {"admin create", "admin exists", "--name"}},
        {{"admin", "create", "x", "-h"}, {"admin create"}},
        {{"user", "--help"}, {"user list", "user create", "user reset-password"}},
        {{"course", "enrol", "--help"},
         {"course create", "--lesson", "course enrol", "course default"}},
        {{"help", "user"}, {"user create"}},
    };
    for (const auto& c : cases) {
        CliRun run = Cli(c.args);
        EXPECT_EQ(run.status, 0) << c.args[0];
        for (const char* m : c.mentions) EXPECT_NE(run.out.find(m), std::string::npos) << m;
        EXPECT_EQ(run.out.find("Commands:"), std::string::npos) << "only the command's own help";
    }
}

TEST(CommandLine, CommandsThatReadRefuseAFolderWithoutADatabaseAndCreateNothing) {
    std::string dir = TempDir() + "/no-database";
    // The first list spells out its type because the loop deduces the element type from it; the
    // bare braces after it have none of their own. `args` is a copy, so the options can be
    // appended to it.
    for (std::vector<std::string> args : {std::vector<std::string>{"user", "list"},
                                          {"course", "list"},
                                          {"admin", "exists", "admin"}}) {
        args.insert(args.end(), {"--data", dir});
        CliRun run = Cli(args);
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_NE(run.err.find("holds no database"), std::string::npos) << run.err;
    }
    // Checked after all three commands, so it fails if even one of them made the folder.
    EXPECT_FALSE(std::filesystem::exists(dir));
    std::filesystem::remove_all(std::filesystem::path(dir).parent_path());
}

TEST(CommandLine, TraineesAreCreatedAndPasswordsResetWithoutADevice) {
    std::string dir = TempDir() + "/data";
    // A missing --name is a mistake in the command line, so it gives 2 and creates nothing; the
    // same login name can still be used in the next step.
    EXPECT_EQ(Cli({"user", "create", "t1", "--data", dir}).status, 2) << "--name is required";
    CliRun created =
        Cli({"user", "create", "t1", "--name", "Trainee One", "--data", dir}, "first pass\n");
    ASSERT_EQ(created.status, 0) << created.err;
    // "T1" counts as the "t1" that already exists, so a name differing only in case is refused.
    EXPECT_EQ(Cli({"user", "create", "T1", "--name", "Again", "--data", dir}, "x pass\n").status,
              1);
    EXPECT_NE(Cli({"user", "list", "--data", dir}).out.find("t1\ttrainee\tTrainee One"),
              std::string::npos);
    EXPECT_EQ(Cli({"user", "reset-password", "nobody", "--data", dir}, "new pass\n").status, 1);
    EXPECT_EQ(Cli({"user", "reset-password", "t1", "--data", dir}, "\n").status, 1)
        << "an empty password is refused";
    CliRun reset = Cli({"user", "reset-password", "t1", "--data", dir}, "second pass\n");
    ASSERT_EQ(reset.status, 0) << reset.err;
    EXPECT_EQ(reset.out.find("second"), std::string::npos);

    std::string error;
    // Opens the database the commands wrote, to try the passwords themselves. The old one must
    // stop working, and the new one must log in with needChangePass set, so the trainee has to
    // replace a password someone else chose.
    auto db = Database::Open(dir + "/kelvora.db", error);
    ASSERT_TRUE(db) << error;
    EXPECT_EQ(Login(*db, "t1", "first pass", "127.0.0.1", 1).outcome, Outcome::Refused);
    LoginResult login = Login(*db, "t1", "second pass", "127.0.0.1", 2);
    EXPECT_EQ(login.outcome, Outcome::Ok);
    EXPECT_TRUE(login.account.needChangePass);
    std::filesystem::remove_all(std::filesystem::path(dir).parent_path());
}

TEST(ReportCommands, DateRangesThatDoNotParseExitWithStatusTwo) {
    // The bad dates cover a month 13, a word, and 29 February in 2027, which is not a leap year.
    // --format belongs to export alone, so summary refuses even "csv".
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"report", "export", "--from", "2027-13-01"}, "--from \"2027-13-01\" is not a date"},
        {{"report", "export", "--to", "yesterday"}, "--to \"yesterday\" is not a date"},
        {{"report", "export", "--from", "2027-02-29"}, "not a date"},
        {{"report", "summary", "--from", "2027-02-02", "--to", "2027-02-01"}, "is after --to"},
        {{"report", "export", "--format", "xml"}, "--format must be csv or json"},
        {{"report", "summary", "--format", "csv"}, "no --format"},
        {{"report", "print"}, "unknown report command"},
    };
    for (auto c : cases) {
        // No database is set up at this path. Status 2 rather than 1 shows that the options are
        // judged before the database matters.
        c.args.insert(c.args.end(), {"--data", "/tmp/no-such-kelvora-folder"});
        CliRun run = Cli(c.args);
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    std::string error;
    // The last day counts in full: the same date at both ends gives a range of 86,400,000 ms, from
    // midnight UTC on 29 February 2028 to the next midnight. `toMs` is therefore the start of the
    // day after --to.
    auto leap = ParseDateRange("2028-02-29", "2028-02-29", error);
    ASSERT_TRUE(leap) << error;
    EXPECT_EQ(leap->toMs - leap->fromMs, 24LL * 60 * 60 * 1000);
    EXPECT_EQ(leap->fromMs, 1835395200000LL);
}

TEST(ReportCommands, CsvCellsCannotBreakTheTableOrRunAsFormulas) {
    // A cell with a comma, a quote or a line break is put in quotes, with inner quotes doubled:
    // say "x" becomes "say ""x""". One that starts with =, - or @ also gets a leading apostrophe,
    // so a spreadsheet takes it as text. Plain and empty cells stay as they are.
    struct Case {
        const char* cell;
        const char* written;
    } cases[] = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"say \"x\"", "\"say \"\"x\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"=HYPERLINK(1)", "\"'=HYPERLINK(1)\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM", "\"'@SUM\""},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendCsvCell(out, c.cell);
        EXPECT_EQ(out, c.written) << c.cell;
    }
}

// A report of which-sign questions on the signs given, answered right where `right` says;
// a wrong answer chooses the next sign's name.
Report SignReport(int quizType, const std::string& created, std::vector<std::string> signs,
                  std::vector<bool> right) {
    // `right` needs an entry for each sign, as it is read by the same index without a check.
    Report r;
    r.QuizType = quizType;
    r.CreatedAt = created;
    for (std::size_t i = 0; i < signs.size(); ++i) {
        Question q;
        q.text = "SGN:clips/" + signs[i];
        // The right name comes first and the next sign's second, wrapping at the end: for {"one",
        // "two"} the options are one, two, x and then two, one, x. With a single sign both are the
        // same name, so such a report should only be answered right.
        q.answers = {signs[i], signs[(i + 1) % signs.size()], "x"};
        q.correctAnswer = 0;
        r.questions.push_back(q);
        ReportAnswer a;
        a.questionId = static_cast<int>(i);
        a.optionIndex = {right[i] ? 0 : 1};
        r.Answers.push_back(a);
    }
    return r;
}

// Gives each report test an empty, migrated database on the backend named by the test parameter,
// plus the options that make a command use it. "postgres" selects the server; any other name means
// a database file in the temporary folder.
class ReportCommandsOn : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        dir_ = TempDir();
        std::string error;
        if (GetParam() == "postgres") {
            // The variable must be set whenever the backend list names postgres, since a string
            // cannot be made from a null pointer.
            target_ = std::getenv("MIRELUNE_TEST_POSTGRES_URL");
            auto reset = OpenPostgres(target_, error);
            ASSERT_TRUE(reset) << error;
            // The server keeps its tables from one test to the next, so everything in the public
            // schema is dropped first. The address must point to a database that may be wiped, and
            // two runs must not share it at once.
            reset->Exec("DROP SCHEMA public CASCADE");
            reset->Exec("CREATE SCHEMA public");
            where_ = {"--data", dir_, "--database", target_};
        } else {
            target_ = dir_ + "/kelvora.db";
            where_ = {"--data", dir_};
        }
        database_ = Database::Open(target_, error);
        ASSERT_TRUE(database_) << error;
        auto db = database_->Acquire(error);
        // Store() writes without going through a command, so the tables have to exist before the
        // first test step.
        ASSERT_TRUE(db && Migrate(*db, error)) << error;
    }
    void TearDown() override {
        // Closes the database before its folder is deleted, as the file backend keeps kelvora.db
        // in there.
        database_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Stores the trainee's reports as received at `storedAt`.
    void Store(const std::string& trainee, const std::vector<Report>& reports,
               std::int64_t storedAt) {
        // The account is made on the first call for a trainee and reused after that. A failed
        // ASSERT in here leaves only this function, and the test goes on with what was stored so
        // far.
        std::string error;
        {
            // The inner block gives the connection back before the next one is acquired and before
            // StoreReports works on the database itself.
            auto db = database_->Acquire(error);
            ASSERT_TRUE(db) << error;
            if (!FindAccount(*db, trainee)) {
                ASSERT_EQ(CreateAccount(*db, trainee, "Name " + trainee, "pass-" + trainee,
                                        kRoleTrainee, false, storedAt),
                          Outcome::Ok);
            }
        }
        std::int64_t ref = 0;
        {
            auto db = database_->Acquire(error);
            ref = FindAccount(*db, trainee)->ref;
        }
        std::vector<ReceivedReport> received;
        for (const Report& r : reports) {
            // Each report goes through JSON and ReceiveReport, so the stored form is one that was
            // accepted by the parser, not a struct built by hand.
            auto json = platform::ToJson(r);
            auto one = ReceiveReport(json, error);
            ASSERT_TRUE(one) << error;
            received.push_back(*one);
        }
        ASSERT_TRUE(StoreReports(*database_, ref, -1, received, storedAt));
    }
    // Adds the database options behind the test's own words, so a test names only the command and
    // what it is about.
    CliRun Run(std::vector<std::string> args) {
        args.insert(args.end(), where_.begin(), where_.end());
        return Cli(args);
    }

    std::string dir_, target_;
    // Options that lead a command to this test's database: --data alone for the file backend,
    // --data and --database for postgres.
    std::vector<std::string> where_;
    std::unique_ptr<Database> database_;
};

constexpr std::int64_t kDay1 = 1'800'000'000'000;  // 2027-01-15T08:00:00Z
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

TEST_P(ReportCommandsOn, ExportWritesOneRowPerAnswerInTheRange) {
    // The creation time in the report equals the time of storing, so each report falls on the same
    // day by either. t2's report is exactly one day later.
    Store("t1", {SignReport(0, "1800000000000", {"one", "two,too"}, {true, false})}, kDay1);
    Store("t2", {SignReport(1, "1800086400000", {"=one"}, {true})}, kDay1 + kDayMs);

    CliRun csv = Run({"report", "export", "--from", "2027-01-15", "--to", "2027-01-15"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    // Quiz type 0 is written as "pre" and 1 as "post". The second answer is wrong, and the sign
    // after the last is the first again, so it shows "one" as chosen. The name with a comma is
    // quoted in both columns where it appears.
    EXPECT_EQ(csv.out,
              "trainee,test,date,sign,asked,chosen,right\n"
              "t1,pre,2027-01-15T08:00:00Z,clips/one,one,one,right\n"
              "t1,pre,2027-01-15T08:00:00Z,\"clips/two,too\",\"two,too\",one,wrong\n");

    // With no --to the range is open at the end, which leaves only t2's report of 16 January.
    CliRun json = Run({"report", "export", "--from", "2027-01-16", "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    auto rows = platform::Json::parse(json.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["trainee"], "t2");
    EXPECT_EQ(rows[0]["test"], "post");
    // JSON keeps the name as it is; the apostrophe against formulas belongs to CSV only.
    EXPECT_EQ(rows[0]["asked"], "=one");
    EXPECT_EQ(rows[0]["right"], true);
    CliRun all = Run({"report", "export"});
    // One header, two rows for t1 and one for t2. Counting newlines works because no cell here
    // contains one.
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 4) << all.out;
    EXPECT_NE(all.out.find("\"'=one\""), std::string::npos) << "no formula";

    CliRun none = Run({"report", "export", "--to", "2027-01-01", "--format", "json"});
    ASSERT_EQ(none.status, 0) << none.err;
    // A range without reports is no failure: the output is still valid JSON, with no rows.
    EXPECT_EQ(platform::Json::parse(none.out).size(), 0u);
}

TEST_P(ReportCommandsOn, SummaryCountsGainPerSignAndConfusions) {
    // t1 learns "one"; t2 knew "two" before and misses it after, taking it for "one".
    Store("t1",
          {SignReport(0, "1800000000000", {"one", "two"}, {false, true}),
           SignReport(1, "1800000100000", {"one", "two"}, {true, true})},
          kDay1);
    Store("t2",
          {SignReport(0, "1800000000000", {"two", "one"}, {true, true}),
           SignReport(1, "1800000100000", {"two", "one"}, {false, true})},
          kDay1);
    CliRun run = Run({"report", "summary"});
    ASSERT_EQ(run.status, 0) << run.err;
    // After the sign and its name come the numbers learned, lost and compared. For "one", t1 goes
    // from wrong to right (1), nobody goes the other way (0), and both trainees answered it in
    // both tests (2). For "two", t2 alone goes from right to wrong, hence 0, 1, 2.
    EXPECT_NE(run.out.find("clips/one\tone\t1\t0\t2\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("clips/two\ttwo\t0\t1\t2\n"), std::string::npos) << run.out;
    // Wrong answers from both tests count as confusions: t1 chose "two" for "one" before, and t2
    // chose "one" for "two" after.
    EXPECT_NE(run.out.find("asked\tchosen\ttimes\none\ttwo\t1\ntwo\tone\t1\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("# missed most\nsign\tname\tmissed\tasked\n"), std::string::npos);
}

TEST_P(ReportCommandsOn, OnlyTheChosenOptionLosesItsAtMarks) {
    // Options as the question bank writes them: "@" marks kept in the right answer, as the
    // report screen shows it; the chosen one is shown without them.
    Report r;
    r.CreatedAt = "1800000000000";
    Question which;
    which.text = "SGN:clips/house";
    which.answers = {"@بيت", "ب@اب", "x"};
    which.correctAnswer = 0;
    Question yesNo;
    yesNo.text = "SGY:clips/door";
    // A yes/no question has yes and no as its first two options and the name being asked about as
    // its third, so "asked" has to come from there and not from the right answer.
    yesNo.answers = {"نعم", "لا", "@باب"};
    r.questions = {which, yesNo};
    // Question 0 is answered twice, first wrong and then right. Each answer gives its own row in
    // the order given, so two questions make three rows.
    r.Answers = {ReportAnswer{0, {1}, false, 0, 0, 0}, ReportAnswer{1, {0}, true, 0, 0, 0},
                 ReportAnswer{0, {0}, true, 0, 0, 0}};
    Store("t1", {r}, kDay1);

    CliRun json = Run({"report", "export", "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    auto rows = platform::Json::parse(json.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["asked"], "@بيت");
    EXPECT_EQ(rows[0]["chosen"], "باب");
    EXPECT_EQ(rows[1]["asked"], "@باب") << "the name a yes/no question shows";
    EXPECT_EQ(rows[2]["chosen"], "بيت");
    EXPECT_EQ(rows[2]["right"], true);
    CliRun csv = Run({"report", "export"});
    // The asked name keeps its leading "@", so CSV puts it in quotes behind an apostrophe. The
    // chosen name has lost its mark and needs neither.
    EXPECT_NE(csv.out.find(",\"'@بيت\",باب,wrong\n"), std::string::npos) << csv.out;

    CliRun summary = Run({"report", "summary"});
    ASSERT_EQ(summary.status, 0) << summary.err;
    // The summary is plain text split by tabs and shows the "@" name without the apostrophe that
    // CSV adds.
    EXPECT_NE(summary.out.find("clips/house\t@بيت\t"), std::string::npos) << summary.out;
    EXPECT_NE(summary.out.find("times\n@بيت\tباب\t1\n"), std::string::npos) << summary.out;
}

// Runs each TEST_P above once for every name that Backends() returns; the plain TEST cases run
// once regardless.
INSTANTIATE_TEST_SUITE_P(Backends, ReportCommandsOn, ::testing::ValuesIn(Backends()));

}  // namespace
}  // namespace kelvora::test
