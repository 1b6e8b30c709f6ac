// The HTTP/1.1 front: event threads, each running its own share of the connections, parse
// requests and write replies; the handler runs on a pool of workers, so a handler that waits
// on the database never holds up another connection. Only a reply that needs no waiting (the
// quick option) is given on the event thread. Bodies are framed by Content-Length only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "endpoints.h"
#include "request_log.h"

namespace kelvora {

// The head of a request: only what the server acts on.
struct RequestHead {
    std::string method;
    std::string path;   // percent-decoded, without the query
    std::string query;  // as sent, after '?'
    std::string contentType;
    int minorVersion = 1;  // HTTP/1.<minor>
    std::uint64_t contentLength = 0;
    bool keepAlive = true;
    bool expectContinue = false;
    // Read for the dashboard: its session cookie, CSRF token and the static files' caching.
    std::string cookie, csrfToken, ifNoneMatch, acceptEncoding;
};

struct HttpRequest {
    RequestHead head;
    std::string body;
    bool bodyTooLarge = false;  // the body was not kept
    // The client's IP address as text, without the port ("127.0.0.1", "::1"; an IPv4 client
    // of an IPv6 socket shows as IPv4). Never empty for a request that reached a handler.
    std::string peerAddress;
};

struct HttpLimits {
    std::size_t maxHeadBytes = 16 * 1024;         // 431 beyond
    std::size_t maxBodyBytes = 16 * 1024 * 1024;  // 413 beyond
    int headTimeoutMs = 10'000;                   // from the first byte to the blank line
    int idleTimeoutMs = 60'000;                   // between keep-alive requests
    std::size_t minBodyBytesPerSecond = 1024;     // after headTimeoutMs of grace
    int maxConnections = 10'000;                  // 503 beyond
    // Beyond this many open connections from one client address a new one from it is closed at
    // once, so that no single address can take every connection.
    int maxConnectionsPerAddress = 256;
    // Bodies in flight held together; a body that would pass it is answered 503 and closed.
    // A body no larger than maxHeadBytes is not counted: any connection may hold that much.
    std::size_t maxBodyMemoryBytes = 256 * 1024 * 1024;
};

struct HttpOptions {
    std::string host;
    int port = 0;           // 0 picks a free one
    int ioThreads = 0;      // 0: one per core
    int workerThreads = 0;  // 0: half the cores, at least two
    HttpLimits limits;
    std::string tlsCert, tlsKey;  // empty for plain HTTP
    // Run on the event thread before a request goes to the workers: the reply when it can be
    // given without blocking (no database, no lock held for long), otherwise nothing.
    std::function<std::optional<Reply>(const HttpRequest&)> quick;
};

using HttpHandler = std::function<Reply(const HttpRequest&)>;

class HttpServer {
  public:
    // log may be null.
    HttpServer(HttpOptions options, HttpHandler handler, RequestLog* log);
    ~HttpServer();

    // Loads the certificate and binds; false with the reason on failure.
    bool Bind(std::string& error);
    int port() const;
    // Serves until Stop; requests in flight are finished, idle connections closed.
    void Run();
    void Stop();
    bool Running() const;

    struct Front;  // the event loops, the connections and the workers

  private:
    std::unique_ptr<Front> front_;
};

}  // namespace kelvora
