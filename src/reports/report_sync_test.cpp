// Synchronisation against a scripted training server on the loopback interface.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "accounts/app_controller_network.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/test_http_server.h"
#include "reports/report_file.h"
#include "reports/report_test_support.h"

namespace {

using namespace reports_test;
using platform::Json;

struct Reply {
    int status = 200;
    std::string body;
};

// Answers "sync_answers.jsp" and "list_report.jsp" as the test says; can hold requests until
// released, so that chains overlap.
class ScriptedServer {
  public:
    // The reply to the n-th sync request (from 0) and the data it posted.
    std::function<Reply(int n, const Json& data)> onSync;
    std::function<Reply()> onList = [] { return Reply{200, R"({"result":[],"Error":null})"}; };
    // "login.jsp": the token for a user id and password, or a refusal.
    std::function<Reply(const std::string& id, const std::string& password)> onLogin =
        [](const std::string&, const std::string&) {
            return Reply{200, R"({"token":null,"error":"wrong password"})"};
        };

    // The handlers run on the server's threads while the test steps the engine on its own, and
    // several can be held at once. Everything they share with the test is therefore read and
    // written under mutex_.
    ScriptedServer() {
        server_.Handle("/Kelvora/sync_answers.jsp",
                       [this](const platform::test_support::RecordedRequest& request) {
                           return Serve(request, true);
                       });
        server_.Handle(
            "/Kelvora/login.jsp", [this](const platform::test_support::RecordedRequest& request) {
                std::string id, password;
                for (auto& [key, value] : request.Form()) {
                    if (key == "userID") id = value;
                    if (key == "password") password = value;
                }
                {
                    // The lock covers only the list, so onLogin runs without it. Logins are
                    // neither held back nor counted in bodies_, so arrived() does not include
                    // them.
                    std::lock_guard lock(mutex_);
                    logins_.push_back(id);
                }
                Reply reply = onLogin(id, password);
                return platform::test_support::ScriptedReply::Status(reply.status, reply.body);
            });
        server_.Handle("/Kelvora/list_report.jsp",
                       [this](const platform::test_support::RecordedRequest& request) {
                           return Serve(request, false);
                       });
    }
    // Held handlers are woken before the server stops; they could otherwise sleep on for up to ten
    // seconds.
    ~ScriptedServer() {
        Release();
        server_.Stop();
    }
    // The slash at the end is needed: the client appends "sync_answers.jsp" directly to this
    // address.
    std::string url() const { return server_.base() + "/Kelvora/"; }

    // From here on requests are recorded and counted but get no answer until Release, which lets a
    // test change files or start another chain while one is under way.
    void Hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        // Several requests may be held, so all of them are woken, not just one.
        changed_.notify_all();
    }
    // Returns a copy made under the lock, so the test can go through it while further requests
    // arrive.
    std::vector<std::string> bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    int syncs() {
        std::lock_guard lock(mutex_);
        return syncs_;
    }
    // Counts sync and list requests as they arrive, before they are answered, so a held request is
    // already included. syncs() counts in the same way, but only the sync requests.
    int arrived() {
        std::lock_guard lock(mutex_);
        return static_cast<int>(bodies_.size());
    }
    // The user ids of the logins, in order.
    std::vector<std::string> logins() {
        std::lock_guard lock(mutex_);
        return logins_;
    }

  private:
    platform::test_support::ScriptedReply Serve(
        const platform::test_support::RecordedRequest& request, bool sync) {
        std::unique_lock lock(mutex_);
        // The body is recorded and the number taken before the wait. Tests rely on this to see a
        // held request, and the numbers follow the order of arrival, not of the answers.
        bodies_.push_back(request.body);
        int n = sync ? syncs_++ : 0;
        // The limit of ten seconds keeps a test that never calls Release from hanging for good;
        // the request is then answered as usual.
        changed_.wait_for(lock, std::chrono::seconds(10), [this] { return !held_; });
        // The callbacks run without the lock, so a slow one does not block the counters. Two may
        // run at the same time, so any state they change needs its own protection.
        lock.unlock();
        Reply reply;
        if (sync) {
            std::string data, error;
            for (auto& [key, value] : request.Form())
                if (key == "data") data = value;
            // Data that is not valid JSON reaches the callback as a null value.
            auto parsed = platform::ParseJson(data, error);
            reply = onSync(n, parsed ? *parsed : Json());
        } else {
            reply = onList();
        }
        return platform::test_support::ScriptedReply::Status(reply.status, reply.body);
    }

