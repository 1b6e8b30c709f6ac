// The dashboard over raw HTTP, as a browser talks to it, against each storage backend.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "accounts.h"
#include "crypto.h"
#include "dashboard_api.h"
#include "records/course_info_reply.h"
#include "records/login_reply.h"
#include "records/report.h"
#include "report_export.h"
#include "test_server.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;
using platform::Json;

// Tests the dashboard from outside, through sockets to a server that SetUp starts for each case
// with a folder of pages, an administrator and a trainee. Dashboard requests go through Format and
// Send; SignInAdmin stores the cookie and the CSRF token that Api adds, so it has to run before
// Api. DeviceLogin and Sync play the trainee's device, whose reports the dashboard then shows.
// Time passes by moving the server's clock, in milliseconds. The fixture's tests run once per
// storage backend; the date test runs alone and starts no server.
constexpr std::int64_t kMinuteMs = 60 * 1000;

// A reply split into head and body. The status stays 0 when the connection fails or the head never
// ends, so a comparison with a real status fails instead of passing by chance.
struct Raw {
    int status = 0;
    std::string head, body;
    std::string Header(const std::string& name) const { return HeaderValue(head, name); }
    Json json() const {
        std::string error;
        auto parsed = platform::ParseJson(body, error);
        // A body that is not JSON gives an empty value, so the test fails at its expectation and
        // not on an unset optional.
        return parsed ? *parsed : Json();
    }
};

// One request written byte for byte, its reply read to the end.
Raw Send(int port, const std::string& request) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // After 20 seconds without data read gives up, so a server that stays silent fails the test
    // instead of hanging it.
    timeval timeout{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    Raw raw;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return raw;
    }
    // write may take just part of a long request, so the rest is sent in further rounds.
    for (std::size_t sent = 0; sent < request.size();) {
        ssize_t n = write(fd, request.data() + sent, request.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    std::string all;
    char buffer[65536];
    // Reads until the server closes the connection. This relies on the "Connection: close" that
    // Format writes; on a connection kept open the loop would last until the timeout.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        all.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    std::size_t end = all.find("\r\n\r\n");
    if (end == std::string::npos) return raw;
    // Keeps the CRLF of the last header line, so that it ends like the others; the body starts
    // after the blank line, four characters on.
    raw.head = all.substr(0, end + 2);
    raw.body = all.substr(end + 4);
    // In "HTTP/1.1 200 OK" the three digits start at position 9.
    if (all.size() > 12) raw.status = std::stoi(all.substr(9, 3));
    return raw;
}

// Puts the target into the request line untouched. A client library might tidy
// "/dashboard/../secret.txt" before sending it, and the path tests need it to arrive as written.
// Header lines are passed without their line ending.
std::string Format(const std::string& method, const std::string& target, const std::string& body,
                   const std::string& type, const std::vector<std::string>& headers) {
    std::string text =
        method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const auto& h : headers) text += h + "\r\n";
    // An empty POST or PUT still states its length of 0, so the server does not have to guess
    // whether a body follows.
    if (!body.empty() || method == "POST" || method == "PUT")
        text +=
            "Content-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "\r\n" + body;
}

// Builds one report as a device would send it, with the first `right` questions answered correctly
// and the others wrongly. The number of questions must not be 0, since the score divides by it.
// Kind 0 comes back in the results as the test before, kind 1 as the one after.
std::string ReportJson(int right, int questions, int kind, const std::string& createdAt) {
    Report report;
    report.QuizType = kind;
    // Percent rounded to the nearest whole in integers: 1 of 4 is 204 / 8 = 25, and 2 of 3 is 403
    // / 6 = 67.
    report.Score = (right * 200 + questions) / (2 * questions);
    report.CreatedAt = createdAt;
    for (int i = 0; i < questions; ++i) {
        Question q;
        q.text = "SGN:Numbers/" + std::to_string(i);
        q.correctAnswer = 0;
        // The third answer carries an "@" that the dashboard must drop when it shows the answer;
        // the results test expects "third".
        q.answers = {"n" + std::to_string(i), "other", "@third"};
        report.questions.push_back(q);
        // Answer 0 is the right one; a wrong reply picks 2, so "@third" is what was chosen.
        report.Answers.push_back(ReportAnswer{i, {i < right ? 0 : 2}, i < right, 0, 0, 0});
    }
    return platform::WriteJson(report);
}

