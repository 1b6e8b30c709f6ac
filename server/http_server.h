// A small HTTP/1.1 server: one accept thread and a fixed pool of workers, each serving one
// keep-alive connection at a time with blocking reads and writes. A request is read whole
// (Content-Length bodies only), handed to the handler, and its reply goes out in one write.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "endpoints.h"
#include "http_parser.h"
#include "http_stream.h"
#include "request_log.h"

namespace kelvora {

struct HttpRequest {
    RequestHead head;
    std::string body;
    bool bodyTooLarge = false;  // the body was not kept
    std::string remote;         // the client's address
};

struct HttpOptions {
    std::string host;
    int port = 0;  // 0 picks a free one
    int threads = 1;
    std::size_t maxBodyBytes = 0;
    int readTimeoutMs = 30000;
    std::string tlsCert, tlsKey;  // empty for plain HTTP
};

using HttpHandler = std::function<Reply(const HttpRequest&)>;

class HttpServer {
  public:
    // log may be null.
    HttpServer(HttpOptions options, HttpHandler handler, RequestLog* log);
    ~HttpServer();

    bool Bind(std::string& error);
    int port() const { return port_; }
    // Serves until Stop; requests in flight are finished, idle connections closed.
    void Run();
    void Stop();
    bool Running() const { return running_; }

  private:
    struct Pending {
        int fd;
        std::string remote;
    };
    // What Stop needs of a worker: the connection it waits on between requests.
    struct Slot {
        std::mutex mutex;
        int idleFd = -1;
    };
    struct Buffer;

    void Accept();
    void Work(Slot& slot);
    void Serve(Stream& stream, const std::string& remote, Slot& slot, Buffer& buffer);
    bool ServeOne(Stream& stream, const std::string& remote, Slot& slot, Buffer& buffer);
    long ReadIdle(Stream& stream, Slot& slot, char* data, std::size_t size);
    bool ReadBody(Stream& stream, Buffer& buffer, HttpRequest& request);
    bool Respond(Stream& stream, const HttpRequest& request, const Reply& reply, bool keepAlive);

    const HttpOptions options_;
    const HttpHandler handler_;
    RequestLog* const log_;
    std::unique_ptr<TlsContext> tls_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    std::vector<std::unique_ptr<Slot>> slots_;
    std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<Pending> queue_;
};

}  // namespace kelvora
