// Every endpoint over HTTP, as a device talks to it, against each storage backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "accounts.h"
#include "courses.h"
#include "crypto.h"
#include "form.h"
#include "records/course_info_reply.h"
#include "records/get_users_reply.h"
#include "records/login_reply.h"
#include "records/password_reply.h"
#include "records/report.h"
#include "records/report_replies.h"
#include "report_export.h"
#include "test_server.h"

namespace kelvora::test {
namespace {

constexpr const char* kApp = "Mirelune";
// The servers' clock counts milliseconds, so one hour is 3,600,000 of them; tests add multiples of
// this to server_->clock() to age tokens, passwords and reports without waiting.
constexpr std::int64_t kHourMs = 60 * 60 * 1000;

// Each test gets a fresh directory, a server on the storage backend named by the test parameter,
// and one administrator. The helpers send real HTTP requests and parse the replies; they return
// failures in the reply instead of checking them, so that tests can use them for refusals too.
class Endpoints : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        dir_ = TempDir();
        server_ = std::make_unique<TestServer>(GetParam(), dir_);
        // The first administrator is written straight to the database, since register.jsp itself
        // asks for an administrator's token. The login that follows goes over HTTP like any other,
        // and a failed ASSERT here keeps the test body from running without a token.
        ASSERT_EQ(CreateAccount(server_->db(), "admin", "Admin", "admin-pass", kRoleAdministrator,
                                false, 0),
                  Outcome::Ok);
        adminToken_ = Login("admin", "admin-pass").token.value_or("");
        ASSERT_FALSE(adminToken_.empty());
    }
    void TearDown() override {
        // The server has to go first, because the directory it was given may only be deleted once
        // nothing uses its contents.
        server_.reset();
        std::filesystem::remove_all(dir_);
    }

    // A refused login comes back with error set and no token; a successful one has no error.
    // Callers that need only the token use value_or(""), which turns a refusal into an empty
    // token.
    LoginReply Login(const std::string& id, const std::string& password,
                     const std::string& app = kApp) {
        return Read<LoginReply>(
            server_->Post("login.jsp", {{"userID", id}, {"password", password}, {"app", app}}));
    }
    LoginReply Register(const std::string& id, const std::string& password, const std::string& name,
                        const std::string& token) {
        return Read<LoginReply>(server_->Post("register.jsp", {{"userID", id},
                                                               {"password", password},
                                                               {"name", name},
                                                               {"app", kApp},
                                                               {"token", token}}));
    }
    // Registers a trainee and returns its login token.
    std::string Trainee(const std::string& id, const std::string& password = "12345") {
        // Uses the current adminToken_, so a test that has moved the clock past the idle limit
        // must renew that token before it calls this. The check is an EXPECT because ASSERT macros
        // can't be used in a function that returns a value; a failed login gives an empty string.
        EXPECT_EQ(Register(id, password, "Name " + id, adminToken_).error, std::nullopt);
        return Login(id, password).token.value_or("");
    }
    // The courseID defaults to "-1", which stands for no course and is what the server stores for
    // a course that isn't the trainee's own.
    HttpReply Sync(const std::string& data, const std::string& token,
                   const std::string& courseID = "-1") {
        return server_->Post(
            "sync_answers.jsp",
            {{"data", data}, {"app", kApp}, {"courseID", courseID}, {"token", token}});
    }
    HttpReply List(const std::string& period, const std::string& token) {
        return server_->Post("list_report.jsp",
                             {{"period", period}, {"app", kApp}, {"token", token}});
    }
    // Counts rows in the database itself, across all users, so a test sees a duplicate or a
    // leftover row even when the replies look right.
    std::size_t StoredReports() { return server_->db().Exec("SELECT id FROM reports").rows.size(); }

    std::string dir_;
    std::unique_ptr<TestServer> server_;
    // Stays valid only while it is used at least every twelve hours of server time. Tests that
    // jump further log in again and assign it anew.
    std::string adminToken_;
};

// A report graded as a device grades it: score / 100 of its answers are right.
std::string ReportJson(int score, const std::string& createdAt, int questions = 20) {
    Report report;
    // Integer division rounds down: 65 with 20 questions gives 1300 / 100 = 13 right answers,
    // while 1 with 3 questions gives none at all.
    const int right = score * questions / 100;
    // Recomputes the score from the right answers, rounded to the nearest whole percent, so it
    // agrees with them even if the requested score can't be reached. For 13 of 20 it is (2600 +
    // 20) / 40 = 65; for 10 of 1000 it is (2000 + 1000) / 2000 = 1. No questions gives 0, which
    // avoids dividing by zero.
    report.Score = questions ? (right * 200 + questions) / (2 * questions) : 0;
    report.CreatedAt = createdAt;
    for (int i = 0; i < questions; ++i) {
        Question q;
        q.text = "SGN:Numbers/" + std::to_string(i);
        q.correctAnswer = 0;
        q.weaponIndex = 0;
        // Arabic text takes multi-byte characters through form encoding, JSON and storage; the
        // first sync test compares one answer with what comes back.
        q.answers = {"واحد", "اثنان", "ثلاثة"};
        report.questions.push_back(q);
        // Index 0 is the correct answer of every question, so the first `right` entries choose 0
        // and the rest choose 1. The chosen option and the `correct` flag must agree, because the
        // server grades by the option and not by the flag.
        report.Answers.push_back(ReportAnswer{i, {i < right ? 0 : 1}, i < right, 0, 0, 0});
    }
    return platform::WriteJson(report);
}

