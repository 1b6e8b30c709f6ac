// Synchronisation against a scripted training server on the loopback interface.
#include <gtest/gtest.h>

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

    ScriptedServer() {
        server_.Handle("/Kelvora/sync_answers.jsp",
                       [this](const platform::test_support::RecordedRequest& request) {
                           return Serve(request, true);
                       });
        server_.Handle("/Kelvora/list_report.jsp",
                       [this](const platform::test_support::RecordedRequest& request) {
                           return Serve(request, false);
                       });
    }
    ~ScriptedServer() {
        Release();
        server_.Stop();
    }
    std::string url() const { return server_.base() + "/Kelvora/"; }

    void Hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        changed_.notify_all();
    }
    std::vector<std::string> bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    int syncs() {
        std::lock_guard lock(mutex_);
        return syncs_;
    }
    int arrived() {
        std::lock_guard lock(mutex_);
        return static_cast<int>(bodies_.size());
    }

  private:
    platform::test_support::ScriptedReply Serve(
        const platform::test_support::RecordedRequest& request, bool sync) {
        std::unique_lock lock(mutex_);
        bodies_.push_back(request.body);
        int n = sync ? syncs_++ : 0;
        changed_.wait_for(lock, std::chrono::seconds(10), [this] { return !held_; });
        lock.unlock();
        Reply reply;
        if (sync) {
            std::string data, error;
            for (auto& [key, value] : request.Form())
                if (key == "data") data = value;
            auto parsed = platform::ParseJson(data, error);
            reply = onSync(n, parsed ? *parsed : Json());
        } else {
            reply = onList();
        }
        return platform::test_support::ScriptedReply::Status(reply.status, reply.body);
    }

    platform::test_support::TestHttpServer server_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> bodies_;
    int syncs_ = 0;
    bool held_ = false;
};