// Gives each test its own folder, server and accounts, so no test sees another's sessions, reports
// or failed sign-ins. The parameter names the storage backend.
class DashboardTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        dir_ = TempDir();
        web_ = dir_ + "/web";
        fs::create_directories(web_ + "/sub");
        Write(web_ + "/index.html", "<!DOCTYPE html><title>Dashboard</title>");
        // Eight hex digits, the shortest part that counts as a content hash.
        Write(web_ + "/app.0123abcd.js", "console.log(1);");
        Write(web_ + "/style.css", "body{}");
        // Not really gzip data: the readable word lets a test tell from the body which of the two
        // files was sent.
        Write(web_ + "/style.css.gz", "packed");
        Write(web_ + "/sub/page.html", "<p>page</p>");
        Write(dir_ + "/secret.txt", "secret");
        // The link lies inside the served folder and its target outside, so the spelling of the
        // path alone gives no reason to refuse it.
        fs::create_symlink(dir_ + "/secret.txt", web_ + "/link.txt");
        Settings settings;
        settings.dashboardDir = web_;
        server_ = std::make_unique<TestServer>(GetParam(), dir_, settings);
        ASSERT_EQ(CreateAccount(server_->db(), "admin", "Office", "admin-pass", kRoleAdministrator,
                                false, 0),
                  Outcome::Ok);
        ASSERT_EQ(
            CreateAccount(server_->db(), "t1", "Trainee One", "t1-pass", kRoleTrainee, false, 0),
            Outcome::Ok);
    }
    void TearDown() override {
        // The server goes first, since it was started on this folder.
        server_.reset();
        fs::remove_all(dir_);
    }
    static void Write(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next line runs.
        std::ofstream(path, std::ios::binary) << text;
    }

    // Sends no cookie and no token of its own, which lets tests show what a stranger gets.
    Raw Call(const std::string& method, const std::string& target, const std::string& body = "",
             const std::string& type = "application/json",
             const std::vector<std::string>& headers = {}) {
        return Send(server_->port(), Format(method, target, body, type, headers));
    }
    // Returns the reply as it is, refusals included, and leaves cookie_ and csrf_ alone.
    Raw SignIn(const std::string& id, const std::string& password) {
        Json body{{"id", id}, {"password", password}};
        return Call("POST", "/dashboard/api/session", platform::DumpJson(body));
    }
    // Signs the administrator in: the cookie header and the CSRF token.
    void SignInAdmin() {
        Raw reply = SignIn("admin", "admin-pass");
        // A failed ASSERT leaves just this helper; the calling test goes on with the old cookie
        // and token.
        ASSERT_EQ(reply.status, 200) << reply.body;
        std::string cookie = reply.Header("Set-Cookie");
        // Cuts at the first semicolon, as a browser sends back the name and value without the
        // attributes.
        cookie_ = "Cookie: " + cookie.substr(0, cookie.find(';'));
        csrf_ = reply.json()["csrf"].get<std::string>();
    }
    Raw Api(const std::string& method, const std::string& route, const std::string& body = "",
            const std::string& type = "application/json") {
        std::vector<std::string> headers{cookie_};
        // Reading needs the cookie alone; the other methods also carry the session's token,
        // without which the server answers 403.
        if (method != "GET") headers.push_back("X-CSRF-Token: " + csrf_);
        return Call(method, "/dashboard/api/" + route, body, type, headers);
    }
    // Returns the device's token, or an empty string when the login was refused. The whole reply
    // goes to `out` when a test needs the error text or the demand for a new password.
    std::string DeviceLogin(const std::string& id, const std::string& password,
                            LoginReply* out = nullptr) {
        auto reply = Read<LoginReply>(server_->Post(
            "login.jsp", {{"userID", id}, {"password", password}, {"app", "Mirelune"}}));
        if (out) *out = reply;
        return reply.token.value_or("");
    }
    // Takes the text of a JSON array, so callers put the brackets and commas around what
    // ReportJson gives.
    void Sync(const std::string& token, const std::string& reports) {
        auto reply = server_->Post(
            "sync_answers.jsp",
            {{"data", reports}, {"app", "Mirelune"}, {"courseID", "-1"}, {"token", token}});
        ASSERT_EQ(reply.status, 200) << reply.body;
    }

    // cookie_ holds a complete header line, csrf_ the bare token.
    std::string dir_, web_, cookie_, csrf_;
    std::unique_ptr<TestServer> server_;
};