// The id is given in capitals to show that case doesn't matter at login. Each login also issues a
// new token, so this one differs from the token that SetUp received for the same account.
TEST_P(Endpoints, LoginAcceptsTheRightPasswordOnly) {
    LoginReply admin = Login("ADMIN", "admin-pass");
    EXPECT_EQ(admin.error, std::nullopt);
    EXPECT_EQ(admin.role, kRoleAdministrator);
    EXPECT_EQ(admin.name, "Admin");
    EXPECT_EQ(admin.token->size(), 64u);
    EXPECT_NE(admin.token, adminToken_);
    // One wrong part at a time: the password, the id, the app name, and then empty credentials.
    // Each must give a non-empty error and no token.
    for (auto [id, password, app] :
         {std::tuple{"admin", "wrong", kApp}, std::tuple{"nobody", "admin-pass", kApp},
          std::tuple{"admin", "admin-pass", "OtherApp"}, std::tuple{"", "", kApp}}) {
        LoginReply refused = Login(id, password, app);
        EXPECT_FALSE(refused.error.value_or("").empty()) << id << " " << app;
        EXPECT_EQ(refused.token, std::nullopt);
    }
}

TEST_P(Endpoints, RegistrationNeedsAnAdministratorAndUniqueIds) {
    std::string trainee = Trainee("t1");
    // A valid token is not enough: a trainee's is refused just like an empty one. As t2 is never
    // created here, the reason can't be a duplicate id.
    EXPECT_TRUE(Register("t2", "pw", "Two", trainee).error.has_value());
    EXPECT_TRUE(Register("t2", "pw", "Two", "").error.has_value());
    EXPECT_TRUE(Register("T1", "pw", "Again", adminToken_).error.has_value())
        << "ids differ only in case";
    EXPECT_TRUE(Register("t3", "", "Three", adminToken_).error.has_value());
    EXPECT_TRUE(Register("t3", "pw", "", adminToken_).error.has_value());
    LoginReply created = Login("t1", "12345");
    // The administrator chose this password, so the trainee is told to change it; the flag clears
    // once change_password.jsp succeeds.
    EXPECT_TRUE(created.needChangePass);
    EXPECT_EQ(created.role, kRoleTrainee);
    EXPECT_EQ(created.name, "Name t1");
}

// Ids are compared after folding case beyond ASCII, so "Ärzt", "ärzt" and "ÄRZT" name one account.
// Characters that don't show, such as a zero-width space or a direction override, would make two
// ids look the same, and registration rejects them with an error of its own.
TEST_P(Endpoints, IdsAreOneUserUnderCaseFoldingAndInvisibleCharactersAreRefused) {
    ASSERT_EQ(Register("Ärzt", "pw", "Doctor", adminToken_).error, std::nullopt);
    EXPECT_EQ(Register("ärzt", "pw", "Again", adminToken_).error, "User ID already exists");
    EXPECT_EQ(Login("ÄRZT", "pw").name, "Doctor");
    for (const char* id : {"Ärzt\u200B", "\u202Eadmin", "ad\u2066min\u2069", "\uFEFFt1"})
        EXPECT_EQ(Register(id, "pw", "Look-alike", adminToken_).error,
                  "User ID contains invalid characters")
            << id;
    // The invisible character isn't stripped at login either: the id with it does not reach the
    // account without it, even with the right password.
    EXPECT_TRUE(Login("Ärzt\u200B", "pw").error.has_value());
}

// Quotes, semicolons and comment marks in an id, a password and a name have to be stored and
// matched unchanged. The last part lists the users to show that the table still holds exactly this
// one.
TEST_P(Endpoints, SqlMetaCharactersAreJustText) {
    const std::string id = "o'brien\"; DROP TABLE users; --";
    const std::string name = "Robert'); DELETE FROM reports; -- %_\\";
    ASSERT_EQ(Register(id, "p'w\"--", name, adminToken_).error, std::nullopt);
    LoginReply login = Login(id, "p'w\"--");
    EXPECT_EQ(login.error, std::nullopt);
    EXPECT_EQ(login.name, name);
    // A percent sign is a wildcard in an SQL LIKE. With the right password for the only trainee,
    // this login would succeed if ids were matched by pattern.
    EXPECT_TRUE(Login("%", "p'w\"--").error.has_value());
    auto users = Read<GetUsersReply>(
        server_->Post("get_users.jsp", {{"app", kApp}, {"token", adminToken_}}));
    ASSERT_EQ(users.Users->size(), 1u);
    EXPECT_EQ(users.Users->at(0).userID, id);
}

