// The training-server client against a scripted server on loopback: what each exchange
// sends, field by field, and what every kind of reply leaves behind.
#include "accounts/app_controller_network.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "accounts/applicants_cache.h"
#include "accounts/server_reply.h"
#include "lib/utils/base64.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/temp_folder_test.h"
#include "platform/test_http_server.h"

using platform::test_support::FormFields;
using platform::test_support::ScriptedReply;

namespace {

// Drives the real AppControllerNetwork over loopback HTTP and checks the fields that reach the
// server, then the token, cache file, registry and course lists left behind. A test scripts a
// reply for a path, starts an exchange, and steps the engine by hand until the request is over,
// since coroutines advance only with frames while the server answers in real time. The message,
// hide and sync callbacks are static and are pointed at counters in the fixture, so they must be
// detached before it is destroyed. The last two tests need neither server nor engine: they check
// the course category rule and the masking of logged replies.
constexpr const char* kTwoTrainees =
    R"({"Users":[{"userID":"t1","name":"Trainee One","password":"AqPz2RN1MN0tSwHuraJMwQ=="},)"
    R"({"userID":"t2","name":"Trainee Two","password":"kAFQmDzST7DWlj99KOF/cg=="}],"Error":null})";

// Has no behaviour of its own: it gives the login test a component other than the client on which
// to start a coroutine.
struct Host : platform::Behaviour {};

class NetworkTest : public ::testing::Test {
  protected:
    // The data path must be set before Files::Init, and both come before the preferences are
    // reloaded, so that the test works in its own temporary folder. Emptying the offline accounts
    // leaves the cached applicants as the registry's only source.
    void SetUp() override {
        ASSERT_TRUE(server.listening());
        platform::Files::SetDataPath(folder.path());
        ASSERT_TRUE(platform::Files::Init());
        platform::Prefs::Reload();
        platform::Prefs::DeleteAll();
        Users::SetOfflineAccounts({});
        network = platform::SceneObject::Create("network")->AddComponent<AppControllerNetwork>();
        network->setServerURL(base());
        // These callbacks are static and capture this fixture, so they would dangle after the test
        // if TearDown did not clear them.
        AppControllerNetwork::showMessage = [this](const std::string& text, platform::Color) {
            shown.push_back(text);
        };
        AppControllerNetwork::hideMessage = [this] { ++hidden; };
        AppControllerNetwork::syncReport = [this] { ++syncs; };
    }
    // Requests are aborted before the server stops, so none is left waiting on it. The HTTP
    // defaults are process-wide; restoring them keeps the short timeout of one test out of the
    // next.
    void TearDown() override {
        platform::Http::AbortAll();
        server.Stop();
        platform::Http::defaults() = {};
        AppControllerNetwork::showMessage = nullptr;
        AppControllerNetwork::hideMessage = nullptr;
        AppControllerNetwork::syncReport = nullptr;
    }

    // Ends with a slash because the client appends the endpoint name: the base plus
    // "get_users.jsp" must give the scripted path "/Kelvora/get_users.jsp".
    std::string base() const { return server.base() + "/Kelvora/"; }