TEST_P(DashboardTest, SignInGivesAStrictSessionCookieAndEveryReplyTheSecurityHeaders) {
    Raw reply = SignIn("admin", "admin-pass");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json()["user"], (Json{{"id", "admin"}, {"name", "Office"}}));
    std::string cookie = reply.Header("Set-Cookie");
    for (const char* flag : {"; HttpOnly", "; SameSite=Strict", "; Path=/dashboard"})
        EXPECT_NE(cookie.find(flag), std::string::npos) << cookie;
    EXPECT_EQ(cookie.find("Secure"), std::string::npos) << "plain HTTP: " << cookie;
    // The id is the 64 characters after "kd_session=".
    std::string id = cookie.substr(std::string("kd_session=").size(), 64);
    // Only the digest of the id is stored.
    auto stored = server_->db().Exec("SELECT session_hash FROM dashboard_sessions");
    // Must come before the second sign-in below, which would add a session and make the row count
    // differ.
    ASSERT_EQ(stored.rows.size(), 1u);
    EXPECT_EQ(stored.rows[0].Text(0), Sha256Hex(id));

    SignInAdmin();
    Raw session = Api("GET", "session");
    EXPECT_EQ(session.status, 200);
    // The token can be fetched again with the cookie, so a reloaded page can go on making changes.
    EXPECT_EQ(session.json()["csrf"], csrf_);
    // Asked without a cookie, these cover a refused interface call, a page and a missing file,
    // which must all carry the headers.
    for (const char* target : {"/dashboard/api/session", "/dashboard/", "/dashboard/nothing",
                               "/dashboard/api/overview"}) {
        Raw any = Call("GET", target);
        EXPECT_EQ(any.Header("Content-Security-Policy"),
                  "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
                  "frame-ancestors 'none'; base-uri 'none'; form-action 'self'")
            << target;
        EXPECT_EQ(any.Header("X-Content-Type-Options"), "nosniff") << target;
        EXPECT_EQ(any.Header("Referrer-Policy"), "same-origin") << target;
    }
}

TEST_P(DashboardTest, RefusesWrongCredentialsTraineesMissingTokensAndEndedSessions) {
    // A wrong password and an unknown id get the same status, so it does not tell which ids exist.
    EXPECT_EQ(SignIn("admin", "wrong").status, 401);
    EXPECT_EQ(SignIn("nobody", "admin-pass").status, 401);
    Raw trainee = SignIn("t1", "t1-pass");
    // The password is right here and the role is what refuses, hence 403, and no session cookie
    // may come with it.
    EXPECT_EQ(trainee.status, 403);
    EXPECT_EQ(trainee.Header("Set-Cookie"), "");
    EXPECT_EQ(Call("GET", "/dashboard/api/overview").status, 401);

    SignInAdmin();
    const std::string create = R"({"id":"t2","name":"Two"})";
    // A change without the session's token, or with another one, is refused and does nothing.
    for (const std::vector<std::string>& headers :
         {std::vector<std::string>{cookie_},
          {cookie_, "X-CSRF-Token: " + std::string(64, 'a')},
          {cookie_, "X-CSRF-Token: "}}) {
        // The cookie is valid each time, so the missing, wrong or empty token is the sole reason
        // for the refusal.
        Raw refused = Call("POST", "/dashboard/api/trainees", create, "application/json", headers);
        EXPECT_EQ(refused.status, 403) << refused.body;
    }
    EXPECT_FALSE(FindAccount(server_->db(), "t2"));
    // The same body now succeeds, which shows that nothing in it caused the refusals above.
    EXPECT_EQ(Api("POST", "trainees", create).status, 201);

    const std::string oldCookie = cookie_, oldCsrf = csrf_;
    Raw out = Api("DELETE", "session");
    EXPECT_EQ(out.status, 204);
    // Max-Age=0 makes the browser drop the cookie. Sending the old one again below shows that the
    // session has ended on the server as well.
    EXPECT_NE(out.Header("Set-Cookie").find("Max-Age=0"), std::string::npos);
    EXPECT_EQ(Call("GET", "/dashboard/api/session", "", "", {oldCookie}).status, 401);
    EXPECT_EQ(Call("GET", "/dashboard/api/trainees", "", "", {oldCookie}).status, 401);
}