// A server that keeps each distinct report once, as the training server does, and returns
// the stored copies of what was sent.
struct DedupingServer {
    std::map<std::string, int> ids;
    std::mutex mutex;
    Reply operator()(const Json& data) {
        std::lock_guard lock(mutex);
        Json reports = Json::array();
        for (const auto& report : data) {
            auto [it, fresh] =
                ids.emplace(platform::DumpJson(report), static_cast<int>(ids.size()) + 1);
            Json copy = report;
            copy["ID"] = it->second;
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
        network->token = "t0k";
    }
    void TearDown() override { server.Release(); }

    // Frames of 1/60 s, with a little real time for the server; at most `frames` of them.
    void Frames(int frames, const std::function<bool()>& until = {}) {
        for (int i = 0; i < frames && !(until && until()); ++i) {
            store.engine.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    void Settle() {
        Frames(3000, [] { return platform::Http::activeRequests() == 0; });
    }
    std::vector<Report> Offline() {
        return ReportManager::LoadFromFile(store.manager->offlineFile);
    }
    std::vector<Report> Online() { return ReportManager::LoadFromFile(store.manager->onlineFile); }
};

TEST_F(Sync, WithoutOfflineReportsItPostsAnEmptyListAndKeepsWhatTheServerReturns) {
    server.onSync = [](int, const Json&) {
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
    EXPECT_EQ(server.bodies()[0], "data=%5B%5D&app=Mirelune&courseID=-1&token=t0k");
    auto online = Online();
    ASSERT_EQ(online.size(), 2u);
    EXPECT_EQ(online[0].ID, 5);
    EXPECT_EQ(online[0].CreatedAt, "1700");
    EXPECT_EQ(online[1].CreatedAt, "1650");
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
    ASSERT_TRUE(ReportManager::SaveToFile(store.manager->offlineFile, later, "5"));
    Frames(170);  // 2.83 s
    EXPECT_EQ(server.syncs(), 1);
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
    Frames(3000, [&] { return server.arrived() == 1; });
    Report late = MadeReport(2, 2);
    ASSERT_TRUE(ReportManager::SaveToFile(store.manager->offlineFile, late, "9"));
    server.Release();
    Settle();
    auto offline = Offline();
    ASSERT_EQ(offline.size(), 1u);
    EXPECT_EQ(offline[0].CreatedAt, "9");
    EXPECT_EQ(Online().size(), 1u);
}

// A submission while an earlier chain is still under way: both post the first report, the
// server keeps it once, and the online file holds each server id once.
TEST_F(Sync, OverlappingChainsNeitherDoubleNorDropAReport) {
    for (bool firstFails : {false, true}) {
        SCOPED_TRACE(firstFails);
        DedupingServer dedupe;
        std::filesystem::remove(store.folder / "data/u7_report_online.json");
        store.manager->SetFilePaths();
        server.onSync = [&, base = server.syncs()](int n, const Json& data) {
            return firstFails && n == base ? Reply{503, "busy"} : dedupe(data);
        };
        server.Hold();
        int before = server.arrived();
        store.manager->SubmitReport(MadeReport(3, 1));
        Frames(3000, [&] { return server.arrived() == before + 1; });
        store.manager->SubmitReport(MadeReport(3, 2));
        Frames(3000, [&] { return server.arrived() == before + 2; });
        server.Release();
        Settle();
        Frames(300);  // past any retry
        Settle();
        EXPECT_EQ(server.arrived(), before + 2) << "the superseded chain does not retry";
        EXPECT_FALSE(platform::Files::Exists(store.manager->offlineFile));
        auto online = Online();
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
         {200, R"({"Reports":[],"Error":"Invalid or expired token"})"},
         true,
         true,
         "Invalid or expired token"},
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
        platform::Prefs::DeleteKey("u7_Reports_Last_Updated_At");
        store.manager->SetFilePaths();
        Report r = MadeReport(2, 2);
        ASSERT_TRUE(ReportManager::SaveToFile(store.manager->offlineFile, r, "1"));
        int before = server.syncs();
        DedupingServer dedupe;
        server.onSync = [&c, &dedupe, before](int n, const Json& data) {
            return n == before && c.reply.body.size() ? c.reply : dedupe(data);
        };
        platform::LogCapture log;
        store.manager->SyncReport();
        Settle();
        EXPECT_EQ(platform::Files::Exists(store.manager->offlineFile), c.offlineKept);
        EXPECT_EQ(platform::Files::Exists(store.manager->onlineFile), !c.offlineKept);
        EXPECT_EQ(platform::Prefs::HasKey("u7_Reports_Last_Updated_At"), !c.offlineKept);
        EXPECT_TRUE(log.Contains(c.logged));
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
    std::filesystem::create_directories(store.folder / "data/u7_report_online.json");
    store.manager->SubmitReport(MadeReport(3, 2));
    Settle();
    EXPECT_EQ(Offline().size(), 1u);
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
    network->token.clear();
    platform::LogCapture log;
    store.manager->SubmitReport(MadeReport(2, 1));
    Frames(240);
    EXPECT_EQ(server.arrived(), 0);
    EXPECT_TRUE(log.Contains("no token"));
    EXPECT_EQ(Offline().size(), 1u);
}

TEST_F(Sync, UserReportsAreForAdministratorsOnly) {
    std::vector<UserReportReply> replies;
    auto keep = [&](const UserReportReply& reply) { replies.push_back(reply); };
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
    Frames(3000, [&] { return replies.size() == 2; });
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(server.bodies().back(), "period=7&app=Mirelune&token=t0k");
    ASSERT_TRUE(replies[1].result);
    EXPECT_EQ((*replies[1].result)[0].userID, "u7");

    server.onList = [] { return Reply{200, R"({"result":7})"}; };
    store.manager->GetUserReport(7, keep);
    Frames(3000, [&] { return replies.size() == 3; });
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_FALSE(replies[2].result);
    EXPECT_TRUE(replies[2].Error && !replies[2].Error->empty());
}

}  // namespace
