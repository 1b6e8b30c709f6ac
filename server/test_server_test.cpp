// Shared fixture code of the server tests (a *_test.cpp so it joins only the test binary).
#include "test_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "form.h"
#include "schema.h"

namespace kelvora::test {

std::vector<std::string> Backends() {
    std::vector<std::string> backends = {"sqlite"};
    const char* url = std::getenv("MIRELUNE_TEST_POSTGRES_URL");
    if (url && *url) backends.push_back("postgres");
    return backends;
}

std::string TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvora-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    return pattern;
}

TestServer::TestServer(const std::string& backend, const std::string& dir, Settings settings)
    : now_(std::make_shared<std::atomic<std::int64_t>>(1'800'000'000'000)) {
    std::string error;
    if (backend == "postgres") {
        target_ = std::getenv("MIRELUNE_TEST_POSTGRES_URL");
        auto reset = OpenPostgres(target_, error);
        EXPECT_TRUE(reset) << error;
        if (reset) {
            reset->Exec("DROP SCHEMA public CASCADE");
            reset->Exec("CREATE SCHEMA public");
        }
    } else {
        target_ = dir + "/kelvora.db";
    }
    database_ = Database::Open(target_, error);
    EXPECT_TRUE(database_) << error;
    direct_ = backend == "postgres" ? OpenPostgres(target_, error) : OpenSqlite(target_, error);
    EXPECT_TRUE(direct_ && Migrate(*direct_, error)) << error;
    settings.dataDir = dir;
    Start(std::move(settings));
}

TestServer::TestServer(const TestServer& other, Settings settings)
    : target_(other.target_), now_(other.now_) {
    std::string error;
    database_ = Database::Open(target_, error);
    Start(std::move(settings));
}

void TestServer::Start(Settings settings) {
    settings.host = "127.0.0.1";
    settings.port = 0;
    settings.threads = 8;
    settings.requestLog = false;
    settings.clock = [now = now_] { return now->load(); };
    server_ = std::make_unique<Server>(settings, *database_);
    std::string error;
    EXPECT_TRUE(server_->Bind(error)) << error;
    thread_ = std::thread([this] { server_->Run(); });
    while (!server_->Running()) std::this_thread::yield();
}

TestServer::~TestServer() {
    server_->Stop();
    thread_.join();
}

HttpReply TestServer::Post(const std::string& endpoint, const Fields& fields) {
    return PostRaw(endpoint, Form::Encode(fields));
}

HttpReply TestServer::PostRaw(const std::string& endpoint, const std::string& body,
                              const std::string& type) {
    httplib::Client client("127.0.0.1", port());
    client.set_read_timeout(60, 0);
    auto result = client.Post(("/Kelvora/" + endpoint).c_str(), body, type.c_str());
    if (!result) return {};
    return {result->status, result->body};
}

HttpReply TestServer::Get(const std::string& pathAndQuery) {
    httplib::Client client("127.0.0.1", port());
    auto result = client.Get(("/Kelvora/" + pathAndQuery).c_str());
    if (!result) return {};
    return {result->status, result->body};
}

}  // namespace kelvora::test