TEST_P(Endpoints, UserListNeedsAnAdministratorTokenUnlessOpened) {
    std::string trainee = Trainee("t1", "secret");
    // No token, a trainee's token and an unknown token get the same 403. The body is searched for
    // the id as well, since a refusal must not carry the list along.
    for (const std::string& token : {std::string(), trainee, std::string("forged")}) {
        HttpReply refused = server_->Post("get_users.jsp", {{"app", kApp}, {"token", token}});
        EXPECT_EQ(refused.status, 403);
        EXPECT_EQ(refused.body.find("t1"), std::string::npos);
    }
    auto users = Read<GetUsersReply>(
        server_->Post("get_users.jsp", {{"app", kApp}, {"token", adminToken_}}));
    ASSERT_TRUE(users.Users.has_value());
    ASSERT_EQ(users.Users->size(), 1u) << "administrators are not listed";
    EXPECT_EQ(users.Users->at(0).name, "Name t1");
    // The list gives the Base64 text of the password's MD5 digest. A digest has 16 bytes, and
    // Base64 turns each started group of 3 into 4 characters, hence 6 * 4 = 24.
    EXPECT_EQ(users.Users->at(0).password, Base64(Md5("secret")));
    EXPECT_EQ(users.Users->at(0).password->size(), 24u);

    Settings open;
    open.openUserList = true;
    // This server works on the first one's database, so the trainee registered there shows up
    // here. With openUserList set, the request needs no token, but the app name is still checked.
    TestServer second(*server_, open);
    auto listed = Read<GetUsersReply>(second.Post("get_users.jsp", {{"app", kApp}}));
    EXPECT_EQ(listed.Users.value_or(std::vector<KelvoraUser>{}).size(), 1u);
    EXPECT_TRUE(
        Read<GetUsersReply>(second.Post("get_users.jsp", {{"app", "Other"}})).Error.has_value());
}

TEST_P(Endpoints, ChangingThePasswordKeepsOnlyTheCurrentToken) {
    // Two logins give two live tokens for one user. The change is made with the first, which must
    // survive so that the device stays logged in, while the second must stop working.
    std::string first = Trainee("t1", "old");
    std::string second = Login("t1", "old").token.value_or("");
    auto changed = Read<PasswordReply>(
        server_->Post("change_password.jsp", {{"token", first}, {"newPassword", "new"}}));
    EXPECT_EQ(changed.Error, std::nullopt);
    EXPECT_TRUE(changed.Message.has_value());
    EXPECT_EQ(Read<CourseInfoReply>(server_->Post("my_course.jsp", {{"token", second}})).Error,
              "Invalid or expired token");
    // "No course assigned" is the answer to a valid token of a trainee without a course, so here
    // it proves that the token was accepted. Other tests read this error the same way.
    EXPECT_EQ(Read<CourseInfoReply>(server_->Post("my_course.jsp", {{"token", first}})).Error,
              "No course assigned");
    EXPECT_TRUE(Login("t1", "old").error.has_value());
    LoginReply now = Login("t1", "new");
    EXPECT_EQ(now.error, std::nullopt);
    EXPECT_FALSE(now.needChangePass);
    EXPECT_TRUE(Read<PasswordReply>(
                    server_->Post("change_password.jsp", {{"token", first}, {"newPassword", ""}}))
                    .Error);
    EXPECT_TRUE(Read<PasswordReply>(
                    server_->Post("change_password.jsp", {{"token", "x"}, {"newPassword", "n"}}))
                    .Error);
}

TEST_P(Endpoints, ResetIsForAdministratorsAndRevokesTheTraineesTokens) {
    std::string trainee = Trainee("t1", "old");
    auto reset = [&](const std::string& id, const std::string& token) {
        return server_->Post(
            "reset_password.jsp",
            {{"userID", id}, {"password", "54321"}, {"app", kApp}, {"token", token}});
    };
    // A trainee may not reset any password, not even the own one. The missing user gives 404 and
    // not 403, and only after the administrator's token has been accepted.
    EXPECT_EQ(reset("t1", trainee).status, 403);
    EXPECT_EQ(reset("nobody", adminToken_).status, 404);
    HttpReply done = reset("T1", adminToken_);
    EXPECT_EQ(done.status, 200);
    EXPECT_EQ(Read<PasswordReply>(done).Error, std::nullopt);
    // Unlike a change by the trainee, a reset leaves no token of that user alive: whoever was
    // logged in must log in again with the new password.
    EXPECT_EQ(Read<CourseInfoReply>(server_->Post("my_course.jsp", {{"token", trainee}})).Error,
              "Invalid or expired token");
    LoginReply login = Login("t1", "54321");
    EXPECT_EQ(login.error, std::nullopt);
    EXPECT_TRUE(login.needChangePass);
}

TEST_P(Endpoints, AResetPasswordUnusedForADayStopsWorking) {
    Trainee("t1", "old");
    // The lambda reads adminToken_ when it is called, so the second reset below uses the renewed
    // token without being rebuilt.
    auto reset = [&](const std::string& password) {
        return server_->Post(
            "reset_password.jsp",
            {{"userID", "t1"}, {"password", password}, {"app", kApp}, {"token", adminToken_}});
    };
    ASSERT_EQ(reset("54321").status, 200);
    // Exactly 24 hours is already too late, while the second round shows that 23 hours still
    // works. The expired reset has its own message, and the password from before the reset does
    // not come back to life.
    server_->clock() += 24 * kHourMs;
    EXPECT_EQ(Login("t1", "54321").error, "The reset password has expired; ask for a new reset");
    EXPECT_EQ(Login("t1", "old").error, "Invalid user ID or password");

    adminToken_ = Login("admin", "admin-pass").token.value_or("");  // the old one is idle
    ASSERT_EQ(reset("67890").status, 200);
    server_->clock() += 23 * kHourMs;
    LoginReply login = Login("t1", "67890");
    ASSERT_EQ(login.error, std::nullopt) << "a new reset works";
    EXPECT_TRUE(login.needChangePass);
    // Choosing an own password ends the time limit that the reset set. Without this step the login
    // two days later would be refused as an expired reset.
    ASSERT_EQ(Read<PasswordReply>(server_->Post("change_password.jsp",
                                                {{"token", *login.token}, {"newPassword", "own"}}))
                  .Error,
              std::nullopt);
    server_->clock() += 48 * kHourMs;
    EXPECT_EQ(Login("t1", "own").error, std::nullopt) << "a chosen password does not expire";
}