TEST_P(DashboardTest, SignInIsThrottledLikeTheDeviceLogin) {
    // The free failures of one id at one address, and the one after which it waits.
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(SignIn("admin", "wrong").status, 401) << i;
    Raw waiting = SignIn("admin", "admin-pass");
    // The password is right this time; the wait holds all the same, or a guesser could simply keep
    // trying.
    EXPECT_EQ(waiting.status, 429);
    EXPECT_NE(waiting.Header("Retry-After"), "");
    // The same counters as "login.jsp".
    LoginReply device;
    // This is the first attempt at the device's address of the interface and its password is
    // right, so the refusal can come just from the failures counted above.
    DeviceLogin("admin", "admin-pass", &device);
    EXPECT_EQ(device.token, std::nullopt);
}

TEST_P(DashboardTest, SessionsEndAfterThirtyIdleMinutesAndTwelveHoursAtMost) {
    SignInAdmin();
    server_->clock() += 29 * kMinuteMs;
    // This request restarts the idle time. The next one comes 31 minutes later and is past the
    // limit of 30.
    EXPECT_EQ(Api("GET", "session").status, 200);
    server_->clock() += 31 * kMinuteMs;
    EXPECT_EQ(Api("GET", "session").status, 401);

    SignInAdmin();
    // 35 steps of 20 minutes make 11 hours 40 minutes. No gap reaches 30 minutes, so idleness
    // cannot end the session and the last step tests the twelve-hour limit alone.
    for (int i = 0; i < 12 * 3 - 1; ++i) {
        server_->clock() += 20 * kMinuteMs;
        ASSERT_EQ(Api("GET", "session").status, 200) << i;
    }
    server_->clock() += 20 * kMinuteMs;  // twelve hours since the sign-in
    // Exactly twelve hours already counts as ended.
    EXPECT_EQ(Api("GET", "session").status, 401);
}

