// A scripted HTTP/1.1 server on 127.0.0.1 and an ephemeral port, for tests of everything that
// talks HTTP. It records every request (method, path, query, headers, body) and answers each
// path from a script of replies: a status and a body, a delay, a head that is never followed
// by its body, or a connection closed without a reply. One connection per request.
//
//   TestHttpServer server;
//   server.Script("/Kelvora/login.jsp", {ScriptedReply::Json(R"({"token":"t"})")});
//   ... server.base() + "/Kelvora/" ...
//   EXPECT_EQ(server.RequestsTo("/Kelvora/login.jsp")[0].Form(), expectedFields);
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform::test_support {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// "a%20b+c" → "a b c".
inline std::string UrlDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            // An escape needs two hex digits after the "%"; otherwise the "%" is copied as it
            // stands, so "100%" is unchanged. For "%20" the two digits give 0x20, a space, and `i`
            // skips them.
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(text[i + 1]) &&
                   std::isxdigit(text[i + 2])) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The fields of a URL-encoded form, in order.
inline FormFields ParseForm(const std::string& encoded) {
    FormFields fields;
    size_t start = 0;
    // An empty string gives no fields. "a=1&&b" gives ("a","1"), ("","") and ("b",""), while a
    // single trailing "&" adds nothing.
    while (start < encoded.size()) {
        size_t end = encoded.find('&', start);
        if (end == std::string::npos) end = encoded.size();
        std::string pair = encoded.substr(start, end - start);
        // The split is at the first "=", so "a=b=c" has the value "b=c". Decoding comes after
        // splitting, so an encoded "&" or "=" inside a value is not taken for a separator.
        size_t eq = pair.find('=');
        if (eq == std::string::npos)
            fields.emplace_back(UrlDecode(pair), "");
        else
            fields.emplace_back(UrlDecode(pair.substr(0, eq)), UrlDecode(pair.substr(eq + 1)));
        start = end + 1;
    }
    return fields;
}

struct RecordedRequest {
    std::string method;
    std::string path;   // without the query
    std::string query;  // after "?", still encoded
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    FormFields Form() const { return ParseForm(body); }
    FormFields QueryFields() const { return ParseForm(query); }
    // The value of a header, by name without regard to case; empty when absent.
    std::string Header(const std::string& name) const {
        // When a header is repeated, the first one received is returned; `headers` still holds the
        // others in order.
        for (auto& [key, value] : headers) {
            if (key.size() == name.size() &&
                std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                }))
                return value;
        }
        return {};
    }
};

struct ScriptedReply {
    enum class Kind { Reply, Hang, Close };
    // The factories below fill these members by position, so their order must stay in step with
    // those initialiser lists.
    Kind kind = Kind::Reply;
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    int delayMs = 0;
    std::vector<std::string> headers{};  // more of the head, "Name: value"

    static ScriptedReply Json(std::string body) { return {Kind::Reply, 200, std::move(body)}; }
    static ScriptedReply Text(std::string body) {
        return {Kind::Reply, 200, std::move(body), "text/plain; charset=utf-8"};
    }
    static ScriptedReply Status(int status, std::string body = "") {
        return {Kind::Reply, status, std::move(body)};
    }
    // A redirect to `location` (301, 302, 303, 307 or 308).
    static ScriptedReply Redirect(int status, std::string location) {
        ScriptedReply reply{Kind::Reply, status, "moved"};
        reply.contentType = "text/plain; charset=utf-8";
        reply.headers.push_back("Location: " + std::move(location));
        return reply;
    }
    // The status line and a head promising a body that never comes; the connection stays
    // open until the server stops.
    static ScriptedReply Hang() { return {Kind::Hang, 200, ""}; }
    // The connection is closed as soon as the request has arrived.
    static ScriptedReply Close() { return {Kind::Close, 200, ""}; }
    // Callable on a temporary, so that it chains onto a factory: Json("{}").After(50) answers
    // after at least 50 ms. The delay applies to Hang and Close as well.
    ScriptedReply After(int milliseconds) && {
        delayMs = milliseconds;
        return std::move(*this);
    }
};

class TestHttpServer {
  public:
    using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

    TestHttpServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Port 0 lets the system choose a free port; getsockname below reads back which one it
        // was.
        sockaddr_in address = Loopback(0);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 64) != 0) {
            // On failure port_ stays 0 and no thread is started, so listening() is false and Stop
            // has nothing to join.
            close(listener_);
            listener_ = -1;
            return;
        }
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, when the socket, the port and the members declared after the thread are
        // ready for AcceptLoop to use.
        accepting_ = std::thread([this] { AcceptLoop(); });
    }
    ~TestHttpServer() { Stop(); }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool listening() const { return port_ > 0; }
    int port() const { return port_; }
    // "http://127.0.0.1:PORT", without a final "/".
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Replies for a path, played in order; the last one repeats.
    void Script(const std::string& path, std::vector<ScriptedReply> replies) {
        std::lock_guard lock(mutex_);
        // Scripting a path again starts from the first reply. Script and Handle each remove the
        // other's entry, so the later call decides how the path is answered.
        scripts_[path] = {std::move(replies), 0};
        handlers_.erase(path);
    }
    // Computes the reply from each request to the path. The handler runs on the connection's
    // thread, so requests that overlap may run it at the same time, and what it captures must
    // allow for that.
    void Handle(const std::string& path, Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_[path] = std::move(handler);
        scripts_.erase(path);
    }

    // Returns a copy taken under the lock, so the caller can walk it while connections go on
    // recording.
    std::vector<RecordedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<RecordedRequest> RequestsTo(const std::string& path) const {
        std::vector<RecordedRequest> matching;
        // Works on the snapshot from requests(), which takes the mutex itself; holding the mutex
        // here as well would deadlock. The path is compared without its query.
        for (auto& request : requests())
            if (request.path == path) matching.push_back(request);
        return matching;
    }
    void ClearRequests() {
        std::lock_guard lock(mutex_);
        requests_.clear();
    }

    // Closes the listener and every open connection; a hanging reply ends here.
    void Stop() {
        // The first call does the work and later ones return at once, so a test may stop the
        // server before the destructor does. Setting the flag also ends the polling, delay and
        // hang loops in the other threads.
        if (stopping_.exchange(true)) return;
        // The accept thread is joined before the listener is closed and the connections are taken,
        // so it cannot poll a closed descriptor or add a connection after the swap.
        if (accepting_.joinable()) accepting_.join();
        if (listener_ >= 0) close(listener_);
        listener_ = -1;
        std::vector<std::thread> connections;
        {
            std::lock_guard lock(mutex_);
            connections.swap(connections_);
        }
        // Joined without the mutex, because a connection thread may still need it in ReplyFor. A
        // handler that has not returned holds Stop up here.
        for (auto& connection : connections) connection.join();
    }

    // A loopback port where nothing listens: connections to it are refused.
    static int RefusedPort() {
        int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        close(probe);  // bound but never listening, then closed: the port is free and refused
        return ntohs(address.sin_port);
    }

  private:
    static sockaddr_in Loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    // Waits for the socket to be readable, a tenth of a second at a time, until the server
    // stops.
    bool Readable(int fd) const {
        pollfd p{fd, POLLIN, 0};
        while (!stopping_) {
            // The 100 ms timeout bounds how long a silent socket can keep Stop waiting. A closed
            // peer also counts as ready, and the recv that follows then reports the end.
            int ready = poll(&p, 1, 100);
            if (ready > 0) return true;
            if (ready < 0) return false;
        }
        return false;
    }

    void AcceptLoop() {
        while (Readable(listener_)) {
            int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard lock(mutex_);
            // The thread owns `fd` and closes it however Serve returns. Finished threads stay in
            // the list until Stop joins them.
            connections_.emplace_back([this, fd] {
                Serve(fd);
                close(fd);
            });
        }
    }

    void SendAll(int fd, const std::string& data) const {
        size_t sent = 0;
        while (sent < data.size()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
            // closed connection into an error return instead of a SIGPIPE that would end the test
            // process; the rest is then dropped.
            ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    // Reads one request; false when the peer went away first.
    bool ReadRequest(int fd, RecordedRequest& request) {
        std::string data;
        size_t headEnd = std::string::npos;
        char buffer[65536];
        // The head can arrive in several pieces, so the blank line is searched for in everything
        // received so far.
        while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
            if (!Readable(fd)) return false;
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            data.append(buffer, static_cast<size_t>(n));
        }
        std::string head = data.substr(0, headEnd);
        std::string line = head.substr(0, head.find("\r\n"));
        // The target lies between the first and last space. In "GET /a?b=1 HTTP/1.1" these are at
        // 3 and 10, giving the six characters "/a?b=1", then path "/a" and query "b=1".
        size_t space1 = line.find(' '), space2 = line.rfind(' ');
        request.method = line.substr(0, space1);
        std::string target = line.substr(space1 + 1, space2 - space1 - 1);
        size_t question = target.find('?');
        request.path = target.substr(0, question);
        if (question != std::string::npos) request.query = target.substr(question + 1);
        // `pos` stands on the line break before a header. `head` excludes the closing blank line,
        // so the last header has no break after it and `next` becomes npos, which ends the loop.
        size_t pos = head.find("\r\n");
        while (pos != std::string::npos && pos < head.size()) {
            size_t next = head.find("\r\n", pos + 2);
            std::string header = head.substr(
                pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
            size_t colon = header.find(':');
            if (colon != std::string::npos) {
                std::string value = header.substr(colon + 1);
                // Drops the spaces after the colon; for a value made up of spaces the search gives
                // npos and the whole value is erased.
                value.erase(0, value.find_first_not_of(' '));
                request.headers.emplace_back(header.substr(0, colon), value);
            }
            pos = next;
        }
        // The body is measured by Content-Length; without that header it is whatever arrived
        // together with the head.
        size_t length = 0;
        if (auto text = request.Header("Content-Length"); !text.empty()) length = std::stoul(text);
        // A client that sends this header may hold its body back until it sees the interim
        // response, so it must go out before the body is read.
        if (request.Header("Expect") == "100-continue")
            SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
        // The reads for the head may already have taken some or all of the body, which begins
        // after the four characters of the blank line.
        request.body = data.substr(headEnd + 4);
        while (request.body.size() < length) {
            if (!Readable(fd)) return false;
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            request.body.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

    ScriptedReply ReplyFor(const RecordedRequest& request) {
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            // Recorded before a reply is chosen or delayed, so a test can see a request that is
            // still pending or that ends in the 404 below.
            requests_.push_back(request);
            if (auto it = handlers_.find(request.path); it != handlers_.end()) {
                handler = it->second;
            } else if (auto script = scripts_.find(request.path);
                       script != scripts_.end() && !script->second.first.empty()) {
                auto& [replies, next] = script->second;
                // The index stops at the last reply: with two replies, requests get 0, 1, 1 and so
                // on. The empty script was ruled out above, so size() - 1 cannot wrap.
                ScriptedReply reply = replies[std::min(next, replies.size() - 1)];
                ++next;
                return reply;
            } else {
                return ScriptedReply::Status(404, "no reply scripted for " + request.path);
            }
        }
        // Called on a copy with the mutex released, so a handler may itself call requests(),
        // Script or Handle on this server.
        return handler(request);
    }

    void Serve(int fd) {
        RecordedRequest request;
        if (!ReadRequest(fd, request)) return;
        ScriptedReply reply = ReplyFor(request);
        // Sleeps in 10 ms slices so that Stop can cut the delay short; a delay of 25 takes three
        // slices.
        for (int waited = 0; waited < reply.delayMs && !stopping_; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Returning without sending is enough, since the thread started in AcceptLoop closes the
        // descriptor.
        if (reply.kind == ScriptedReply::Kind::Close) return;
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                           "\r\nContent-Type: " + reply.contentType + "\r\nConnection: close\r\n";
        for (const auto& header : reply.headers) head += header + "\r\n";
        if (reply.kind == ScriptedReply::Kind::Hang) {
            // Sends ten bytes of the promised 1000, so the client has a status and the start of a
            // body and goes on waiting for the rest.
            SendAll(fd, head + "Content-Length: 1000\r\n\r\n{\"Users\":[");
            while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        SendAll(fd, head + "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n" +
                        reply.body);
    }

    static std::string Reason(int status) {
        switch (status) {
            case 200:
                return "OK";
            case 301:
                return "Moved Permanently";
            case 302:
                return "Found";
            case 303:
                return "See Other";
            case 307:
                return "Temporary Redirect";
            case 308:
                return "Permanent Redirect";
            case 400:
                return "Bad Request";
            case 403:
                return "Forbidden";
            case 404:
                return "Not Found";
            case 413:
                return "Payload Too Large";
            case 500:
                return "Internal Server Error";
            // Other codes still need a well-formed status line: 418 gives "HTTP/1.1 418 Status".
            default:
                return "Status";
        }
    }

    int listener_ = -1;
    // 0 until the constructor has a listening socket; written before the accept thread starts and
    // not changed afterwards.
    int port_ = 0;
    // Atomic because the threads poll it without taking the mutex.
    std::atomic<bool> stopping_{false};
    std::thread accepting_;
    // Guards the four containers below; mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::vector<RecordedRequest> requests_;
    // The number beside the replies counts the requests already answered from them.
    std::map<std::string, std::pair<std::vector<ScriptedReply>, size_t>> scripts_;
    std::map<std::string, Handler> handlers_;
};

}  // namespace platform::test_support
