#include "http_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

namespace kelvora {
namespace {

constexpr std::size_t kMaxHeadBytes = 64 * 1024;
// A refused body is read and dropped up to this much, so that the client, which may still be
// sending it, gets the reply rather than a reset.
constexpr std::uint64_t kMaxDrainBytes = 64 * 1024 * 1024;

const char* Reason(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 409:
            return "Conflict";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 417:
            return "Expectation Failed";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return status < 400 ? "OK" : status < 500 ? "Bad Request" : "Server Error";
    }
}

std::string AddressText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text,
                  sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text,
                  sizeof text);
    return text;
}

void Configure(int fd, int timeoutMs) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

int Listen(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* at = found; at && fd < 0; at = at->ai_next) {
        fd = socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0) continue;
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (bind(fd, at->ai_addr, at->ai_addrlen) != 0 || listen(fd, SOMAXCONN) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

int BoundPort(int fd) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return -1;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6&>(address).sin6_port);
    return -1;
}

}  // namespace

// Bytes received and not yet used: the head being read, or what a client sent after it.
struct HttpServer::Buffer {
    std::vector<char> data = std::vector<char>(kMaxHeadBytes + 16 * 1024);
    std::size_t begin = 0, end = 0;

    std::string_view Unread() const { return {data.data() + begin, end - begin}; }
    void Consume(std::size_t count) {
        begin += count;
        if (begin == end) begin = end = 0;
    }
    void Compact() {
        std::memmove(data.data(), data.data() + begin, end - begin);
        end -= begin;
        begin = 0;
    }
};

HttpServer::HttpServer(HttpOptions options, HttpHandler handler, RequestLog* log)
    : options_(std::move(options)), handler_(std::move(handler)), log_(log) {
    for (int i = 0; i < std::max(1, options_.threads); ++i)
        slots_.push_back(std::make_unique<Slot>());
}

HttpServer::~HttpServer() {
    if (listenFd_ >= 0) ::close(listenFd_);
}

bool HttpServer::Bind(std::string& error) {
    if (!options_.tlsCert.empty()) {
        tls_ = TlsContext::Load(options_.tlsCert, options_.tlsKey);
        if (!tls_) {
            error = "cannot load the TLS certificate or key";
            return false;
        }
    }
    listenFd_ = Listen(options_.host, options_.port);
    port_ = listenFd_ >= 0 ? BoundPort(listenFd_) : -1;
    if (port_ <= 0) {
        error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
        return false;
    }
    return true;
}

void HttpServer::Run() {
    if (listenFd_ < 0) return;
    std::vector<std::thread> workers;
    for (auto& slot : slots_) workers.emplace_back([this, &slot] { Work(*slot); });
    running_ = true;
    Accept();
    {
        std::lock_guard lock(queueMutex_);
        for (const Pending& pending : queue_) ::close(pending.fd);
        queue_.clear();
    }
    queueReady_.notify_all();
    for (std::thread& worker : workers) worker.join();
    running_ = false;
}

void HttpServer::Stop() {
    stopping_ = true;
    // Wakes the blocked accept; the descriptor itself is closed only when the server goes.
    if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
    for (auto& slot : slots_) {
        std::lock_guard lock(slot->mutex);
        if (slot->idleFd >= 0) ::shutdown(slot->idleFd, SHUT_RD);
    }
    queueReady_.notify_all();
}

void HttpServer::Accept() {
    while (!stopping_) {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &size, SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors: wait for connections to close instead of spinning.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        Configure(fd, options_.readTimeoutMs);
        {
            std::lock_guard lock(queueMutex_);
            queue_.push_back({fd, AddressText(address)});
        }
        queueReady_.notify_one();
    }
}

void HttpServer::Work(Slot& slot) {
    // A peer gone mid-write must fail the write, not end the process (TLS writes through the
    // plain socket calls, which have no flag for it).
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    Buffer buffer;
    for (;;) {
        Pending pending;
        {
            std::unique_lock lock(queueMutex_);
            queueReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            pending = std::move(queue_.front());
            queue_.pop_front();
        }
        Stream stream(pending.fd, tls_.get());
        if (!stream.Open()) continue;
        buffer.begin = buffer.end = 0;
        Serve(stream, pending.remote, slot, buffer);
    }
}