    // Runs frames until `done` holds, with a frame cap so that a hang fails.
    template <class Predicate>
    bool RunUntil(Predicate done, int frames = 3000) {
        // Each pass advances engine time by 1/60 s but sleeps 2 ms of real time for the server's
        // sake. The default 3000 frames are thus 50 s for the engine and at least 6 s on the
        // clock.
        for (int frame = 0; frame < frames && !done(); ++frame) {
            engine.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more after the loop, so a condition met by the very last frame still counts
        // as success.
        return done();
    }
    // Returns true at once when no request is active, so the exchange must already have been
    // started when this is called.
    bool Settle() {
        return RunUntil([] { return platform::Http::activeRequests() == 0; });
    }
    // Goes through GetApplicants, so it may read the cache file. No cache at all and an empty list
    // both give an empty result; tests that care about the difference check the pointer itself.
    std::vector<std::string> CachedIds() {
        std::vector<std::string> ids;
        if (auto* list = network->GetApplicants())
            for (auto& user : *list) ids.push_back(user->id);
        return ids;
    }
    void Download() {
        network->StartCoroutine(network->DownloadApplicants());
        ASSERT_TRUE(Settle());
        // The request can be over before the coroutine waiting on it has handled the reply; one
        // more frame gives it its turn.
        engine.Step(1.0 / 60);
    }

    // Members are destroyed in reverse order: the server goes first, then the engine, and the
    // folder last, so the data files outlive the engine that may use them.
    platform::test_support::TempFolder folder;
    platform::Engine engine;
    platform::test_support::TestHttpServer server;
    // Points at a component created on a scene object; the fixture does not delete it.
    AppControllerNetwork* network = nullptr;
    std::vector<std::string> shown;
    int hidden = 0;
    int syncs = 0;
};

TEST_F(NetworkTest, DownloadSendsTheAppAndTheTokenAndRebuildsTheRegistry) {
    server.Script("/Kelvora/get_users.jsp", {ScriptedReply::Json(kTwoTrainees)});
    EXPECT_EQ(network->GetApplicants(), nullptr) << "no cache file yet";
    EXPECT_TRUE(platform::Files::DirectoryExists("upload"));
    EXPECT_TRUE(platform::Files::DirectoryExists("progress"));
    // Reading the registry before the download makes it exist in its empty form, so the later
    // count of two shows that it was rebuilt and not merely built for the first time.
    Users::UserList& before = Users::All();
    EXPECT_TRUE(before.empty());

    network->token = "admin-token";
    Download();
    auto requests = server.RequestsTo("/Kelvora/get_users.jsp");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].Form(), (FormFields{{"app", "Mirelune"}, {"token", "admin-token"}}));
    // The file must hold the Base64 of the reply text byte for byte, not a text written anew from
    // the parsed record.
    EXPECT_EQ(folder.Read("applicants.json"), VelkStandardExt::UTILES::Encode(kTwoTrainees));
    EXPECT_EQ(CachedIds(), (std::vector<std::string>{"t1", "t2"}));
    ASSERT_EQ(Users::All().size(), 2u);
    EXPECT_EQ(Users::All()[1]->name, "Trainee Two");

    // Without a token the field is left out altogether; it is not sent with an empty value.
    // Requests add up on the server, so this second one has index 1.
    network->token.clear();
    Download();
    EXPECT_EQ(server.RequestsTo("/Kelvora/get_users.jsp")[1].Form(),
              (FormFields{{"app", "Mirelune"}}));
}

// The cache is what lets trainees in offline, so a failed download must leave the earlier list in
// place, whatever the kind of failure.
TEST_F(NetworkTest, OnlyATraineeListReplacesTheCache) {
    folder.Write("applicants.json",
                 VelkStandardExt::UTILES::Encode(
                     R"({"Users":[{"userID":"old","name":"Old","password":"x"}]})"));
    struct Case {
        const char* what;
        ScriptedReply reply;
    };
    // The cases range from well-formed JSON carrying an error to a connection closed without a
    // reply. The last body is 16 * 1024 * 1024 + 1 = 16777217 spaces, one byte over 16 MiB.
    const Case cases[] = {
        {"error reply", ScriptedReply::Json(R"({"Users":null,"Error":"Must be an admin"})")},
        {"HTTP 403", ScriptedReply::Status(403, R"({"Users":null,"Error":"forbidden"})")},
        {"HTTP 500", ScriptedReply::Status(500, "<html>oops</html>")},
        {"not JSON", ScriptedReply::Json("{\"Users\":[{\"userID\":")},
        {"wrong shape", ScriptedReply::Json(R"({"Users":"everyone"})")},
        {"connection closed", ScriptedReply::Close()},
        {"too large", ScriptedReply::Json(std::string(16 * 1024 * 1024 + 1, ' '))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.Script("/Kelvora/get_users.jsp", {c.reply});
        platform::LogCapture log;
        Download();
        EXPECT_EQ(CachedIds(), std::vector<std::string>{"old"});
        EXPECT_FALSE(log.lines.empty());
    }
    // Here the connection itself is refused, so there is no reply of any kind to judge.
    network->setServerURL("http://127.0.0.1:" +
                          std::to_string(platform::test_support::TestHttpServer::RefusedPort()) +
                          "/Kelvora/");
    Download();
    EXPECT_EQ(CachedIds(), std::vector<std::string>{"old"});
}

TEST_F(NetworkTest, ReadingTheCacheSkipsUploadedApplicantsAndMarksProgress) {
    // The id "../progress/busy" is chosen with care: joined to the upload folder it would reach
    // the existing file progress/busy.json, and the applicant would be wrongly left out as
    // uploaded. Ids that cannot name a marker stay in the list, with no progress mark. The last
    // record has no userID and gets an empty id.
    const std::string reply =
        R"({"Users":[{"userID":"up","name":"U","password":"h1"},{"userID":"busy","name":"B","password":"h2"},)"
        R"({"userID":"plain","name":"P","password":"h3"},{"userID":"../progress/busy","name":"X","password":"h4"},)"
        R"({"userID":"..","name":"Y","password":"h5"},{"name":"nameless id"}]})";
    // A byte-order mark before the file's text is skipped.
    folder.Write("applicants.json", "\xEF\xBB\xBF" + VelkStandardExt::UTILES::Encode(reply));
    folder.Write("upload/up.json", "{}");
    folder.Write("progress/busy.json", "{}");
    platform::LogCapture log;
    Users::UserList* list = network->GetApplicants();
    ASSERT_NE(list, nullptr);
    std::vector<std::pair<std::string, bool>> seen;
    // The cast holds because the cache yields Applicant records only; inProgress is not a member
    // of the base User.
    for (auto& user : *list)
        seen.emplace_back(user->id, static_cast<Users::Applicant&>(*user).inProgress);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"busy", true},
                                                               {"plain", false},
                                                               {"../progress/busy", false},
                                                               {"..", false},
                                                               {"", false}}));
    // "up" was dropped, so index 0 is now "busy" with its own hash "h2": skipping a record must
    // not shift the fields of those after it.
    EXPECT_EQ((*list)[0]->password, "h2");
    EXPECT_EQ(network->GetApplicants(), list) << "the same list until a download clears it";
    EXPECT_TRUE(log.Contains("cannot name a marker file"));
}