TEST_P(Endpoints, MyCourseGivesTheEnrolledCourse) {
    std::string trainee = Trainee("t1");
    // The same token is used before and after the enrolment, so the course is looked up for each
    // request and not fixed at login.
    EXPECT_EQ(Read<CourseInfoReply>(server_->Post("my_course.jsp", {{"token", trainee}})).Error,
              "No course assigned");
    CourseInfo course;
    course.title = "Basics";
    course.lessons = {"Numbers", "Colors"};
    course.tests = {"pretest"};
    auto id = CreateCourse(server_->db(), course, 5);
    ASSERT_TRUE(id);
    ASSERT_EQ(EnrolAccount(server_->db(), "t1", *id), Outcome::Ok);
    auto reply = Read<CourseInfoReply>(server_->Post("my_course.jsp", {{"token", trainee}}));
    EXPECT_EQ(reply.Error, std::nullopt);
    ASSERT_TRUE(reply.courseInfo.has_value());
    EXPECT_EQ(reply.courseInfo->courseID, *id);
    EXPECT_EQ(reply.courseInfo->lessons, course.lessons);
    // An administrator gets an error here although the token is valid, because this endpoint
    // answers only for accounts that have a course.
    EXPECT_TRUE(Read<CourseInfoReply>(server_->Post("my_course.jsp", {{"token", adminToken_}}))
                    .Error.has_value());
    EXPECT_TRUE(
        Read<CourseInfoReply>(server_->Post("my_course.jsp", {{"token", ""}})).Error.has_value());
}

TEST_P(Endpoints, NewTraineesStartInTheDefaultCourse) {
    CourseInfo course;
    course.title = "Everything";
    course.lessons = {"Numbers", "Colors", "PoliceSigns"};
    auto first = CreateCourse(server_->db(), course, 5);
    auto second = CreateCourse(server_->db(), course, 6);
    ASSERT_TRUE(first && second);
    // Returns -1 when the reply has no course, so that "no course" can be compared like an id.
    auto courseOf = [&](const std::string& token) {
        auto reply = Read<CourseInfoReply>(server_->Post("my_course.jsp", {{"token", token}}));
        return reply.courseInfo ? reply.courseInfo->courseID : -1;
    };
    // The default is applied at registration and then belongs to the account. This trainee
    // therefore has to register before any default is set; the check further down shows that later
    // defaults leave the account alone.
    EXPECT_EQ(courseOf(Trainee("before")), -1) << "no default course: no course";
    ASSERT_TRUE(SetDefaultCourse(server_->db(), *first));
    ASSERT_TRUE(SetDefaultCourse(server_->db(), *second)) << "a second setting replaces the first";
    std::string trainee = Trainee("after");
    EXPECT_EQ(courseOf(trainee), *second);
    auto reply = Read<CourseInfoReply>(server_->Post("my_course.jsp", {{"token", trainee}}));
    ASSERT_TRUE(reply.courseInfo.has_value());
    EXPECT_EQ(reply.courseInfo->lessons, course.lessons);
    EXPECT_EQ(FindAccount(server_->db(), "admin")->courseId, std::nullopt)
        << "administrators have no course";
    EXPECT_EQ(FindAccount(server_->db(), "before")->courseId, std::nullopt)
        << "trainees registered before keep theirs";
    ASSERT_TRUE(SetDefaultCourse(server_->db(), std::nullopt));
    EXPECT_EQ(courseOf(Trainee("cleared")), -1);
    // A stored id that names no course is no default, and registration still works.
    ASSERT_TRUE(SetDefaultCourse(server_->db(), 999));
    // Setting the id succeeds, but reading the default back checks that the course exists, so the
    // result is the same as with no default at all.
    EXPECT_EQ(DefaultCourse(server_->db()), std::nullopt);
    EXPECT_EQ(courseOf(Trainee("dangling")), -1);
}

TEST_P(Endpoints, TokensExpireAfterTwelveIdleHours) {
    std::string trainee = Trainee("t1");
    auto ask = [&] {
        return Read<CourseInfoReply>(server_->Post("my_course.jsp", {{"token", trainee}})).Error;
    };
    // The two steps of 11 hours add up to 22 hours since login, yet neither idle gap exceeds 12,
    // so both requests pass. The final gap is one millisecond over the limit and ends the token.
    server_->clock() += 11 * kHourMs;
    EXPECT_EQ(ask(), "No course assigned");
    server_->clock() += 11 * kHourMs;
    EXPECT_EQ(ask(), "No course assigned") << "use restarts the idle time";
    server_->clock() += 12 * kHourMs + 1;
    EXPECT_EQ(ask(), "Invalid or expired token");
}

