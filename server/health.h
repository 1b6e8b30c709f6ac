// The health check a load balancer asks, and the listener that serves it beside the metrics
// on an address of its own, so that the metrics are never served on the public port.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "database.h"
#include "endpoints.h"
#include "metrics.h"

namespace kelvora {

class HttpServer;

// Whether the database answers a trivial query.
bool DatabaseAnswers(Database& database);
// "GET /healthz": 200 "ok" when the database answers, 503 "unavailable" otherwise.
Reply HealthReply(Database& database);

// Serves "GET /metrics" and "GET /healthz" on its own address, on one thread.
class MonitorServer {
  public:
    MonitorServer(std::string host, int port, Metrics& metrics, Database& database,
                  std::function<long long()> openConnections);
    ~MonitorServer();

    bool Bind(std::string& error);
    int port() const;
    void Start();  // serves on a thread of its own until Stop
    void Stop();

  private:
    Reply Route(const std::string& method, const std::string& path);

    Metrics& metrics_;
    Database& database_;
    std::function<long long()> openConnections_;
    std::unique_ptr<HttpServer> http_;
    std::thread thread_;
};

}  // namespace kelvora