TEST_P(DashboardTest, ServesTheFolderOnlyWithTypesCachingAndPackedForms) {
    Raw index = Call("GET", "/dashboard/");
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.body, "<!DOCTYPE html><title>Dashboard</title>");
    EXPECT_EQ(index.Header("Content-Type"), "text/html; charset=utf-8");
    // Without the final slash a browser would resolve the page's relative links against "/"
    // instead of the folder.
    EXPECT_EQ(Call("GET", "/dashboard").Header("Location"), "/dashboard/");

    Raw script = Call("GET", "/dashboard/app.0123abcd.js");
    EXPECT_EQ(script.Header("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_NE(script.Header("Cache-Control").find("immutable"), std::string::npos);

    Raw css = Call("GET", "/dashboard/style.css");
    EXPECT_EQ(css.body, "body{}");
    EXPECT_EQ(css.Header("Cache-Control"), "no-cache");
    EXPECT_NE(css.Header("Last-Modified"), "");
    // Both codings are offered but just the .gz file exists, so "br" is passed over. The type
    // stays that of the style sheet, not of the packed file.
    Raw packed = Call("GET", "/dashboard/style.css", "", "", {"Accept-Encoding: gzip, br"});
    EXPECT_EQ(packed.body, "packed");
    EXPECT_EQ(packed.Header("Content-Encoding"), "gzip");
    EXPECT_EQ(packed.Header("Content-Type"), "text/css; charset=utf-8");
    // The tag goes back exactly as received, quotes included, because the server compares the
    // whole header value.
    Raw again =
        Call("GET", "/dashboard/style.css", "", "", {"If-None-Match: " + css.Header("ETag")});
    EXPECT_EQ(again.status, 304);
    EXPECT_EQ(again.body, "");

    // Out of the folder, hidden, a listing or a link out: not found, however it is spelled.
    for (const char* target :
         {"/dashboard/../secret.txt", "/dashboard/%2e%2e/secret.txt",
          "/dashboard/sub/..%2f..%2fsecret.txt", "/dashboard/sub/../../secret.txt",
          "/dashboard/..%5csecret.txt", "/dashboard//etc/passwd", "/dashboard/%2fetc/passwd",
          "/dashboard/link.txt", "/dashboard/sub/", "/dashboard/sub", "/dashboard/style.css.gz/",
          "/dashboard/.hidden", "/dashboard/sub/%00page.html"}) {
        Raw refused = Call("GET", target);
        // Which of the two statuses a path gets is left open; the file's text must not appear in
        // either.
        EXPECT_EQ(refused.status == 404 || refused.status == 400, true)
            << target << " " << refused.status;
        EXPECT_EQ(refused.body.find("secret"), std::string::npos) << target;
    }
    // A slash by itself is no reason to refuse: files in subfolders are served.
    EXPECT_EQ(Call("GET", "/dashboard/sub/page.html").body, "<p>page</p>");
    EXPECT_EQ(Call("POST", "/dashboard/style.css", "x").status, 405);
}

TEST_P(DashboardTest, ImportRefusesFormulaCellsAndBadIdsAndStoresNothing) {
    SignInAdmin();
    Raw refused = Api("POST", "trainees/import",
                      "id,name\r\nnew1,New One\r\n=cmd|' /C calc'!A0,Two\r\nnew3,@SUM(A1)\r\n"
                      "t1,Taken\r\nbad\x01id,Three\r\n\"new1\",Again\r\n-5,Minus\r\n",
                      "text/csv");
    ASSERT_EQ(refused.status, 400) << refused.body;
    std::vector<int> lines;
    // Copied into a variable because json() returns a temporary, which would be gone while the
    // loop still read from it.
    const Json errors = refused.json()["errors"];
    for (const auto& e : errors) lines.push_back(e["line"].get<int>());
    EXPECT_EQ(lines, (std::vector<int>{3, 4, 6, 7, 8})) << refused.body;
    EXPECT_FALSE(FindAccount(server_->db(), "new1"));

    Raw existing = Api("POST", "trainees/import", "new1,New\nT1,Taken\n", "text/csv");
    EXPECT_EQ(existing.status, 400);
    EXPECT_EQ(existing.json()["errors"][0]["line"], 2) << existing.body;
    EXPECT_FALSE(FindAccount(server_->db(), "new1"));

    Raw created = Api("POST", "trainees/import", "new1,\"One, New\"\nnew2,Two\n", "text/csv");
    ASSERT_EQ(created.status, 201) << created.body;
    auto list = created.json()["created"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["name"], "One, New");
    LoginReply login;
    // The import's reply hands over the new password; it works on the device but has to be
    // changed.
    EXPECT_NE(DeviceLogin("new2", list[1]["password"].get<std::string>(), &login), "");
    EXPECT_TRUE(login.needChangePass);
}

TEST_P(DashboardTest, ACourseCreatedAndEnrolledInShowsAtTheTraineesNextCourseRequest) {
    SignInAdmin();
    // The token is older than the courses and is kept throughout, so the changes must reach a
    // device that does not log in again.
    std::string token = DeviceLogin("t1", "t1-pass");
    Raw first =
        Api("POST", "courses", R"({"title":"First","lessons":["Numbers"],"tests":["pretest"]})");
    ASSERT_EQ(first.status, 201) << first.body;
    Raw second = Api("POST", "courses", R"({"title":"Second","description":"d"})");
    std::int64_t a = first.json()["id"], b = second.json()["id"];
    // "T1" in capitals enrols t1.
    EXPECT_EQ(Api("POST", "courses/" + std::to_string(a) + "/enrol", R"({"ids":["T1"]})").status,
              200);
    auto course = Read<CourseInfoReply>(server_->Post("my_course.jsp", {{"token", token}}));
    ASSERT_TRUE(course.courseInfo);
    EXPECT_EQ(course.courseInfo->title, "First");
    // The reply is cached for the token; the next change must still show at once.
    EXPECT_EQ(Api("POST", "courses/" + std::to_string(b) + "/enrol", R"({"ids":["t1"]})").status,
              200);
    course = Read<CourseInfoReply>(server_->Post("my_course.jsp", {{"token", token}}));
    ASSERT_TRUE(course.courseInfo);
    EXPECT_EQ(course.courseInfo->title, "Second");
    EXPECT_EQ(
        Api("POST", "courses/" + std::to_string(b) + "/enrol", R"({"ids":["nobody"]})").status,
        404);

    Raw courses = Api("GET", "courses");
    ASSERT_EQ(courses.json()["courses"].size(), 2u);
    EXPECT_EQ(courses.json()["courses"][1]["trainees"], 1);
    // No catalogue is set on this server, so the category comes from the lessons of the first
    // course.
    EXPECT_EQ(courses.json()["categories"], Json::array({"Numbers"}));
    // With the catalogue, its categories are offered, in its order; a session holds on
    // another server on the same database.
    Write(dir_ + "/VideosLocations.json",
          R"({"videos":[{"englishCategory":"Colours"},{"englishCategory":"Numbers"},)"
          R"({"englishCategory":"Colours"}]})");
    Settings withCatalogue;
    withCatalogue.catalogueFile = dir_ + "/VideosLocations.json";
    {
        TestServer other(*server_, withCatalogue);
        // Uses Send directly, since Call goes to the fixture's own server. The cookie was issued
        // by that one, so the session has to be found in the shared database.
        Raw listed = Send(other.port(), Format("GET", "/dashboard/api/courses", "", "", {cookie_}));
        EXPECT_EQ(listed.json()["categories"], Json::array({"Colours", "Numbers"})) << listed.body;
    }
    EXPECT_EQ(Api("PUT", "default-course", "{\"id\":" + std::to_string(a) + "}").status, 200);
    EXPECT_EQ(Api("GET", "courses").json()["courses"][0]["isDefault"], true);
    EXPECT_EQ(Api("POST", "courses/" + std::to_string(b) + "/remove", R"({"ids":["t1"]})").status,
              200);
    // Removed from the second course, t1 is in none: enrolling there had taken it out of the
    // first.
    EXPECT_EQ(Api("GET", "unenrolled").json()["trainees"][0]["id"], "t1");
    EXPECT_EQ(Api("PUT", "courses/" + std::to_string(a), R"({"title":"Renamed"})").status, 200);
    EXPECT_EQ(Api("PUT", "courses/999", R"({"title":"None"})").status, 404);
}

TEST_P(DashboardTest, ADisabledTraineeCannotLogInAndKeepsItsReports) {
    SignInAdmin();
    std::string token = DeviceLogin("t1", "t1-pass");
    // Stored while the token is still good, so that there is a report to keep.
    Sync(token, "[" + ReportJson(3, 4, 0, "1799000000000") + "]");
    EXPECT_EQ(Api("POST", "trainees/t1/disable").status, 200);
    LoginReply login;
    EXPECT_EQ(DeviceLogin("t1", "t1-pass", &login), "");
    EXPECT_EQ(login.error, "This account has been disabled");
    auto course = Read<CourseInfoReply>(server_->Post("my_course.jsp", {{"token", token}}));
    // The token was issued before the account was disabled and must stop working too, not just new
    // logins.
    EXPECT_EQ(course.Error, "Invalid or expired token");
    Raw trainee = Api("GET", "trainees/t1");
    EXPECT_EQ(trainee.json()["disabled"], true);
    EXPECT_EQ(trainee.json()["reports"].size(), 1u);
    EXPECT_EQ(Api("POST", "trainees/t1/enable").status, 200);
    EXPECT_NE(DeviceLogin("t1", "t1-pass"), "");
}

TEST_P(DashboardTest, AResetPasswordMustBeChangedAndExpires) {
    SignInAdmin();
    Raw reset = Api("POST", "trainees/t1/reset-password");
    ASSERT_EQ(reset.status, 200);
    std::string password = reset.json()["password"];
    // The old password ends with the reset, before the new one has been used.
    EXPECT_EQ(DeviceLogin("t1", "t1-pass"), "");
    LoginReply login;
    EXPECT_NE(DeviceLogin("t1", password, &login), "");
    EXPECT_TRUE(login.needChangePass);
    // 25 hours, which is also beyond the twelve hours of the administrator's session; hence the
    // second sign-in before the last call.
    server_->clock() += 25 * 60 * kMinuteMs;
    DeviceLogin("t1", password, &login);
    EXPECT_EQ(login.error, "The reset password has expired; ask for a new reset");
    SignInAdmin();
    EXPECT_EQ(Api("POST", "trainees/nobody/reset-password").status, 404);
}

TEST_P(DashboardTest, ResultsShowTheDevicesFiguresAndTheExportEqualsTheCommand) {
    ASSERT_EQ(CreateAccount(server_->db(), "t2", "Trainee Two", "t2-pass", kRoleTrainee, false, 0),
              Outcome::Ok);
    std::string one = DeviceLogin("t1", "t1-pass"), two = DeviceLogin("t2", "t2-pass");
    // t1 scores 25 before and 100 after, a gain of 75. t2 has just a first test, with 75, and so
    // no gain yet.
    Sync(one, "[" + ReportJson(1, 4, 0, "1799000000000") + "," +
                  ReportJson(4, 4, 1, "1799000100000") + "]");
    Sync(two, "[" + ReportJson(3, 4, 0, "1799000200000") + "]");
    SignInAdmin();

    Raw page = Api("GET", "trainees?sort=gain&dir=desc&pageSize=1");
    ASSERT_EQ(page.status, 200) << page.body;
    // The total counts all matches, though the page holds one row.
    EXPECT_EQ(page.json()["total"], 2);
    ASSERT_EQ(page.json()["rows"].size(), 1u);
    auto row = page.json()["rows"][0];
    EXPECT_EQ(row["id"], "t1");
    EXPECT_EQ(row["pre"], 25);
    EXPECT_EQ(row["post"], 100);
    EXPECT_EQ(row["gain"], 75);
    EXPECT_EQ(row["lastActivity"], 1799000100000);
    Raw second = Api("GET", "trainees?sort=gain&dir=desc&pageSize=1&page=2");
    EXPECT_EQ(second.json()["rows"][0]["id"], "t2");
    // A trainee without a gain is null, not 0, and comes last even in descending order.
    EXPECT_EQ(second.json()["rows"][0]["gain"], nullptr);
    // Matches the name "Trainee Two" whatever its case.
    EXPECT_EQ(Api("GET", "trainees?q=two").json()["total"], 1);
    // "%25" arrives as "%". It is searched for as a plain character; taken as a database wildcard
    // it would match everybody.
    EXPECT_EQ(Api("GET", "trainees?q=%25").json()["total"], 0);
    EXPECT_EQ(Api("GET", "trainees?sort=password").status, 400);

    Raw trainee = Api("GET", "trainees/t1");
    ASSERT_EQ(trainee.json()["reports"].size(), 2u);
    // Reports are listed newest first, so the test with kind 1 comes before the one with kind 0.
    auto newest = trainee.json()["reports"][0];
    EXPECT_EQ(newest["kind"], 1);
    EXPECT_EQ(newest["grade"], "Excellent");
    auto oldest = trainee.json()["reports"][1];
    EXPECT_EQ(oldest["score"], 25);
    EXPECT_EQ(oldest["correct"], 1);
    EXPECT_EQ(oldest["total"], 4);
    EXPECT_EQ(oldest["grade"], "Fail");
    Raw report =
        Api("GET", "trainees/t1/reports/" + std::to_string(oldest["id"].get<std::int64_t>()));
    ASSERT_EQ(report.status, 200);
    auto answers = report.json()["answers"];
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0], (Json{{"sign", "Numbers/0"},
                                {"signName", "n0"},
                                {"asked", "n0"},
                                {"chosen", "n0"},
                                {"right", "n0"},
                                {"correct", true}}));
    // Question 1 is the first one t1 got wrong.
    EXPECT_EQ(answers[1]["chosen"], "third");
    EXPECT_EQ(answers[1]["correct"], false);
    // The report exists but belongs to t1; under another trainee's address it must not be found.
    EXPECT_EQ(Api("GET", "trainees/t2/reports/" + std::to_string(oldest["id"].get<std::int64_t>()))
                  .status,
              404);

    Raw overview = Api("GET", "overview");
    EXPECT_EQ(overview.json()["trainees"], 2);
    EXPECT_EQ(overview.json()["tests"], 3);
    EXPECT_EQ(overview.json()["pre"]["count"], 2);
    // The averages are (25 + 75) / 2 = 50 before and 100 after. The gain of 50 is the difference
    // between them, not the average of the trainees' own gains, which would be 75.
    EXPECT_EQ(overview.json()["pre"]["average"], 50.0);
    EXPECT_EQ(overview.json()["gain"], 50.0);
    EXPECT_EQ(overview.json()["series"].size(), 1u);
    Raw signs = Api("GET", "signs");
    EXPECT_EQ(signs.json()["gain"][0]["gained"], 1);
    // The last of the four questions, which both missed in the first test: t1 had 1 right and t2
    // had 3.
    Raw missing = Api("GET", "signs/Numbers/3/trainees");
    ASSERT_EQ(missing.status, 200) << missing.body;
    EXPECT_EQ(missing.json()["trainees"].size(), 2u);

    // A report stored after the figures were counted shows at the next request.
    const Json before = signs.json()["gain"];
    Sync(two, "[" + ReportJson(4, 4, 1, "1799000300000") + "]");
    EXPECT_EQ(Api("GET", "trainees/t2").json()["reports"].size(), 2u);
    // t2 now has 100 after 75.
    EXPECT_EQ(Api("GET", "trainees?q=t2").json()["rows"][0]["gain"], 25);
    const Json after = Api("GET", "signs").json()["gain"];
    EXPECT_NE(after, before);
    EXPECT_EQ(Api("GET", "overview").json()["tests"], 4);

    for (const std::string format : {"csv", "json"}) {
        Raw exported = Api("GET", "export?format=" + format);
        ASSERT_EQ(exported.status, 200);
        EXPECT_NE(exported.Header("Content-Disposition").find("attachment"), std::string::npos);
        std::ostringstream expected, err;
        std::string error;
        // Two empty dates set no limits, the same as an export address without "from" and "to".
        auto range = ParseDateRange("", "", error);
        ExportAnswers(server_->db(), *range,
                      format == "csv" ? ExportFormat::Csv : ExportFormat::Json, expected, err);
        // Compared byte for byte, so the download and the command cannot drift apart in columns,
        // order or quoting.
        EXPECT_EQ(exported.body, expected.str()) << format;
    }
    // No answers lie that late, yet the header row is still sent; CSV is the format when none is
    // named.
    EXPECT_EQ(Api("GET", "export?from=2099-01-01").body.substr(0, 6), "traine");
    EXPECT_EQ(Api("GET", "export?from=nonsense").status, 400);
}