TEST_F(NetworkTest, UnreadableCacheGivesAnEmptyList) {
    // Each text fails one stage later than the one before: the Base64 decoding, the JSON parsing,
    // then the check that there is a Users list.
    for (const char* text : {"not base64 at all!", "bm90IEpTT04=" /* "not JSON" */,
                             "eyJFcnJvciI6Im5vIn0=" /* {"Error":"no"} */}) {
        SCOPED_TRACE(text);
        folder.Write("applicants.json", text);
        // GetApplicants keeps returning the list it holds; without this reset the second and third
        // texts would never be read.
        network->registeredApplicants.reset();
        platform::LogCapture log;
        Users::UserList* list = network->GetApplicants();
        // Not null, because the file exists: null is kept for the case where there is no cache
        // file.
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->empty());
        EXPECT_TRUE(log.Contains("applicants cache"));
    }
}

TEST_F(NetworkTest, SynchWaitsForAnAddressOnceASecondThenDownloads) {
    server.Script("/Kelvora/get_users.jsp", {ScriptedReply::Json(kTwoTrainees)});
    network->setServerURL("");
    network->SynchApplicants();
    // Four messages in 2.5 s: one from the first call, then three from the second at 0, 1 and 2 s.
    // Were the first loop still running there would be six.
    network->SynchApplicants();  // stops the first: each shows at once, then one a second
    for (int frame = 0; frame < 150; ++frame) engine.Step(1.0 / 60);  // 2.5 s
    EXPECT_EQ(shown, (std::vector<std::string>(4, "Please specify server url under admin panel")));
    EXPECT_EQ(hidden, 0);
    EXPECT_TRUE(server.requests().empty());

    // The waiting loop picks up the new address by itself, with no further SynchApplicants call,
    // and hides the message once before it downloads.
    network->setServerURL(base());
    ASSERT_TRUE(RunUntil([&] { return CachedIds().size() == 2; }));
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(shown.size(), 4u);
}

