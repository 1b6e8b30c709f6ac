// A running server on a free loopback port for the tests, with a clock the test moves,
// talked to over HTTP exactly as a device does.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "database.h"
#include "platform/json.h"
#include "server.h"
#include "settings.h"

namespace kelvora::test {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct HttpReply {
    HttpReply(int status = 0, std::string body = {}) : status(status), body(std::move(body)) {}

    int status = 0;
    std::string body;
    std::string head;  // status line and headers, when read by PostFrom
};

// Posts a form to the server on 127.0.0.1:port from the loopback address from (127.x.y.z),
// as a client on another machine would; reads give up after a few seconds.
HttpReply PostFrom(const std::string& from, int port, const std::string& endpoint,
                   const Fields& fields);
// The value of a header in a head read by PostFrom, or empty.
std::string HeaderValue(const std::string& head, const std::string& name);

// "sqlite", plus "postgres" when MIRELUNE_TEST_POSTGRES_URL names a server to use.
std::vector<std::string> Backends();

class TestServer {
  public:
    // Opens a fresh database of the backend in dir and starts serving it.
    TestServer(const std::string& backend, const std::string& dir, Settings settings = {});
    // A second server on the same database, as another process would be.
    TestServer(const TestServer& other, Settings settings);
    ~TestServer();

    HttpReply Post(const std::string& endpoint, const Fields& fields);
    HttpReply PostRaw(const std::string& endpoint, const std::string& body,
                      const std::string& type = "application/x-www-form-urlencoded");
    HttpReply Get(const std::string& pathAndQuery);

    Connection& db() { return *direct_; }
    Database& database() { return *database_; }
    std::atomic<std::int64_t>& clock() { return *now_; }
    int port() const { return server_->port(); }

  private:
    void Start(Settings settings);

    std::string target_;
    std::shared_ptr<std::atomic<std::int64_t>> now_;
    std::unique_ptr<Database> database_;
    std::unique_ptr<Connection> direct_;
    std::unique_ptr<Server> server_;
    std::thread thread_;
};

template <class R>
R Read(const HttpReply& reply) {
    R record;
    std::string error;
    if (!platform::ReadJson(reply.body, record, error))
        ADD_FAILURE() << error << " in " << reply.body;
    return record;
}

std::string TempDir();

}  // namespace kelvora::test