void HttpServer::Serve(Stream& stream, const std::string& remote, Slot& slot, Buffer& buffer) {
    while (ServeOne(stream, remote, slot, buffer)) {
    }
}

// A read while the connection holds no request in flight, which Stop may end at once.
long HttpServer::ReadIdle(Stream& stream, Slot& slot, char* data, std::size_t size) {
    {
        std::lock_guard lock(slot.mutex);
        if (stopping_) return 0;
        slot.idleFd = stream.fd();
    }
    long n = stream.Read(data, size);
    std::lock_guard lock(slot.mutex);
    slot.idleFd = -1;
    return n;
}

// One request and its reply; false when the connection is to be closed.
bool HttpServer::ServeOne(Stream& stream, const std::string& remote, Slot& slot, Buffer& buffer) {
    HttpRequest request;
    request.remote = remote;
    std::size_t headLength = 0;
    while ((headLength = HeadLength(buffer.Unread())) == 0) {
        if (buffer.end - buffer.begin >= kMaxHeadBytes) {
            Respond(stream, request, {431, ""}, false);
            return false;
        }
        if (buffer.end == buffer.data.size()) buffer.Compact();
        long n = ReadIdle(stream, slot, buffer.data.data() + buffer.end,
                          buffer.data.size() - buffer.end);
        if (n <= 0) return false;
        buffer.end += static_cast<std::size_t>(n);
    }
    if (headLength > kMaxHeadBytes) {
        Respond(stream, request, {431, ""}, false);
        return false;
    }
    int refused = ParseHead(buffer.Unread().substr(0, headLength), request.head);
    buffer.Consume(headLength);
    if (refused) {
        Respond(stream, request, {refused, ""}, false);
        return false;
    }
    if (!ReadBody(stream, buffer, request)) return false;
    Reply reply = handler_(request);
    bool keepAlive = request.head.keepAlive && !request.bodyTooLarge && !stopping_;
    return Respond(stream, request, reply, keepAlive) && keepAlive;
}

bool HttpServer::ReadBody(Stream& stream, Buffer& buffer, HttpRequest& request) {
    std::uint64_t length = request.head.contentLength;
    auto buffered =
        static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.end - buffer.begin));
    if (length > options_.maxBodyBytes) {
        request.bodyTooLarge = true;
        // A client waiting for the go-ahead sends nothing more; others are drained.
        if (request.head.expectContinue || length > kMaxDrainBytes) return true;
        std::uint64_t left = length - buffered;
        buffer.Consume(buffered);
        buffer.begin = buffer.end = 0;
        while (left > 0) {
            long n = stream.Read(
                buffer.data.data(),
                static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.data.size())));
            if (n <= 0) return false;
            left -= static_cast<std::uint64_t>(n);
        }
        return true;
    }
    request.body.resize(static_cast<std::size_t>(length));
    std::memcpy(request.body.data(), buffer.data.data() + buffer.begin, buffered);
    buffer.Consume(buffered);
    std::size_t got = buffered;
    if (got < request.body.size() && request.head.expectContinue &&
        !stream.Write("HTTP/1.1 100 Continue\r\n\r\n"))
        return false;
    while (got < request.body.size()) {
        long n = stream.Read(request.body.data() + got, request.body.size() - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool HttpServer::Respond(Stream& stream, const HttpRequest& request, const Reply& reply,
                         bool keepAlive) {
    if (log_)
        log_->Add(request.remote + " " + request.head.method + " " + request.head.path + " " +
                  std::to_string(reply.status));
    std::string out;
    out.reserve(160 + reply.body.size());
    out += "HTTP/1.1 ";
    out += std::to_string(reply.status);
    out += ' ';
    out += Reason(reply.status);
    out += "\r\n";
    if (!reply.body.empty()) out += "Content-Type: application/json; charset=utf-8\r\n";
    for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
    out += "Content-Length: ";
    out += std::to_string(reply.body.size());
    out += keepAlive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n";
    if (request.head.method != "HEAD") out += reply.body;
    return stream.Write(out);
}

}  // namespace kelvora