TEST_P(Endpoints, SyncStoresReportsUnderTheTokensUserOnce) {
    std::string trainee = Trainee("t1");
    Trainee("t2");
    // The two reports differ in CreatedAt, "100" and "200", which is what tells reports of one
    // user apart. The scores only help to recognise them later.
    std::string data = "[" + ReportJson(65, "100") + "," + ReportJson(90, "200") + "]";
    auto first = Read<SyncReportReply>(Sync(data, trainee, "7"));
    EXPECT_EQ(first.Error, std::nullopt);
    // Exact comparison works because the server takes its time from a clock that the test
    // controls.
    EXPECT_EQ(first.Time, std::to_string(server_->clock().load()));
    ASSERT_EQ(first.Reports.value_or(std::vector<Report>{}).size(), 2u);
    const Report& stored = first.Reports->at(0);
    EXPECT_GT(stored.ID, 0);
    EXPECT_EQ(stored.version, 1);
    EXPECT_EQ(stored.LastUpdatedAt, std::to_string(server_->clock().load()));
    EXPECT_EQ(stored.Score, 65);
    EXPECT_EQ(stored.CreatedAt, "100");
    EXPECT_EQ(stored.questions.size(), 20u);
    EXPECT_EQ(stored.questions[0].answers[0], "واحد");

    // The reply was lost: the device sends the same reports again, with one new one.
    server_->clock() += 1000;
    auto again = Read<SyncReportReply>(
        Sync("[" + ReportJson(90, "200") + "," + ReportJson(50, "300") + "]", trainee));
    ASSERT_EQ(again.Reports.value_or(std::vector<Report>{}).size(), 2u);
    // Replies keep the order of the request, so the repeated report is now first. It must have the
    // id and time of its first storing, although the clock has moved on by a second; a second
    // insert or an update would show in one of them.
    EXPECT_EQ(again.Reports->at(0).ID, first.Reports->at(1).ID);
    EXPECT_EQ(again.Reports->at(0).LastUpdatedAt, first.Reports->at(1).LastUpdatedAt);
    EXPECT_EQ(StoredReports(), 3u);

    auto empty = Read<SyncReportReply>(Sync("[]", trainee));
    EXPECT_EQ(empty.Error, std::nullopt);
    // An empty batch is a success with an empty list, as opposed to an error, where Reports is
    // absent.
    EXPECT_TRUE(empty.Reports && empty.Reports->empty());

    auto list = Read<UserReportReply>(List("1", adminToken_));
    ASSERT_EQ(list.result.value_or(std::vector<UserReport>{}).size(), 1u) << "t2 has no reports";
    const UserReport& user = list.result->at(0);
    EXPECT_EQ(user.userID, "t1");
    EXPECT_EQ(user.userName, "Name t1");
    // The three reports are those created at "100", "200" and "300", in the order they were
    // stored. The last was stored after the clock moved, so its time is also the user's last
    // active time.
    ASSERT_EQ(user.answers.size(), 3u);
    EXPECT_EQ(user.answers[2].data.Score, 50);
    EXPECT_EQ(user.answers[2].time, std::to_string(server_->clock().load()));
    EXPECT_EQ(user.lastActiveTime, std::to_string(server_->clock().load()));
    EXPECT_EQ(user.answers[0].id, first.Reports->at(0).ID);
}

TEST_P(Endpoints, AReportIsStoredWithTheServersGrading) {
    std::string trainee = Trainee("t1");
    // Every answer wrong, each marked right, with the figures of a perfect test.
    platform::Json forged = platform::Json::parse(ReportJson(0, "100"));
    // Only the flags and totals are altered; the chosen options still say 1 where 0 is correct.
    // Grading from the options gives 0 whatever the flags claim.
    for (auto& answer : forged["Answers"]) answer["correct"] = true;
    forged["CorrectAnsCount"] = 20;
    forged["Score"] = 100;
    platform::Json honest = platform::Json::parse(ReportJson(65, "200"));
    std::string data = "[" + forged.dump() + "," + honest.dump() + "]";
    auto stored = Read<SyncReportReply>(Sync(data, trainee));
    ASSERT_EQ(stored.Reports.value_or(std::vector<Report>{}).size(), 2u);
    EXPECT_EQ(stored.Reports->at(0).Score, 0);
    EXPECT_EQ(stored.Reports->at(0).CorrectAnsCount(), 0);
    EXPECT_EQ(stored.Reports->at(1).Score, 65);
    EXPECT_EQ(stored.Reports->at(1).CorrectAnsCount(), 13);

    // Parsed as plain JSON to check the CorrectAnsCount figure and the flags as the reply spells
    // them; in Report the count comes from a method.
    auto list = platform::Json::parse(List("1", adminToken_).body);
    const auto& listed = list["result"][0]["answers"];
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["data"]["Score"], 0);
    EXPECT_EQ(listed[0]["data"]["CorrectAnsCount"], 0);
    for (const auto& answer : listed[0]["data"]["Answers"]) EXPECT_EQ(answer["correct"], false);
    EXPECT_EQ(listed[1]["data"]["Score"], 65);

    std::ostringstream csv, err;
    std::string error;
    auto all = ParseDateRange("", "", error);
    ASSERT_EQ(ExportAnswers(server_->db(), *all, ExportFormat::Csv, csv, err), 0) << err.str();
    std::string rows = csv.str().substr(csv.str().find('\n'));  // past the header
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (auto at = rows.find(what); at != std::string::npos; at = rows.find(what, at + 1)) ++n;
        return n;
    };
    // The result is the last column, so the comma and line break keep other text from matching.
    // The honest report gives 13 right and 7 wrong, the altered one 20 wrong: 13 and 27 of 40
    // rows.
    EXPECT_EQ(count(",right\n"), 13u) << "the export agrees: none of the forged report's";
    EXPECT_EQ(count(",wrong\n"), 27u);
}

