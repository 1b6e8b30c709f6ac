// The HTTP(S) front of the server: routes /Kelvora/<endpoint> to its handler, limits body
// sizes, writes one log line per request and stops cleanly.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "database.h"
#include "endpoints.h"
#include "request_log.h"
#include "settings.h"

namespace kelvora {

class Dashboard;
class HttpServer;
class ReplyCache;
struct HttpRequest;

class Server {
  public:
    Server(Settings settings, Database& database);
    ~Server();

    // Binds the listening socket (port 0 picks a free one); false with a message on failure.
    bool Bind(std::string& error);
    int port() const { return port_; }
    // Serves until Stop; requests in flight are finished before it returns.
    void Run();
    void Stop();
    bool Running() const;
    // Opens the request log file again (on SIGHUP, after rotation); false with a message when
    // it cannot be, and the old file stays in use.
    bool ReopenLog(std::string& error);

  private:
    Reply Route(const HttpRequest& request);
    // The reply when the event thread can give it at once (a cached "my_course.jsp").
    std::optional<Reply> Quick(const HttpRequest& request) const;
    Reply MyCourse(Context& context, const Form& form);
    Reply Post(const std::string& endpoint, const HttpRequest& request);
    Reply DoneApplicant(const HttpRequest& request);

    Settings settings_;
    Database& database_;
    std::unique_ptr<RequestLog> log_;
    std::unique_ptr<ReplyCache> cache_;     // null when settings_.tokenCacheMs is 0
    std::unique_ptr<Dashboard> dashboard_;  // /dashboard/
    std::unique_ptr<HttpServer> http_;
    int port_ = 0;
};

}  // namespace kelvora
