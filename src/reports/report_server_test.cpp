// Synchronisation against the training server itself, started as its own process on a free
// loopback port with a fresh data folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <set>
#include <thread>

#include "accounts/app_controller_network.h"
#include "platform/http.h"
#include "platform/json.h"
#include "records/login_reply.h"
#include "reports/report_test_support.h"

namespace {

using namespace reports_test;

// Runs the server binary with `args`; stdin gets `input`. Returns the child and a pipe of
// its standard error.
pid_t Spawn(const std::vector<std::string>& args, const std::string& input, int& errFd) {
    // In each pair index 0 is the reading end and index 1 the writing end. Each process closes the
    // ends it does not use: the child sees the end of its input, and the parent the end of the
    // error output, only when no writing end is left open.
    int in[2], err[2];
    if (::pipe(in) != 0 || ::pipe(err) != 0) return -1;
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in[0], 0);
        ::dup2(err[1], 2);
        ::close(in[1]);
        ::close(err[0]);
        // execv wants a list of mutable pointers closed by a null. They point into `args`, which
        // stays valid in the child's copy of the memory.
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and buffered output copied
        // from the test process; the caller sees status 127.
        _exit(127);
    }
    ::close(in[0]);
    ::close(err[1]);
    if (!input.empty() && ::write(in[1], input.data(), input.size()) < 0) {
    }
    ::close(in[1]);
    // The caller must close this descriptor and wait for the child.
    errFd = err[0];
    return child;
}

// What the process writes to standard error until `done` says enough, for at most 20 s.
std::string ReadUntil(int fd, const std::function<bool(const std::string&)>& done) {
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // `done` gets all the text so far, so a line split over two reads is still found.
    while (!done(text) && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Waiting at most 200 ms at a time lets the loop look at the deadline while the process is
        // silent.
        if (::poll(&p, 1, 200) <= 0) continue;
        char buffer[512];
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        // Zero means that the writing end was closed, usually because the process ended; the text
        // so far is returned for the failure message.
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

struct RealServer : ::testing::Test {
    platform::test_support::TempFolder serverData;
    // Stays -1 until the server is started. TearDown tests for this because kill with -1 would
    // signal every process the user may signal.
    pid_t server = -1;
    int port = 0;

    void SetUp() override {
        const std::string binary = MIRELUNE_SERVER_BINARY;
        int errFd = -1;
        // The administrator is created by a separate run that must finish before the server opens
        // the same data folder. Its password goes in through standard input.
        pid_t admin = Spawn({binary, "admin", "create", "admin", "--data", serverData.path()},
                            "admin-test-password\n", errFd);
        ASSERT_GT(admin, 0);
        int status = 0;
        ::waitpid(admin, &status, 0);
        ::close(errFd);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Port 0 lets the system choose a free port, so the number has to be read from the
        // server's start message.
        server = Spawn({binary, "serve", "--data", serverData.path(), "--listen", "127.0.0.1:0",
                        "--no-request-log"},
                       "", errFd);
        ASSERT_GT(server, 0);
        std::regex serving(R"(serving http://127\.0\.0\.1:(\d+)/)");
        std::smatch match;
        std::string said = ReadUntil(errFd, [&](const std::string& text) {
            return std::regex_search(text, match, serving);
        });
        ::close(errFd);
        // The search is repeated on the returned text because `match` points into the string it
        // was found in, and the one inside ReadUntil is gone.
        ASSERT_TRUE(std::regex_search(said, match, serving)) << said;
        port = std::stoi(match[1]);
    }
    void TearDown() override {
        // Runs even when SetUp failed. Waiting for the server to end keeps it from using the data
        // folder while that is being deleted.
        if (server > 0) {
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
        }
    }

    std::string Login(const std::string& id, const std::string& password) {
        httplib::Client client("127.0.0.1", port);
        auto reply = client.Post(
            "/Kelvora/login.jsp",
            httplib::Params{{"userID", id}, {"password", password}, {"app", "Mirelune"}});
        // No reply, unreadable JSON and a missing token all give an empty string, which the
        // callers assert against.
        if (!reply) return {};
        LoginReply login;
        std::string error;
        if (!platform::ReadJson(reply->body, login, error)) return {};
        return login.token.value_or("");
    }
};

TEST_F(RealServer, ReportsReachTheServerOnceAndComeBackWithTheirIds) {
    std::string admin = Login("admin", "admin-test-password");
    ASSERT_FALSE(admin.empty());
    httplib::Client client("127.0.0.1", port);
    auto registered =
        client.Post("/Kelvora/register.jsp", httplib::Params{{"userID", "u7"},
                                                             {"password", "trainee-pw-1"},
                                                             {"name", "Trainee"},
                                                             {"app", "Mirelune"},
                                                             {"token", admin}});
    ASSERT_TRUE(registered && registered->status == 200);
    std::string trainee = Login("u7", "trainee-pw-1");
    ASSERT_FALSE(trainee.empty());

    Store store;
    auto* network = platform::SceneObject::Create("Network")->AddComponent<AppControllerNetwork>();
    AppControllerNetwork::defaultServerURL =
        "http://127.0.0.1:" + std::to_string(port) + "/Kelvora/";
    network->SetToken(trainee, "u7");
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            store.engine.Step(1.0 / 60);
            // The requests run in real time, not engine time, so each frame also gives them a
            // millisecond.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    // Two submissions one frame apart: the second chain sends the first report again.
    store.manager->SubmitReport(MadeReport(20, 13));
    store.manager->SubmitReport(MadeReport(20, 18, 1));
    // The limit keeps an unanswered request from hanging the test; the 30 frames after it let the
    // last replies be handled.
    for (int i = 0; i < 3000 && platform::Http::activeRequests() > 0; ++i) frames(1);
    frames(30);
    EXPECT_FALSE(platform::Files::Exists(store.manager->offlineFile));
    auto online = ReportManager::LoadFromFile(store.manager->onlineFile);
    // Two reports and not three: the repeated one was not stored twice.
    ASSERT_EQ(online.size(), 2u);
    std::set<int> ids{online[0].ID, online[1].ID};
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids.count(0), 0u);
    for (const auto& r : online) EXPECT_EQ(r.CreatedAt, r.LastUpdatedAt);
    EXPECT_NE(platform::Prefs::GetString("u7_Reports_Last_Updated_At"), "");
}

}  // namespace
