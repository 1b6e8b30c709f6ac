// Shared fixture code of the server tests (a *_test.cpp so it joins only the test binary).
#include "test_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "form.h"
#include "schema.h"

namespace kelvora::test {

// A variable that is set but empty counts as unset.
std::vector<std::string> Backends() {
    std::vector<std::string> backends = {"sqlite"};
    const char* url = std::getenv("MIRELUNE_TEST_POSTGRES_URL");
    if (url && *url) backends.push_back("postgres");
    return backends;
}

// Plain sockets are used because bind can then choose the source address. A failure to connect or
// send, or a reply without a complete head, gives status 0 with empty head and body.
HttpReply PostFrom(const std::string& from, int port, const std::string& endpoint,
                   const Fields& fields) {
    HttpReply reply;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return reply;
    // Applies to each recv; when it runs out the loop ends and whatever has arrived is parsed.
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // The port stays 0, so the system picks a free source port.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    std::string body = Form::Encode(fields);
    // Connection: close matters: the loop below reads until the server closes the connection, and
    // a kept-alive one would hold it until the timeout.
    std::string request = "POST /Kelvora/" + endpoint +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\n\r\n" + body;
    std::string received;
    // A partial send counts as failure. MSG_NOSIGNAL turns a connection closed by the server into
    // an error instead of a SIGPIPE that would end the test program.
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            received.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    auto end = received.find("\r\n\r\n");
    // In "HTTP/1.1 200 OK" the code starts at offset 9 and ends at offset 11, hence the minimum of
    // 12 characters.
    if (end == std::string::npos || received.size() < 12) return reply;
    reply.head = received.substr(0, end);
    reply.body = received.substr(end + 4);
    reply.status = std::atoi(received.c_str() + 9);
    return reply;
}

// Starting at the first line break skips the status line. PostFrom cuts the head before its final
// line break, so the last header runs to the end of the string.
std::string HeaderValue(const std::string& head, const std::string& name) {
    for (std::size_t at = head.find("\r\n"); at != std::string::npos;
         at = head.find("\r\n", at + 2)) {
        std::size_t start = at + 2, end = head.find("\r\n", start);
        std::string line = head.substr(start, end == std::string::npos ? end : end - start);
        // The colon must follow the name directly, so "Content" does not match "Content-Length:
        // 5", while "content-length" does, since case is ignored, and yields "5".
        if (line.size() > name.size() && line[name.size()] == ':' &&
            strncasecmp(line.c_str(), name.c_str(), name.size()) == 0)
            return line.substr(line.find_first_not_of(' ', name.size() + 1));
    }
    return "";
}

std::string TempDir() {
    // mkdtemp replaces the six X in place, so pattern holds the real name afterwards. The caller
    // deletes the directory.
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvora-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    return pattern;
}

// The clock starts at a fixed value and moves only when a test changes it, so results do not
// depend on the real time.
TestServer::TestServer(const std::string& backend, const std::string& dir, Settings settings)
    : now_(std::make_shared<std::atomic<std::int64_t>>(1'800'000'000'000)) {
    std::string error;
    if (backend == "postgres") {
        target_ = std::getenv("MIRELUNE_TEST_POSTGRES_URL");
        auto reset = OpenPostgres(target_, error);
        EXPECT_TRUE(reset) << error;
        if (reset) {
            // This wipes everything in the public schema, so the URL must name a database kept for
            // tests.
            reset->Exec("DROP SCHEMA public CASCADE");
            reset->Exec("CREATE SCHEMA public");
        }
    } else {
        target_ = dir + "/kelvora.db";
    }
    database_ = Database::Open(target_, error);
    EXPECT_TRUE(database_) << error;
    // A connection of the test's own beside the server's Database, through which db() reads and
    // changes rows. It also brings the schema up to date before the server starts.
    direct_ = backend == "postgres" ? OpenPostgres(target_, error) : OpenSqlite(target_, error);
    EXPECT_TRUE(direct_ && Migrate(*direct_, error)) << error;
    settings.dataDir = dir;
    Start(std::move(settings));
}

// Both servers share one clock, so moving it moves time for both. direct_ stays null here; use
// db() of the first server.
TestServer::TestServer(const TestServer& other, Settings settings)
    : target_(other.target_), now_(other.now_) {
    std::string error;
    database_ = Database::Open(target_, error);
    Start(std::move(settings));
}

// Overrides these five settings whatever the test passed; the others reach the server unchanged.
void TestServer::Start(Settings settings) {
    settings.host = "127.0.0.1";
    settings.port = 0;
    settings.threads = 8;
    settings.requestLog = false;
    // The lambda holds its own reference to the clock, which therefore outlives whichever server
    // is destroyed first.
    settings.clock = [now = now_] { return now->load(); };
    server_ = std::make_unique<Server>(settings, *database_);
    std::string error;
    EXPECT_TRUE(server_->Bind(error)) << error;
    // The constructor returns only once Running reports true, so a test can send requests straight
    // away.
    thread_ = std::thread([this] { server_->Run(); });
    while (!server_->Running()) std::this_thread::yield();
}

// Run returns only after Stop, so joining first would hang, and the thread must have ended before
// server_ is destroyed.
TestServer::~TestServer() {
    server_->Stop();
    thread_.join();
}

HttpReply TestServer::Post(const std::string& endpoint, const Fields& fields) {
    return PostRaw(endpoint, Form::Encode(fields));
}

// Uses a new connection for each call. Without an HTTP answer the reply has status 0, which a test
// can tell from a refusal by the server.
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