// Eight threads split over two users send six batches each, so inserts of one user and of
// different users overlap. Each batch holds one report of its own and one that the user's other
// threads send as well.
TEST_P(Endpoints, ConcurrentSyncsAreEachStoredOnceWithTheirOwnIds) {
    std::vector<std::string> tokens = {Trainee("t1"), Trainee("t2")};
    constexpr int kThreads = 8, kEach = 6;
    // Sized before the threads start, so each thread appends to its own inner list and no lock is
    // needed. The lists are read only after all joins.
    std::vector<std::vector<std::int32_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, because the loop changes t while the thread
        // runs.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Every thread also repeats one report that all threads of its user send.
                std::string data = "[" + ReportJson(t, std::to_string(t * 100 + i), 3) + "," +
                                   ReportJson(1, "shared", 3) + "]";
                auto reply = Read<SyncReportReply>(Sync(data, tokens[t % 2]));
                // A failed batch is skipped here and noticed after the join, when the thread's
                // list has fewer than six ids.
                if (!reply.Reports || reply.Reports->size() != 2) continue;
                ids[t].push_back(reply.Reports->at(0).ID);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    std::set<std::int32_t> distinct;
    for (const auto& list : ids) {
        EXPECT_EQ(list.size(), static_cast<std::size_t>(kEach));
        distinct.insert(list.begin(), list.end());
    }
    // Only the ids of the unshared reports were collected. Their CreatedAt values, t * 100 + i
    // with i below 6, never repeat, so there must be 8 * 6 = 48 ids, and 50 rows with the two
    // shared reports.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(StoredReports(), static_cast<std::size_t>(kThreads * kEach + 2))
        << "one shared report per user";
}

// The cases cover data that isn't an array of reports, numbers out of range, too many questions,
// deep nesting, bad course ids, bad tokens and a wrong app. Where a good report stands beside a
// bad one, the whole batch is refused, which is why no row may exist at the end.
TEST_P(Endpoints, SyncRefusesBadReportsAndStoresNothingOfThem) {
    std::string trainee = Trainee("t1");
    std::string good = ReportJson(50, "1");
    struct Case {
        std::string data, courseID, token, app;
    } cases[] = {
        {"not json", "1", trainee, kApp},
        {good, "1", trainee, kApp},
        {"[" + good + ",{\"Score\":\"high\"}]", "1", trainee, kApp},
        {"[{\"Score\":99999999999999999999}]", "1", trainee, kApp},
        {"[{\"Answers\":[{\"questionId\":1e40}]}]", "1", trainee, kApp},
        {"[" + ReportJson(1, "2", 1001) + "]", "1", trainee, kApp},
        {"[" + std::string(100, '[') + std::string(100, ']') + "]", "1", trainee, kApp},
        {"[" + good + "]", "x", trainee, kApp},
        {"[" + good + "]", "99999999999", trainee, kApp},
        {"[" + good + "]", "1", "", kApp},
        {"[" + good + "]", "1", "' OR 1=1 --", kApp},
        {"[" + good + "]", "1", adminToken_, kApp},
        {"[" + good + "]", "1", trainee, "Other"},
    };
    for (const auto& c : cases) {
        HttpReply reply = server_->Post(
            "sync_answers.jsp",
            {{"data", c.data}, {"app", c.app}, {"courseID", c.courseID}, {"token", c.token}});
        // These refusals are reported in the body with status 200, unlike malformed forms (400)
        // and oversized data (413).
        EXPECT_EQ(reply.status, 200);
        auto parsed = Read<SyncReportReply>(reply);
        EXPECT_FALSE(parsed.Error.value_or("").empty())
            << c.data.substr(0, 60) << " " << c.courseID;
        EXPECT_EQ(parsed.Reports, std::nullopt);
    }
    EXPECT_EQ(StoredReports(), 0u);
    // One question fewer than the refused 1001 is accepted, which pins the limit at 1000 and shows
    // that the token still works after all the refusals.
    EXPECT_EQ(Read<SyncReportReply>(Sync("[" + ReportJson(1, "2", 1000) + "]", trainee)).Error,
              std::nullopt);
}

TEST_P(Endpoints, ReportListTakesAPeriodOfDays) {
    std::string trainee = Trainee("t1");
    ASSERT_EQ(Read<SyncReportReply>(Sync("[" + ReportJson(50, "1") + "]", trainee)).Error,
              std::nullopt);
    server_->clock() += 2 * 24 * kHourMs;
    // Two days without use have ended the old administrator token, so List needs a new one.
    adminToken_ = Login("admin", "admin-pass").token.value_or("");
    auto count = [&](const std::string& period) {
        return Read<UserReportReply>(List(period, adminToken_))
            .result.value_or(std::vector<UserReport>{})
            .size();
    };
    // The report is now 48 hours old: outside a period of one day, inside one of three. The
    // largest period accepted is 3650 days, and 3651 is among the refused values below.
    EXPECT_EQ(count("1"), 0u);
    EXPECT_EQ(count("3"), 1u);
    EXPECT_EQ(count("3650"), 1u);
    // The period has to be plain digits within range: a sign, a space, a fraction or an empty
    // value is refused, not trimmed or rounded.
    for (const char* bad :
         {"0", "-1", "3651", "abc", "1.5", "+2", " 2", "99999999999999999999999", ""}) {
        auto reply = Read<UserReportReply>(List(bad, adminToken_));
        EXPECT_FALSE(reply.Error.value_or("").empty()) << bad;
        EXPECT_EQ(reply.result, std::nullopt) << bad;
    }
    EXPECT_TRUE(Read<UserReportReply>(List("3", trainee)).Error.has_value());
}