    // Declared first and so destroyed last. The destructor must stop it explicitly, or a handler
    // could still use the mutex and the lists after they are gone.
    platform::test_support::TestHttpServer server_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> bodies_;
    std::vector<std::string> logins_;
    int syncs_ = 0;
    bool held_ = false;
};

// A server that keeps each distinct report once, as the training server does, and returns
// the stored copies of what was sent.
struct DedupingServer {
    // Maps the full JSON text of a posted report to its server id. Reports that differ in any
    // field are different ones here.
    std::map<std::string, int> ids;
    std::mutex mutex;
    Reply operator()(const Json& data) {
        std::lock_guard lock(mutex);
        Json reports = Json::array();
        for (const auto& report : data) {
            // A new report gets the next number, starting at 1, because the size is read before
            // the insertion. A known report keeps its number, and that is how a resent report
            // comes back under the same id.
            auto [it, fresh] =
                ids.emplace(platform::DumpJson(report), static_cast<int>(ids.size()) + 1);
            Json copy = report;
            copy["ID"] = it->second;
            // Report 1 gets "1001", report 2 "1002", so the copies also differ in their time.
            copy["LastUpdatedAt"] = std::to_string(1000 + it->second);
            reports.push_back(copy);
        }
        Json reply{{"Reports", reports}, {"Time", "77"}, {"Error", nullptr}};
        return {200, platform::DumpJson(reply)};
    }
};

struct Sync : ::testing::Test {
    Store store;
    ScriptedServer server;
    AppControllerNetwork* network = nullptr;

    void SetUp() override {
        network = platform::SceneObject::Create("Network")->AddComponent<AppControllerNetwork>();
        AppControllerNetwork::defaultServerURL = server.url();
        // The token belongs to "u7", the user the store starts with, so by default the reports can
        // go without a login.
        network->SetToken("t0k", "u7");
    }
    // A test that stops at a failed ASSERT may leave requests held; they are released before the
    // members are destroyed.
    void TearDown() override { server.Release(); }

