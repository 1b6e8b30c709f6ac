// The training-server client's share of a frame (the HTTP poll with nothing in flight and
// with ten transfers waiting on a loopback server), reading an applicants cache of 5,000
// trainees, and a local login against it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "accounts/applicants_cache.h"
#include "accounts/users.h"
#include "lib/utils/base64.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/test_http_server.h"

namespace {

std::string TempDataFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "mirelune-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
}

void BM_HttpPollNothingInFlight(benchmark::State& state) {
    for (auto _ : state) platform::Http::Poll();
}
BENCHMARK(BM_HttpPollNothingInFlight);

void BM_HttpPollTenInFlight(benchmark::State& state) {
    platform::test_support::TestHttpServer server;
    server.Script("/slow", {platform::test_support::ScriptedReply::Hang()});
    std::vector<std::shared_ptr<platform::HttpRequest>> requests;
    for (int i = 0; i < 10; ++i) requests.push_back(platform::Http::Get(server.base() + "/slow"));
    for (int i = 0; i < 50; ++i) platform::Http::Poll();  // connected and waiting for the body
    for (auto _ : state) platform::Http::Poll();
    state.counters["in flight"] = static_cast<double>(platform::Http::activeRequests());
    platform::Http::AbortAll();
    server.Stop();
}
BENCHMARK(BM_HttpPollTenInFlight);

// A cache of 5,000 trainees, 50 of them uploaded and 50 with a test in progress.
struct Cache {
    std::string folder = TempDataFolder();
    Users::UserList list;

    Cache() {
        platform::Log::SetQuiet(true);
        platform::Files::SetDataPath(folder);
        (void)platform::Files::Init();
        std::string reply = R"({"Users":[)";
        for (int i = 0; i < 5000; ++i) {
            if (i) reply += ',';
            reply += R"({"userID":"trainee)" + std::to_string(i) + R"(","name":"Trainee )" +
                     std::to_string(i) + R"(","password":")" +
                     Users::GetMd5Hash("pw" + std::to_string(i)) + "\"}";
        }
        reply += R"(],"Error":null})";
        (void)applicants_cache::Write(reply);
        std::filesystem::create_directories(folder + "/upload");
        std::filesystem::create_directories(folder + "/progress");
        for (int i = 0; i < 50; ++i) {
            std::ofstream(folder + "/upload/trainee" + std::to_string(i * 100) + ".json") << "{}";
            std::ofstream(folder + "/progress/trainee" + std::to_string(i * 100 + 1) + ".json")
                << "{}";
        }
    }
    ~Cache() { std::filesystem::remove_all(folder); }
};

void BM_ReadApplicantsCache5000(benchmark::State& state) {
    Cache cache;
    for (auto _ : state) {
        auto list = applicants_cache::Read();
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_ReadApplicantsCache5000)->Unit(benchmark::kMillisecond);

// The last trainee in the list, with a test in progress: every record before it is tried.
void BM_LocalLoginAgainst5000(benchmark::State& state) {
    Cache cache;
    cache.list = *applicants_cache::Read();
    Users::SetApplicantsSource([&] { return &cache.list; });
    Users::SetAll(nullptr);
    for (auto _ : state) {
        auto user = Users::Login("TRAINEE4901", "pw4901");
        if (!user) state.SkipWithError("no login");
        benchmark::DoNotOptimize(user);
    }
    Users::SetApplicantsSource({});
    Users::SetAll(nullptr);
}
BENCHMARK(BM_LocalLoginAgainst5000)->Unit(benchmark::kMicrosecond);

}  // namespace