// The office's dates are its own time zone's: a day in Dubai (UTC+4) starts at 20:00 UTC
// the day before. No server runs meanwhile, since the zone is the process's.
TEST(DashboardDates, AreDaysOfTheOfficesTimeZone) {
    const char* old = std::getenv("TZ");
    // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    std::string saved = old ? old : "";
    setenv("TZ", "Asia/Dubai", 1);
    tzset();
    std::string error;
    auto range = dashboard::OfficeRange("2027-01-02", "2027-01-03", error);
    const std::int64_t dayStartUtc = 1798848000000;  // 2027-01-02T00:00:00Z
    ASSERT_TRUE(range) << error;
    EXPECT_EQ(range->fromMs, dayStartUtc - 4 * 60 * kMinuteMs);
    // The range runs to the start of 4 January in Dubai, so that the whole last day is included:
    // two days after its start.
    EXPECT_EQ(range->toMs, dayStartUtc + 2 * 24 * 60 * kMinuteMs - 4 * 60 * kMinuteMs);
    // Midnight in Dubai belongs to the new day, and one millisecond earlier to the day before.
    EXPECT_EQ(dashboard::OfficeDay(dayStartUtc - 4 * 60 * kMinuteMs), "2027-01-02");
    EXPECT_EQ(dashboard::OfficeDay(dayStartUtc - 4 * 60 * kMinuteMs - 1), "2027-01-01");
    // Dates in the wrong order are refused, and so is a day that the calendar does not have.
    EXPECT_FALSE(dashboard::OfficeRange("2027-01-03", "2027-01-02", error));
    EXPECT_FALSE(dashboard::OfficeRange("2027-02-30", "", error));
    // An unset TZ is unset again rather than made empty, since an empty value means UTC and not
    // the machine's own zone.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// An export larger than one piece of the file it is sent from arrives whole, and the
// connection goes on with the next request.
TEST_P(DashboardTest, ALargeExportArrivesWholeOnAKeptAliveConnection) {
    std::string token = DeviceLogin("t1", "t1-pass");
    std::string reports = "[";
    // 120 reports of 20 questions make 2400 answers. Their times differ by one millisecond, so no
    // two reports share a creation time.
    for (int r = 0; r < 120; ++r)
        reports +=
            (r ? "," : "") + ReportJson(r % 20, 20, r % 2, std::to_string(1799000000000 + r));
    Sync(token, reports + "]");
    SignInAdmin();
    std::ostringstream expected, err;
    std::string error;
    ExportAnswers(server_->db(), *ParseDateRange("", "", error), ExportFormat::Csv, expected, err);
    // Guards the test itself: if the export shrank below 96 KiB, the comparisons below could pass
    // without more than one piece being sent.
    ASSERT_GT(expected.str().size(), 64u * 1024 * 3 / 2);

    httplib::Client client("127.0.0.1", server_->port());
    client.set_keep_alive(true);
    // The library writes the header's name itself, so the "Cookie: " in front is cut off.
    httplib::Headers headers{{"Cookie", cookie_.substr(std::string("Cookie: ").size())}};
    // Repeated on the same client: if the first body's length were stated wrongly, the second
    // reply would begin in the wrong place.
    for (int i = 0; i < 2; ++i) {
        auto exported = client.Get("/dashboard/api/export?format=csv", headers);
        ASSERT_TRUE(exported);
        EXPECT_EQ(exported->status, 200);
        EXPECT_EQ(exported->body, expected.str());
    }
    auto session = client.Get("/dashboard/api/session", headers);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->status, 200);
}

// Names each run after its backend, so a failure shows which storage it concerns; the test library
// accepts just letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Storage, DashboardTest, ::testing::ValuesIn(Backends()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kelvora::test