    // Frames of 1/60 s, with a little real time for the server; at most `frames` of them.
    void Frames(int frames, const std::function<bool()>& until = {}) {
        // The condition is checked before each frame, so nothing is stepped once it holds.
        // Coroutines advance only in Step: simulated time drives the retry waits, and the short
        // sleep gives the server threads real time to answer. 3000 frames are 50 simulated
        // seconds.
        for (int i = 0; i < frames && !(until && until()); ++i) {
            store.engine.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    // Runs until no request is active. A chain waiting for its retry has none, so this returns
    // during the wait, and tests step further frames to reach the next attempt.
    void Settle() {
        Frames(3000, [] { return platform::Http::activeRequests() == 0; });
    }
    // Reads the file of whoever the manager's paths point to now. After a change of user it no
    // longer shows the earlier user's reports.
    std::vector<Report> Offline() {
        return ReportManager::LoadFromFile(store.manager->offlineFile);
    }
    std::vector<Report> Online() { return ReportManager::LoadFromFile(store.manager->onlineFile); }
};

TEST_F(Sync, WithoutOfflineReportsItPostsAnEmptyListAndKeepsWhatTheServerReturns) {
    server.onSync = [](int, const Json&) {
        // The first report has a LastUpdatedAt and the second does not, to show which time ends up
        // in the online file.
        Json r = platform::ToJson(MadeReport(2, 1));
        r["ID"] = 5;
        r["LastUpdatedAt"] = "1700";
        r["CreatedAt"] = "1600";
        Json empty = platform::ToJson(MadeReport(1, 1));
        empty["ID"] = 6;
        empty["CreatedAt"] = "1650";
        return Reply{200, platform::DumpJson(
                              Json{{"Reports", {r, empty}}, {"Time", "1800"}, {"Error", ""}})};
    };
    platform::LogCapture log;
    store.manager->SyncReport();
    Settle();
    ASSERT_EQ(server.bodies().size(), 1u);
    // The encoded brackets are an empty list: SyncReport posts even when nothing waits. The course
    // is -1 until the server has told the client another.
    EXPECT_EQ(server.bodies()[0], "data=%5B%5D&app=Mirelune&courseID=-1&token=t0k");
    auto online = Online();
    ASSERT_EQ(online.size(), 2u);
    EXPECT_EQ(online[0].ID, 5);
    // A copy is saved under its LastUpdatedAt, so "1700" replaces "1600". The other copy has none
    // and keeps its own "1650".
    EXPECT_EQ(online[0].CreatedAt, "1700");
    EXPECT_EQ(online[1].CreatedAt, "1650");
    // The time is stored although no report was sent: only a reply that returns none of the
    // reports actually sent is ignored. The empty Error text counts as no error.
    EXPECT_EQ(platform::Prefs::GetString("u7_Reports_Last_Updated_At"), "1800");
    EXPECT_TRUE(log.Contains("Reports updated"));
}

TEST_F(Sync, AFailedExchangeIsRetriedAfterThreeSecondsWithWhatWaitsThen) {
    DedupingServer dedupe;
    server.onSync = [&](int n, const Json& data) {
        return n == 0 ? Reply{500, "down"} : dedupe(data);
    };
    store.manager->SubmitReport(MadeReport(4, 1));
    Settle();
    ASSERT_EQ(server.syncs(), 1);
    EXPECT_EQ(Offline().size(), 1u);
    // Written between the attempts without a submission of its own.
    Report later = MadeReport(4, 4);
    // SaveToFile writes without starting a chain. The retry calls SyncReport, which collects the
    // file again, so this report goes along with the first.
    ASSERT_TRUE(ReportManager::SaveToFile(store.manager->offlineFile, later, "5"));
    Frames(170);  // 2.83 s
    EXPECT_EQ(server.syncs(), 1);
    // Together 190 frames, about 3.17 s, which is just past the wait of 3 s.
    Frames(20);
    Settle();
    ASSERT_EQ(server.syncs(), 2);
    EXPECT_FALSE(platform::Files::Exists(store.manager->offlineFile));
    EXPECT_EQ(Online().size(), 2u);
}

TEST_F(Sync, AReportWrittenWhileTheRequestIsUnderWaySurvivesItsSuccess) {
    DedupingServer dedupe;
    server.onSync = [&](int, const Json& data) { return dedupe(data); };
    server.Hold();
    store.manager->SubmitReport(MadeReport(2, 1));
    // The request must have arrived before the next report is written: only then is it certain
    // that the posted data does not contain it.
    Frames(3000, [&] { return server.arrived() == 1; });
    Report late = MadeReport(2, 2);
    ASSERT_TRUE(ReportManager::SaveToFile(store.manager->offlineFile, late, "9"));
    server.Release();
    Settle();
    auto offline = Offline();
    // The reply takes out only the lines that were sent. Deleting the whole offline file on
    // success would lose the late report.
    ASSERT_EQ(offline.size(), 1u);
    EXPECT_EQ(offline[0].CreatedAt, "9");
    EXPECT_EQ(Online().size(), 1u);
}

// A submission while an earlier chain is still under way: both post the first report, the
// server keeps it once, and the online file holds each server id once.
TEST_F(Sync, OverlappingChainsNeitherDoubleNorDropAReport) {
    for (bool firstFails : {false, true}) {
        SCOPED_TRACE(firstFails);
        // A new server numbers from 1 again. Ids remembered from the round before would make its
        // copies look as if they were stored already, so the online file is removed and the paths
        // are set afresh before anything is sent.
        DedupingServer dedupe;
        std::filesystem::remove(store.folder / "data/u7_report_online.json");
        store.manager->SetFilePaths();
        // Request numbers run on across both rounds, so the count at the start of the round marks
        // its first request.
        server.onSync = [&, base = server.syncs()](int n, const Json& data) {
            return firstFails && n == base ? Reply{503, "busy"} : dedupe(data);
        };
        server.Hold();
        int before = server.arrived();
        store.manager->SubmitReport(MadeReport(3, 1));
        Frames(3000, [&] { return server.arrived() == before + 1; });
        // The first report is still in the offline file, so this chain posts both. Being the newer
        // one, it also takes over the retries.
        store.manager->SubmitReport(MadeReport(3, 2));
        Frames(3000, [&] { return server.arrived() == before + 2; });
        server.Release();
        Settle();
        // 300 frames are 5 s, more than the 3 s after which the failed first chain would try again
        // if it were still the latest.
        Frames(300);  // past any retry
        Settle();
        EXPECT_EQ(server.arrived(), before + 2) << "the superseded chain does not retry";
        EXPECT_FALSE(platform::Files::Exists(store.manager->offlineFile));
        auto online = Online();
        // Both chains may bring back the first report under the same id; the second copy is
        // recognised by that id and not written again.
        ASSERT_EQ(online.size(), 2u);
        EXPECT_NE(online[0].ID, online[1].ID);
    }
}

TEST_F(Sync, AChainUnderWayWhenAnotherUserLogsInKeepsToItsOwnUsersFiles) {
    DedupingServer dedupe;
    server.onSync = [&](int, const Json& data) { return dedupe(data); };
    server.Hold();
    store.manager->SubmitReport(MadeReport(2, 1));
    Frames(3000, [&] { return server.arrived() == 1; });
    store.user = std::make_shared<Users::Applicant>();
    store.user->id = "u8";
    // The paths now belong to "u8" while the request of "u7" is still held. The chain carries the
    // file names and the user id collected at its start, so the reply must not be filed under the
    // new user.
    store.manager->SetFilePaths();
    server.Release();
    Settle();
    EXPECT_FALSE(platform::Files::Exists("u7_report_offline.json"));
    EXPECT_EQ(ReportManager::LoadFromFile("u7_report_online.json").size(), 1u);
    EXPECT_FALSE(platform::Files::Exists("u8_report_online.json"));
    EXPECT_EQ(platform::Prefs::GetString("u7_Reports_Last_Updated_At"), "77");
    EXPECT_FALSE(platform::Prefs::HasKey("u8_Reports_Last_Updated_At"));
}

// Only a reply that returns the sent report takes it out of the offline file; any other
// reply is a failed attempt, retried after 3 seconds when it may be passing.
TEST_F(Sync, RepliesDecideWhatHappensToTheOfflineFile) {
    struct Case {
        const char* name;
        Reply reply;
        bool offlineKept;
        bool retried;
        const char* logged;
    };
    // An empty Reply stands for the normal answer of the deduplicating server. A reply that can be
    // read but returns nothing, an error text and an HTTP error are retried; a reply that cannot
    // be read as the expected structure ends the chain, and its report waits for a later one.
    const Case cases[] = {
        {"the sent report returned", {}, false, false, "Reports updated"},
        {"no reports",
         {200, R"({"Reports":null,"Time":"9","Error":""})"},
         true,
         true,
         "not in the reply"},
        {"an empty list",
         {200, R"({"Reports":[],"Time":"9","Error":null})"},
         true,
         true,
         "not in the reply"},
        {"an empty object", {200, "{}"}, true, true, "not in the reply"},
        {"an unrelated object",
         {200, R"({"result":[],"Error":null})"},
         true,
         true,
         "not in the reply"},
        {"error",
         {200, R"({"Reports":[],"Error":"The reports could not be stored"})"},
         true,
         true,
         "The reports could not be stored"},
        {"reports not a list",
         {200, R"({"Reports":{"ID":1},"Error":null})"},
         true,
         false,
         "expected an array"},
        {"not JSON", {200, "<html>"}, true, false, "cannot be read"},
        {"HTTP error", {502, "bad gateway"}, true, true, "502"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(store.folder / "data/u7_report_offline.json");
        std::filesystem::remove(store.folder / "data/u7_report_online.json");
        // The time is removed as well, so its presence after the exchange can only come from this
        // case.
        platform::Prefs::DeleteKey("u7_Reports_Last_Updated_At");
        store.manager->SetFilePaths();
        Report r = MadeReport(2, 2);
        ASSERT_TRUE(ReportManager::SaveToFile(store.manager->offlineFile, r, "1"));
        int before = server.syncs();
        DedupingServer dedupe;
        server.onSync = [&c, &dedupe, before](int n, const Json& data) {
            // Only the first request of the case gets the scripted reply. A retry reaches the
            // normal server, so it can succeed.
            return n == before && c.reply.body.size() ? c.reply : dedupe(data);
        };
        platform::LogCapture log;
        store.manager->SyncReport();
        Settle();
        EXPECT_EQ(platform::Files::Exists(store.manager->offlineFile), c.offlineKept);
        // After the first attempt the online file and the stored time exist exactly when the sent
        // report came back.
        EXPECT_EQ(platform::Files::Exists(store.manager->onlineFile), !c.offlineKept);
        EXPECT_EQ(platform::Prefs::HasKey("u7_Reports_Last_Updated_At"), !c.offlineKept);
        EXPECT_TRUE(log.Contains(c.logged));
        // 200 frames are about 3.3 s, enough for one retry after 3 s.
        Frames(200);
        Settle();
        EXPECT_EQ(server.syncs() - before, c.retried ? 2 : 1);
        // A retry that the server answers properly moves the report.
        EXPECT_EQ(Offline().size() + Online().size(), 1u);
        EXPECT_EQ(platform::Files::Exists(store.manager->offlineFile), !c.retried && c.offlineKept);
    }
}

// A reply holding one of two sent reports takes out only that one; the other is sent again.
TEST_F(Sync, OnlyTheReportsTheReplyReturnsLeaveTheOfflineFile) {
    DedupingServer dedupe;
    server.onSync = [&](int n, const Json& data) {
        // The first reply returns only the first of the two posted reports; later requests are
        // answered in full.
        if (n > 0) return dedupe(data);
        Json first = Json::array();
        first.push_back(data[0]);
        return dedupe(first);
    };
    Report a = MadeReport(2, 1), b = MadeReport(2, 2);
    ASSERT_TRUE(ReportManager::SaveToFile(store.manager->offlineFile, a, "100"));
    ASSERT_TRUE(ReportManager::SaveToFile(store.manager->offlineFile, b, "200"));
    store.manager->SyncReport();
    Settle();
    auto offline = Offline();
    ASSERT_EQ(offline.size(), 1u);
    // Report "100" was returned and has moved to the online file, so the retry posts only "200".
    EXPECT_EQ(offline[0].CreatedAt, "200");
    EXPECT_EQ(Online().size(), 1u);
    Frames(200);
    Settle();
    ASSERT_EQ(server.syncs(), 2);
    EXPECT_FALSE(platform::Files::Exists(store.manager->offlineFile));
    EXPECT_EQ(Online().size(), 2u);
}

// The online file cannot be written: the sent reports stay offline instead of vanishing.
TEST_F(Sync, AnOnlineFileThatCannotBeWrittenKeepsTheReportsOffline) {
    DedupingServer dedupe;
    server.onSync = [&](int, const Json& data) { return dedupe(data); };
    // A directory with the name of the online file makes every write to it fail, while the offline
    // file beside it stays writable.
    std::filesystem::create_directories(store.folder / "data/u7_report_online.json");
    store.manager->SubmitReport(MadeReport(3, 2));
    Settle();
    EXPECT_EQ(Offline().size(), 1u);
    // With the directory gone the retry can succeed. The server knows the report from the first
    // attempt and returns it under the same id, so it is stored once.
    std::filesystem::remove(store.folder / "data/u7_report_online.json");
    Frames(200);
    Settle();
    EXPECT_FALSE(platform::Files::Exists(store.manager->offlineFile));
    EXPECT_EQ(Online().size(), 1u);
}

TEST_F(Sync, AServerReportAnsweringAMissingQuestionIsKeptAndLogged) {
    server.onSync = [](int, const Json&) {
        Json r = platform::ToJson(MadeReport(1, 1));
        r["ID"] = 3;
        // The report has one question, so the only valid index is 0. The bad index is logged
        // before the copy is saved and does not keep it from being saved.
        r["Answers"][0]["questionId"] = 7;
        return Reply{200, platform::DumpJson(Json{{"Reports", {r}}, {"Error", nullptr}})};
    };
    platform::LogCapture log;
    store.manager->SyncReport();
    Settle();
    EXPECT_TRUE(log.Contains("question 7 of 1"));
    EXPECT_EQ(Online().size(), 1u);
}

TEST_F(Sync, WithoutATokenNothingIsSent) {
    // No password is remembered either, so there is nothing to get a new token with.
    network->token.clear();
    platform::LogCapture log;
    store.manager->SubmitReport(MadeReport(2, 1));
    // 240 frames are 4 s: a missing token, unlike a failed exchange, sets off no retry after 3 s.
    Frames(240);
    EXPECT_EQ(server.arrived(), 0);
    EXPECT_TRUE(log.Contains("no token"));
    EXPECT_EQ(Offline().size(), 1u);
}

// A report goes only with a token issued for the user who took it: a token left by someone
// else is never sent, and this user's remembered password gets a token of its own.
TEST_F(Sync, ReportsGoOnlyWithATokenOfTheirOwnUser) {
    struct Case {
        const char* what;
        const char* tokenFor;    // whose token the client holds
        const char* remembered;  // whose password it holds; "" none
        const char* sent;        // the token the reports go with; "" none
        std::vector<std::string> logins;
    };
    // In the second case a login would be possible, but only as "u1", so none is attempted. The
    // last case shows that the owner of a token is compared without regard to case.
    const Case cases[] = {
        {"another user's token", "u1", "", "", {}},
        {"another user's token and password", "u1", "u1", "", {}},
        {"another user's token, this user's password", "u1", "u7", "fresh-u7", {"u7"}},
        {"this user's token, the id in capitals", "U7", "", "t0k", {}},
    };
    DedupingServer dedupe;
    server.onSync = [&](int, const Json& data) { return dedupe(data); };
    server.onLogin = [](const std::string& id, const std::string& password) {
        // Each user has a password of their own here, so a login that paired one user's id with
        // another's password would be refused.
        if (password != "pw-" + id) return Reply{200, R"({"token":null,"error":"wrong"})"};
        return Reply{200, R"({"token":"fresh-)" + id + R"(","error":null,"role":0})"};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(store.folder / "data/u7_report_offline.json");
        Report r = MadeReport(2, 1);
        ASSERT_TRUE(ReportManager::SaveToFile(store.manager->offlineFile, r, "1"));
        // Drops the token and password left by the case before; otherwise a remembered password of
        // "u7" could fetch a token where none is expected.
        network->Reset();
        network->SetToken("t0k", c.tokenFor);
        if (*c.remembered) {
            network->_username = c.remembered;
            network->_password = std::string("pw-") + c.remembered;
        }
        // The server's lists grow over all cases, so each case compares only what was added after
        // this point.
        const size_t before = server.bodies().size();
        const size_t loginsBefore = server.logins().size();
        store.manager->SyncReport();
        Settle();
        Frames(240);  // past any retry
        Settle();
        auto bodies = server.bodies();
        auto logins = server.logins();
        EXPECT_EQ(std::vector<std::string>(logins.begin() + loginsBefore, logins.end()), c.logins);
        if (!*c.sent) {
            EXPECT_EQ(bodies.size(), before);
            EXPECT_EQ(Offline().size(), 1u);
            continue;
        }
        ASSERT_EQ(bodies.size(), before + 1);
        const std::string tokenField = std::string("&token=") + c.sent;
        // The token is the last field of the form, so the end of the body shows exactly which one
        // was sent.
        EXPECT_EQ(bodies.back().substr(bodies.back().size() - tokenField.size()), tokenField);
        EXPECT_FALSE(platform::Files::Exists(store.manager->offlineFile));
    }
}

// "Invalid or expired token" (idle too long, a password reset): one new token with the
// remembered password, then the reports go; a refusal after that waits for the next login.
TEST_F(Sync, ATokenTheServerNoLongerTakesIsRenewedOnce) {
    struct Case {
        const char* what;
        bool loginAccepts;
        bool newTokenTaken;
        int syncs;
    };
    // The old token is refused in every case. A login that succeeds leads to a second post with
    // the new token; if that is refused too, the chain ends. A refused login leaves it at one
    // post.
    const Case cases[] = {
        {"renewed and taken", true, true, 2},
        {"renewed and refused too", true, false, 2},
        {"renewal refused", false, false, 1},
    };
    DedupingServer dedupe;
    // Atomic because the callbacks read and set them on the server's threads while the test sets
    // them between cases.
    std::atomic<bool> accepts{false}, renewedTaken{false}, renewed{false};
    server.onLogin = [&](const std::string&, const std::string&) {
        if (!accepts) return Reply{200, R"({"token":null,"error":"wrong password"})"};
        renewed = true;
        return Reply{200, R"({"token":"new","error":null,"role":0})"};
    };
    server.onSync = [&](int, const Json& data) {
        // Until a login has succeeded the server refuses any token, so the first post of each case
        // fails.
        if (renewed && renewedTaken) return dedupe(data);
        return Reply{200, R"({"Reports":null,"Error":"Invalid or expired token"})"};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        accepts = c.loginAccepts;
        renewedTaken = c.newTokenTaken;
        renewed = false;
        std::filesystem::remove(store.folder / "data/u7_report_offline.json");
        Report r = MadeReport(2, 1);
        ASSERT_TRUE(ReportManager::SaveToFile(store.manager->offlineFile, r, "1"));
        network->SetToken("old", "u7");
        network->_username = "u7";
        network->_password = "pw";
        const int before = server.syncs();
        const size_t loginsBefore = server.logins().size();
        store.manager->SyncReport();
        Settle();
        Frames(300);  // past any retry
        Settle();
        EXPECT_EQ(server.syncs() - before, c.syncs);
        // One login in each case, even where the new token is refused: a second one would start an
        // endless exchange of logins and refusals.
        EXPECT_EQ(server.logins().size() - loginsBefore, 1u);
        const bool sent = c.loginAccepts && c.newTokenTaken;
        EXPECT_EQ(platform::Files::Exists(store.manager->offlineFile), !sent);
        // A refused token is dropped, so after either failure the client holds none.
        EXPECT_EQ(network->token, sent ? "new" : "");
        if (c.syncs == 2) {
            const std::string last = server.bodies().back();
            // The text "&token=new" is 10 characters long, hence the cut from the end.
            EXPECT_EQ(last.substr(last.size() - 10), "&token=new");
        }
    }
}

// A server that cannot be reached, when a token is asked or when the reports are sent, is
// tried again while the program runs: after 3 s, then at doubling waits of at most a minute.
// Once it answers the reports go, without a new login.
TEST_F(Sync, AServerThatCannotBeReachedIsTriedAgainAtLongerWaits) {
    DedupingServer dedupe;
    server.onSync = [&](int, const Json& data) { return dedupe(data); };
    server.onLogin = [](const std::string&, const std::string&) {
        return Reply{200, R"({"token":"fresh","error":null,"role":0})"};
    };
    double now = 0;
    auto advanceTo = [&](double seconds) {
        // Steps of 0.05 s cover minutes of waiting in little real time. The thread sleeps only
        // while a request is active, since only then is there something real to wait for.
        for (; now < seconds; now += 0.05) {
            store.engine.Step(0.05);
            if (platform::Http::activeRequests() > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    };
    // Without a token the login fails first; with one the post itself does. Both rounds expect the
    // same waits, so the success that ends the first must set the delay back to its start of 3 s.
    for (bool tokenHeld : {false, true}) {
        SCOPED_TRACE(tokenHeld ? "sending the reports" : "asking for a token");
        network->Reset();
        network->_username = "u7";
        network->_password = "pw";
        if (tokenHeld) network->SetToken("t0k", "u7");
        // The two rounds use different reports, so the server gives them different ids and both
        // end up in the online file.
        Report r = MadeReport(2, tokenHeld ? 2 : 1);
        ASSERT_TRUE(ReportManager::SaveToFile(store.manager->offlineFile, r, "1"));
        // Nothing is expected to listen on this loopback port, so the connection fails without any
        // answer. An HTTP error status would be an answer and would keep the wait at 3 s.
        platform::Prefs::SetString("ServerURL", "http://127.0.0.1:1/Kelvora/");
        platform::LogCapture log;
        const char* failure = tokenHeld ? "ERROR: sync_answers.jsp" : "ERROR: login.jsp";
        // Each failed attempt logs one line with this text, so counting the lines counts the
        // attempts.
        auto attempts = [&] {
            int n = 0;
            for (auto& line : log.lines) n += line.text.find(failure) != std::string::npos;
            return n;
        };
        const double start = now;
        store.manager->SyncReport();
        // Attempts at 0, 3, 9, 21, 45, 93, 153, 213 s.
        const std::pair<double, int> expected[] = {{1.5, 1}, {6, 2},   {15, 3},  {33, 4},
                                                   {69, 5},  {123, 6}, {183, 7}, {243, 8}};
        // The times checked lie between attempts, so small shifts in timing do no harm. The waits
        // are 3, 6, 12, 24, 48 and then 60 s: at 33 s the attempts at 0, 3, 9 and 21 s have been
        // made, which is 4.
        for (auto [at, count] : expected) {
            advanceTo(start + at);
            EXPECT_EQ(attempts(), count) << "after " << at << " s";
        }
        EXPECT_EQ(Offline().size(), 1u);
        platform::Prefs::SetString("ServerURL", server.url());
        // The eighth attempt was at 213 s, so the next comes at about 273 s and finds the server.
        // The rest of the time is for the login, the post and the filing of the reply.
        advanceTo(start + 305);
        EXPECT_FALSE(platform::Files::Exists(store.manager->offlineFile));
    }
    EXPECT_EQ(Online().size(), 2u);
}

TEST_F(Sync, UserReportsAreForAdministratorsOnly) {
    std::vector<UserReportReply> replies;
    auto keep = [&](const UserReportReply& reply) { replies.push_back(reply); };
    // "u7" is no administrator, so the callback gets the refusal within this call, before any
    // frame is stepped and without a request to the server.
    store.manager->GetUserReport(7, keep);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].Error, "Must be an admin");
    EXPECT_FALSE(replies[0].result);

    store.user = std::make_shared<Users::Administrator>();
    store.user->id = "admin";
    server.onList = [] {
        return Reply{200, R"({"result":[{"userID":"u7","userName":"T","answers":[],)"
                          R"("lastActiveTime":""}],"Error":null})"};
    };
    store.manager->GetUserReport(7, keep);
    // The answer of a real request reaches the callback only while frames are stepped.
    Frames(3000, [&] { return replies.size() == 2; });
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(server.bodies().back(), "period=7&app=Mirelune&token=t0k");
    ASSERT_TRUE(replies[1].result);
    EXPECT_EQ((*replies[1].result)[0].userID, "u7");

    // The result is a number where a list is expected. The callback must still be called, with an
    // error and no result, or the screen that asked would wait for ever.
    server.onList = [] { return Reply{200, R"({"result":7})"}; };
    store.manager->GetUserReport(7, keep);
    Frames(3000, [&] { return replies.size() == 3; });
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_FALSE(replies[2].result);
    EXPECT_TRUE(replies[2].Error && !replies[2].Error->empty());
}

}  // namespace