TEST_F(NetworkTest, GetTokenLogsInWithTheRememberedCredentials) {
    using Outcome = AppControllerNetwork::TokenOutcome;
    auto* host = platform::SceneObject::Create("host")->AddComponent<Host>();
    auto getToken = [&](Outcome* got, bool* end) {
        // The client and the two result pointers are passed as parameters, not captured. A
        // coroutine's parameters are copied into its frame, while the captures belong to a
        // temporary lambda that is gone when the coroutine resumes. The pointed-to variables must
        // live until end is set.
        host->StartCoroutine(
            [](AppControllerNetwork* n, Outcome* got, bool* end) -> platform::Task {
                co_await n->GetToken(got);
                *end = true;
            }(network, got, end));
    };
    struct Case {
        const char* what;
        ScriptedReply reply;
        Outcome outcome;
    };
    // An answer that brings no usable token counts as Refused, even an HTTP 500 or a page of HTML;
    // Unreachable is the outcome when no answer comes in time.
    const Case cases[] = {
        {"accepted", ScriptedReply::Json(R"({"token":"fresh-token","error":null,"role":0})"),
         Outcome::Obtained},
        {"refused", ScriptedReply::Json(R"({"token":null,"error":"wrong password"})"),
         Outcome::Refused},
        {"accepted without a token", ScriptedReply::Json(R"({"token":"","error":null})"),
         Outcome::Refused},
        {"HTTP 500", ScriptedReply::Status(500), Outcome::Refused},
        {"not JSON", ScriptedReply::Text("<html>"), Outcome::Refused},
        {"never finishes", ScriptedReply::Hang(), Outcome::Unreachable},
    };
    // Ends the "never finishes" case after half a second, well within the real time RunUntil
    // allows.
    platform::Http::defaults().timeoutSeconds = 0.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.Script("/Kelvora/login.jsp", {c.reply});
        server.ClearRequests();
        network->_username = "t1";
        network->_password = "secret pw&1";
        // The stale token lets the failing cases show that a failed login removes the old token
        // instead of leaving it in use.
        network->SetToken("stale-token", "t1");
        syncs = 0;
        // NoCredentials is expected by none of the cases, so an outcome that was never written
        // fails the comparison.
        Outcome outcome = Outcome::NoCredentials;
        bool finished = false;
        platform::LogCapture log;
        getToken(&outcome, &finished);
        ASSERT_TRUE(RunUntil([&] { return finished; }));
        const bool obtained = c.outcome == Outcome::Obtained;
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(network->token, obtained ? "fresh-token" : "");
        EXPECT_EQ(network->HasTokenFor("T1"), obtained) << "ids compare by their case folding";
        EXPECT_FALSE(network->HasTokenFor("t2"));
        EXPECT_EQ(syncs, obtained ? 1 : 0);
        auto requests = server.RequestsTo("/Kelvora/login.jsp");
        ASSERT_EQ(requests.size(), 1u);
        // The password holds a space and an ampersand, which would be damaged or split into
        // another field if the form were not encoded.
        EXPECT_EQ(requests[0].Form(),
                  (FormFields{{"userID", "t1"}, {"password", "secret pw&1"}, {"app", "Mirelune"}}));
        for (auto& line : log.lines) {
            EXPECT_EQ(line.text.find("secret pw"), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find("fresh-token"), std::string::npos) << line.text;
        }
    }

    // A session that ends while the login is under way gets no token after it.
    server.Script("/Kelvora/login.jsp",
                  {ScriptedReply::Json(R"({"token":"fresh-token","error":null})").After(300)});
    network->_username = "t1";
    network->_password = "secret pw&1";
    network->ClearToken();
    syncs = 0;
    Outcome outcome = Outcome::Obtained;
    bool finished = false;
    getToken(&outcome, &finished);
    // One frame lets the login get under way; Reset then ends the session while the delayed reply
    // is still to come. The late token must be dropped, and no sync may be reported for it.
    engine.Step(1.0 / 60);
    network->Reset();
    ASSERT_TRUE(RunUntil([&] { return finished; }));
    EXPECT_EQ(outcome, Outcome::NoCredentials);
    EXPECT_EQ(network->token, "");
    EXPECT_EQ(syncs, 0);

    server.ClearRequests();
    network->_username = "t1";
    network->_password.clear();
    outcome = Outcome::Obtained;
    finished = false;
    getToken(&outcome, &finished);
    // No frame has been stepped since getToken, so the coroutine must have run to its end within
    // StartCoroutine, without waiting on anything.
    EXPECT_TRUE(finished) << "nothing to wait for without credentials";
    EXPECT_EQ(outcome, Outcome::NoCredentials);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(NetworkTest, CourseFetchKeepsTheCourseOrEmptiesTheCategories) {
    struct Case {
        const char* what;
        ScriptedReply reply;
        int courseID;
        bool tokenKept;
        bool coursesKept;
    };
    // An absent courseInfo with an empty Error is a success without a course, so the categories
    // stay. An error or a malformed reply empties them but keeps the token; HTTP 403 drops the
    // token as well.
    const Case cases[] = {
        {"course", ScriptedReply::Json(R"({"courseInfo":{"courseID":7,"title":"T"},"Error":null})"),
         7, true, true},
        {"no courseInfo", ScriptedReply::Json(R"({"Error":""})"), -1, true, true},
        {"error reply", ScriptedReply::Json(R"({"courseInfo":null,"Error":"not enrolled"})"), -1,
         true, false},
        {"wrong shape", ScriptedReply::Json(R"({"courseInfo":{"courseID":"seven"}})"), -1, true,
         false},
        {"HTTP 403", ScriptedReply::Status(403), -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.Script("/Kelvora/my_course.jsp", {c.reply});
        server.ClearRequests();
        network->coursesID = -1;
        network->token = "trainee-token";
        // Fills the categories first, so that a failure has something to empty.
        network->SetAllCouses();
        network->GetCourses();
        ASSERT_TRUE(Settle());
        engine.Step(1.0 / 60);
        EXPECT_EQ(network->coursesID, c.courseID);
        EXPECT_EQ(network->token.empty(), !c.tokenKept);
        EXPECT_EQ(network->courcesIds.empty(), !c.coursesKept);
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0].Form(), (FormFields{{"token", "trainee-token"}}));
    }
    server.ClearRequests();
    network->token.clear();
    network->GetCourses();
    EXPECT_TRUE(server.requests().empty());
    // The server may not yet have seen a request just sent, so the client's own count is checked
    // too: without a token none is even started.
    EXPECT_EQ(platform::Http::activeRequests(), 0u);
}