// Covers bodies that fail before any endpoint logic: broken escapes, bytes that aren't UTF-8, an
// overlong form (C0 AF), a repeated field and a content type that isn't a form. The normal login
// at the end shows the server has survived them.
TEST_P(Endpoints, MalformedRequestsGetErrorsAndTheServerKeepsServing) {
    struct Case {
        std::string endpoint, body, type;
        int status;
    } cases[] = {
        {"login.jsp", "userID=admin&password=%zz&app=Mirelune", "application/x-www-form-urlencoded",
         400},
        {"login.jsp", "userID=admin&password=%ff%fe&app=Mirelune",
         "application/x-www-form-urlencoded", 400},
        {"login.jsp", "userID=%C0%AF&password=x&app=Mirelune", "application/x-www-form-urlencoded",
         400},
        {"login.jsp", "userID=a&userID=admin&password=admin-pass&app=Mirelune",
         "application/x-www-form-urlencoded", 400},
        {"login.jsp", "{\"userID\":\"admin\"}", "application/json", 400},
        {"sync_answers.jsp", "data=%", "application/x-www-form-urlencoded", 400},
    };
    for (const auto& c : cases) {
        HttpReply reply = server_->PostRaw(c.endpoint, c.body, c.type);
        EXPECT_EQ(reply.status, c.status) << c.body;
        // The search text leaves out the first letter, since login replies name the member "error"
        // and others "Error".
        EXPECT_NE(reply.body.find("rror\":\""), std::string::npos) << reply.body;
    }
    EXPECT_EQ(server_->PostRaw("nothing.jsp", "app=Mirelune").status, 404);
    EXPECT_EQ(Login("admin", "admin-pass").error, std::nullopt);
}

TEST_P(Endpoints, BodiesUpTo16MiBAreAcceptedAndLargerOnesRefused) {
    std::string trainee = Trainee("t1");
    const std::size_t limit = 16 * 1024 * 1024;
    std::string tail = "&app=Mirelune&courseID=1&token=" + trainee;
    // Encode writes "d=" before the value, and substr(2) removes it to leave just the encoded
    // report.
    std::string report = Form::Encode({{"d", ReportJson(70, "9")}}).substr(2);
    std::string body = "data=%5B" + report;
    // Each '+' decodes to a space, which JSON permits before the closing bracket, so the padding
    // changes the size but not the meaning. The 3 leaves room for "%5D", making the body exactly
    // 16,777,216 bytes.
    body += std::string(limit - body.size() - tail.size() - 3, '+') + "%5D" + tail;
    ASSERT_EQ(body.size(), limit);
    auto accepted = Read<SyncReportReply>(server_->PostRaw("sync_answers.jsp", body));
    EXPECT_EQ(accepted.Error, std::nullopt);
    EXPECT_EQ(accepted.Reports.value_or(std::vector<Report>{}).size(), 1u);
    // One more space after the closing bracket keeps the data valid and passes the limit by one
    // byte, so size is the only possible reason for the 413.
    body.insert(body.size() - tail.size(), "+");
    EXPECT_EQ(server_->PostRaw("sync_answers.jsp", body).status, 413);
    EXPECT_EQ(StoredReports(), 1u);
}

TEST_P(Endpoints, MemoryBombsInReportsAreRefusedAsTooLarge) {
    std::string trainee = Trainee("t1");
    const std::size_t limit = 16 * 1024 * 1024;
    std::string tail = "&app=Mirelune&courseID=-1&token=" + trainee;
    // Elements that cost the parser far more memory than their text: refused while reading.
    auto repeated = [&](const std::string& open, const std::string& item, const std::string& close,
                        std::size_t size) {
        // Brackets and quotes may stay unescaped, as form decoding changes only '+' and '%'. The 2
        // in the loop condition reserves room for the final "[]", so the body never exceeds the
        // given size.
        std::string body = "data=" + open;
        while (body.size() + item.size() + close.size() + tail.size() + 2 <= size) body += item;
        body += "[]" + close + tail;  // a last element without the comma
        return body;
    };
    const std::size_t small = 2 * 1024 * 1024;
    // At the full limit the first body holds about 5.6 million empty arrays. The nested ones are
    // refused at 2 MiB already, far below the body limit, so their 413 comes from the cost of
    // parsing and not from the length.
    for (const std::string& body :
         {repeated("[", "[],", "]", limit), repeated("[{\"questions\":[", "[],", "]}]", small),
          repeated("[{\"Answers\":[{\"optionIndex\":[", "0,", "]}]}]", small)}) {
        ASSERT_LE(body.size(), limit);
        HttpReply reply = server_->PostRaw("sync_answers.jsp", body);
        EXPECT_EQ(reply.status, 413) << body.substr(0, 40) << " " << reply.body;
        EXPECT_TRUE(Read<SyncReportReply>(reply).Error.has_value());
    }
    EXPECT_EQ(StoredReports(), 0u);
}

