// The HTTP(S) front of the server: routes /Kelvora/<endpoint> to its handler, limits body
// sizes, writes one log line per request and stops cleanly.
#pragma once

#include <memory>
#include <string>

#include "database.h"
#include "request_log.h"
#include "settings.h"

namespace kelvora {

class HttpServer;
struct HttpRequest;
struct Reply;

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

  private:
    Reply Route(const HttpRequest& request);
    Reply Post(const std::string& endpoint, const HttpRequest& request);
    Reply DoneApplicant(const HttpRequest& request);

    Settings settings_;
    Database& database_;
    std::unique_ptr<RequestLog> log_;
    std::unique_ptr<HttpServer> http_;
    int port_ = 0;
};

}  // namespace kelvora