TEST_F(NetworkTest, FinishedApplicantIsOnePercentEncodedQueryValue) {
    server.Script("/Kelvora/done_smart_applicants.php", {ScriptedReply::Status(500, "down")});
    platform::LogCapture log;
    // Sent raw, the ampersand would end the value at "Ali " and start a second field named "
    // Sara"; the space, the equals sign and the Arabic letters need encoding too. The HTTP 500
    // lets the same call show that status and body are logged.
    network->PostApplicantFinished("Ali & Sara=1 علي");
    ASSERT_TRUE(Settle());
    engine.Step(1.0 / 60);
    auto requests = server.RequestsTo("/Kelvora/done_smart_applicants.php");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].QueryFields(), (FormFields{{"application_number", "Ali & Sara=1 علي"}}));
    EXPECT_TRUE(log.Contains("ERROR: HTTP/1.1 500"));
    EXPECT_TRUE(log.Contains("REPLY: down"));
}

TEST(ValidCourseIndexTest, AllOrTheListedCategories) {
    AppControllerNetwork network;
    struct Case {
        std::vector<std::string> courses;
        const char* category;
        bool valid;
    };
    // An empty list admits nothing. "All" as the sole entry admits any category, but listed after
    // "Numbers" it is an ordinary entry: "Colors" is then refused. The comparison respects case,
    // so "numbers" does not match "Numbers".
    const Case cases[] = {
        {{}, "Numbers", false},
        {{"All"}, "Numbers", true},
        {{"All"}, "anything", true},
        {{"Numbers", "All"}, "Numbers", true},
        {{"Numbers", "All"}, "All", true},
        {{"Numbers", "All"}, "Colors", false},
        {{"Numbers"}, "numbers", false},
    };
    for (const Case& c : cases) {
        network.courcesIds = c.courses;
        EXPECT_EQ(network.ValidCourseIndex(c.category), c.valid) << c.category;
    }
}

// Secrets are masked at any depth shown here, while a null token stays null, so the log still
// tells that none was given. Text that is not JSON passes unchanged. A text of 5000 characters
// keeps 2000 bytes plus the cut mark.
TEST(ServerReplyTest, LoggedRepliesHideSecrets) {
    EXPECT_EQ(server_reply::Loggable(
                  R"({"token":"t0k","error":null,"Users":[{"userID":"u","password":"h=="}]})"),
              R"({"token":"***","error":null,"Users":[{"userID":"u","password":"***"}]})");
    EXPECT_EQ(server_reply::Loggable(R"({"token":null})"), R"({"token":null})");
    EXPECT_EQ(server_reply::Loggable("<html>down</html>"), "<html>down</html>");
    EXPECT_EQ(server_reply::Loggable(std::string(5000, 'x')).size(),
              2000 + std::string("… (cut)").size());
}

}  // namespace
