// An HTTP server for tests on 127.0.0.1 and an ephemeral port, serving on its own thread.
// Handlers are registered on `server` before Start().
#pragma once

#include <httplib.h>

#include <string>
#include <thread>

#include "platform/http.h"

namespace platform::test_support {

class LoopbackHttpServer {
  public:
    httplib::Server server;

    ~LoopbackHttpServer() { Stop(); }

    // The base address ("http://127.0.0.1:PORT"); empty when no port could be bound.
    std::string Start() {
        server.set_keep_alive_max_count(1);  // so that stop() need not wait for idle connections
        int port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0) return {};
        base_ = "http://127.0.0.1:" + std::to_string(port);
        serving_ = std::thread([this] { server.listen_after_bind(); });
        return base_;
    }

    void Stop() {
        if (!serving_.joinable()) return;
        Http::AbortAll();
        server.stop();
        serving_.join();
    }

    const std::string& base() const { return base_; }

  private:
    std::thread serving_;
    std::string base_;
};

}  // namespace platform::test_support
