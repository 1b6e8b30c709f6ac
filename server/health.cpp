/*
 * Answers health checks and metrics requests through an HTTP server that the monitor owns. Its
 * handler passes each request to Route, which asks the database or renders the metrics at that
 * moment. Bind has to succeed before Start, because Run returns at once without a listening
 * socket.
 */
#include "health.h"

#include "http_server.h"

namespace kelvora {

bool DatabaseAnswers(Database& database) {
    std::string error;
    auto connection = database.Acquire(error);
    // Getting no connection counts as no answer; the test also keeps Exec from being called on an
    // empty lease.
    return connection && connection->Exec("SELECT 1").ok;
}

Reply HealthReply(Database& database) {
    Reply reply = DatabaseAnswers(database) ? Reply(200, "ok\n") : Reply(503, "unavailable\n");
    reply.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    // A cached reply would report an earlier state of the database.
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

MonitorServer::MonitorServer(std::string host, int port, Metrics& metrics, Database& database,
                             std::function<long long()> openConnections)
    : metrics_(metrics), database_(database), openConnections_(std::move(openConnections)) {
    HttpOptions options;
    options.host = std::move(host);
    options.port = port;
    options.ioThreads = 1;
    options.workerThreads = 1;
    http_ = std::make_unique<HttpServer>(
        std::move(options),
        [this](const HttpRequest& request) {
            return Route(request.head.method, request.head.path);
        },
        nullptr);
}

// The thread uses this object, and destroying a std::thread that is still joinable ends the
// program.
MonitorServer::~MonitorServer() { Stop(); }

bool MonitorServer::Bind(std::string& error) {
    if (http_->Bind(error)) return true;
    error = "metrics: " + error;
    return false;
}

int MonitorServer::port() const { return http_->port(); }

void MonitorServer::Start() {
    thread_ = std::thread([this] { http_->Run(); });
}

void MonitorServer::Stop() {
    // Not joinable before Start or after an earlier Stop, so calling again does nothing.
    if (!thread_.joinable()) return;
    http_->Stop();  // also when Run has not begun yet: it then returns at once
    thread_.join();
}

Reply MonitorServer::Route(const std::string& method, const std::string& path) {
    if (method != "GET" && method != "HEAD") return {405, ""};
    if (path == "/healthz") return HealthReply(database_);
    if (path != "/metrics") return {404, ""};
    Reply reply(200, metrics_.Render(openConnections_ ? openConnections_() : 0));
    reply.headers.emplace_back("Content-Type", kMetricsContentType);
    return reply;
}

}  // namespace kelvora