// The same report comes back with its members reordered, then as the server's own reply, then with
// another name and no content. All three match by CreatedAt alone, and none replaces the stored
// copy.
TEST_P(Endpoints, AResentReportIsKnownByItsCreatedAtAndKeptAsTheRecord) {
    std::string trainee = Trainee("t1");
    std::string report =
        R"({"Score":70,"CreatedAt":"1700","Name":"pretest","Extra":{"big":[1,2,3]},)"
        R"("questions":[{"text":"SGN:Numbers/1","answers":["a","b"],"more":1}]})";
    auto first = Read<SyncReportReply>(Sync("[" + report + "]", trainee));
    ASSERT_EQ(first.Reports.value_or(std::vector<Report>{}).size(), 1u) << first.Error.value_or("");
    const Report& stored = first.Reports->at(0);
    std::string reordered = R"({"questions":[{"answers":["a","b"],"text":"SGN:Numbers/1"}],)"
                            R"("Name":"pretest","CreatedAt":"1700","Score":70})";
    std::string changed = R"({"CreatedAt":"1700","Name":"posttest"})";
    for (const std::string& again : {reordered, platform::WriteJson(stored), changed}) {
        // The clock moves before each repeat, so an update of the row would show as a changed
        // LastUpdatedAt.
        server_->clock() += 1000;
        auto reply = Read<SyncReportReply>(Sync("[" + again + "]", trainee));
        ASSERT_EQ(reply.Reports.value_or(std::vector<Report>{}).size(), 1u) << again;
        EXPECT_EQ(reply.Reports->at(0).ID, stored.ID) << again;
        EXPECT_EQ(reply.Reports->at(0).Name, "pretest") << "the first stored copy is kept";
        EXPECT_EQ(reply.Reports->at(0).LastUpdatedAt, stored.LastUpdatedAt);
    }
    EXPECT_EQ(StoredReports(), 1u);
    // Another trainee's report with the same CreatedAt is its own.
    EXPECT_NE(Read<SyncReportReply>(Sync("[" + report + "]", Trainee("t2"))).Reports->at(0).ID,
              stored.ID);

    HttpReply list = List("1", adminToken_);
    EXPECT_EQ(list.body.find("Extra"), std::string::npos) << "only the record's members are kept";
    EXPECT_EQ(list.body.find("more"), std::string::npos);
    auto listed = Read<UserReportReply>(list);
    ASSERT_EQ(listed.result.value_or(std::vector<UserReport>{}).size(), 2u);
    const Report& back = listed.result->at(0).answers.at(0).data;
    EXPECT_EQ(back.ID, stored.ID);
    EXPECT_EQ(back.Name, "pretest");
    EXPECT_EQ(back.questions.at(0).answers, (std::vector<std::string>{"a", "b"}));
}

// A course id is kept only if the trainee is enrolled in that course. Another existing course, an
// unknown id and "-1" are all stored as -1, without an error to the device.
TEST_P(Endpoints, AReportOfAnotherCourseIsStoredWithoutOne) {
    std::string trainee = Trainee("t1");
    CourseInfo course;
    course.title = "Basics";
    auto own = CreateCourse(server_->db(), course, 5);
    auto other = CreateCourse(server_->db(), course, 5);
    ASSERT_TRUE(own && other);
    ASSERT_EQ(EnrolAccount(server_->db(), "t1", *own), Outcome::Ok);
    struct Case {
        std::string courseID;
        std::int64_t stored;
    } cases[] = {
        {std::to_string(*own), *own}, {std::to_string(*other), -1}, {"424242", -1}, {"-1", -1}};
    int n = 0;
    for (const auto& c : cases) {
        // The counter gives every report its own CreatedAt, "c0" to "c3". With equal values, the
        // later ones would count as repeats of the first and keep its course.
        auto reply = Read<SyncReportReply>(
            Sync("[" + ReportJson(1, "c" + std::to_string(n++), 1) + "]", trainee, c.courseID));
        ASSERT_EQ(reply.Error, std::nullopt) << c.courseID;
        // The stored course is read from the table, since it is the column and not the reply that
        // this test is about.
        auto row = server_->db().Exec("SELECT course_id FROM reports WHERE id = $1",
                                      {std::int64_t{reply.Reports->at(0).ID}});
        EXPECT_EQ(row.rows.at(0).Int(0), c.stored) << c.courseID;
    }
}

TEST_P(Endpoints, FinishedApplicantIsAcknowledged) {
    Trainee("t1");
    // Encode with an empty name gives "=Name%20t1%20%26%20co", and substr(1) drops the equals
    // sign. The escaped ampersand matters: left as it is, it would end the parameter.
    HttpReply reply = server_->Get("done_smart_applicants.php?application_number=" +
                                   Form::Encode({{"", "Name t1 & co"}}).substr(1));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(Read<PasswordReply>(reply).Error, std::nullopt);
    EXPECT_EQ(server_->Get("done_smart_applicants.php").status, 400);
}

// The token was issued by the first server and is used on the second, and the report takes the
// opposite way. This works only if both are kept in the database and not in one server's memory.
TEST_P(Endpoints, ServersSharingADatabaseShareTokensAndReports) {
    TestServer other(*server_, Settings{});
    std::string trainee = Trainee("t1");
    auto stored = Read<SyncReportReply>(
        other.Post("sync_answers.jsp", {{"data", "[" + ReportJson(60, "5") + "]"},
                                        {"app", kApp},
                                        {"courseID", "1"},
                                        {"token", trainee}}));
    EXPECT_EQ(stored.Error, std::nullopt);
    auto list = Read<UserReportReply>(List("1", adminToken_));
    EXPECT_EQ(list.result.value_or(std::vector<UserReport>{}).size(), 1u);
}

// Runs every test above once per backend. The backend's name becomes part of the test name, so it
// may contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Storage, Endpoints, ::testing::ValuesIn(Backends()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kelvora::test
