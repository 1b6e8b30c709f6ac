#include "http_server.h"

#include <malloc.h>
#include <openssl/ssl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "url.h"

namespace kelvora {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t kReadChunk = 16 * 1024;
// After a refusal, what the client may still be sending is read and dropped, so that it gets
// the reply rather than a reset: up to this much, and for this long in all (never more than
// the head time), however slowly it comes.
constexpr std::size_t kMaxDrainBytes = 64 * 1024 * 1024;
constexpr milliseconds kMaxDrainTime{3000};
constexpr milliseconds kRejectLinger{1000};
// Buffers of a connection past these sizes are given back once its request is done, so that
// an idle keep-alive connection does not keep the memory of its largest request.
constexpr std::size_t kKeptBufferBytes = 64 * 1024;
// After this many connections have closed, or this much body memory has been freed, free
// memory the allocator keeps is given back to the system (at most once a second).
constexpr int kTrimAfterClosed = 1000;
constexpr std::size_t kTrimAfterBodyBytes = 64 * 1024 * 1024;
constexpr milliseconds kTrimInterval{1000};

const char* Reason(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 304:
            return "Not Modified";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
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

// Status line, headers and body in one buffer, so a reply is one write.
void FormatReply(const Reply& reply, bool keepAlive, bool withBody, std::string& out) {
    out.clear();
    out += "HTTP/1.1 ";
    out += std::to_string(reply.status);
    out += ' ';
    out += Reason(reply.status);
    out += "\r\n";
    // A reply that names its own type (a dashboard file) keeps it; every other one is JSON.
    bool typed = std::any_of(reply.headers.begin(), reply.headers.end(),
                             [](const auto& h) { return beast::iequals(h.first, "Content-Type"); });
    if (!reply.body.empty() && !typed) out += "Content-Type: application/json; charset=utf-8\r\n";
    for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
    out += "Content-Length: ";
    out += std::to_string(reply.body.size() + (reply.file ? reply.file->size : 0));
    out += keepAlive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n";
    if (withBody) out += reply.body;
}

// No copy is made, so the result is good only as long as the parser's message that holds the text.
std::string_view View(beast::string_view text) { return {text.data(), text.size()}; }

// 0 when the head is one the server serves, otherwise the status to refuse it with.
int ReadHead(const http::request_parser<http::empty_body>& parser, RequestHead& out) {
    const auto& head = parser.get();
    if (head.version() != 10 && head.version() != 11) return 400;
    out.minorVersion = head.version() % 10;
    std::string_view target = View(head.target());
    if (target.empty() || target.front() != '/') return 400;
    for (char c : target)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') return 400;
    out.method.assign(View(head.method_string()));
    std::size_t question = target.find('?');
    out.path = DecodeUrl(target.substr(0, question), false);
    out.query.assign(question == std::string_view::npos ? std::string_view{}
                                                        : target.substr(question + 1));
    if (head.find(http::field::transfer_encoding) != head.end())
        return head.find(http::field::content_length) != head.end() ? 400 : 411;
    out.contentLength = parser.content_length().value_or(0);
    out.contentType.assign(View(head[http::field::content_type]));
    if (auto expect = head.find(http::field::expect); expect != head.end()) {
        if (!beast::iequals(expect->value(), "100-continue")) return 417;
        out.expectContinue = true;
    }
    out.keepAlive = out.minorVersion == 1 && head.keep_alive();
    out.cookie.assign(View(head[http::field::cookie]));
    out.csrfToken.assign(View(head["X-CSRF-Token"]));
    out.ifNoneMatch.assign(View(head[http::field::if_none_match]));
    out.acceptEncoding.assign(View(head[http::field::accept_encoding]));
    return 0;
}

// Fails when the client is already gone, and "-" then stands in so that log lines keep their
// shape. The error is checked before the address is looked at.
std::string PeerAddress(const tcp::socket& socket) {
    beast::error_code ec;
    asio::ip::address address = socket.remote_endpoint(ec).address();
    if (ec) return "-";
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    return address.to_string();
}

// Many idle keep-alive connections need many descriptors; the soft limit is often far below
// what the system allows.
void RaiseDescriptorLimit() {
    // Failure is ignored: the server then runs with the lower limit, and Accept waits when
    // descriptors run out. Raising the soft limit up to the hard one needs no privilege.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// The first code is the limit of the process, while ENFILE is that of the whole system and has to
// be compared by its raw value.
bool OutOfDescriptors(const beast::error_code& ec) {
    return ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
           ec == asio::error::no_memory || ec.value() == ENFILE;
}

// An obsolete line folding (a header line that starts with a space or a tab) in a complete
// head. Parsers disagree on how to join such lines, so it is refused rather than guessed.
bool HasFoldedLine(std::string_view head) {
    for (std::size_t at = head.find('\n'); at != std::string_view::npos && at + 1 < head.size();
         at = head.find('\n', at + 1))
        if (head[at + 1] == ' ' || head[at + 1] == '\t') return true;
    return false;
}

// Lets a shard keep plain and TLS sessions, which are different template instances, in one set.
class SessionBase {
  public:
    virtual ~SessionBase() = default;
    // Ends the connection when it waits for its next request (the server is stopping).
    virtual void CloseIfIdle() = 0;
    // Ends the connection when its deadline has passed.
    virtual void Expire(Clock::time_point now) = 0;
};

// The connections of one event thread, touched only on that thread. One timer per thread
// sweeps their deadlines, which costs far less than a timer per read or write.
struct Shard {
    // The hint says that one thread runs this loop. Other threads may still post to it, as the
    // workers, Admit and Stop do.
    asio::io_context context{1};
    asio::steady_timer sweep{context};
    // Not owning: the handlers of pending operations keep a session alive, and its destructor
    // takes the entry out.
    std::unordered_set<SessionBase*> sessions;
};

}  // namespace

FileBody::~FileBody() {
    if (fd >= 0) ::close(fd);
}

struct HttpServer::Front {
    HttpOptions options;
    HttpHandler handler;
    RequestLog* log;
    std::vector<std::unique_ptr<Shard>> shards;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    std::optional<asio::ssl::context> tls;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> retry;
    std::unique_ptr<asio::thread_pool> workers;
    std::atomic<int> open{0};
    std::mutex addressesMutex;
    std::unordered_map<std::string, int> perAddress;  // open connections; no entry at zero
    std::atomic<std::size_t> bodyBytes{0};            // counted bodies held
    std::atomic<int> closedSinceTrim{0};
    std::atomic<std::size_t> freedSinceTrim{0};
    Clock::time_point lastTrim{};
    std::atomic<bool> stopping{false};
    std::atomic<bool> running{false};
    // Needs no atomic, as only handlers on the first shard's thread touch it.
    std::size_t nextShard = 0;
    int port = 0;

    void Accept();
    void Sweep(Shard& shard);
    void Admit(tcp::socket socket, Shard& shard);
    void Reject(tcp::socket socket);
    bool ReserveBody(std::size_t bytes) {
        std::size_t held = bodyBytes.load();
        do {
            if (held + bytes > options.limits.maxBodyMemoryBytes) return false;
        } while (!bodyBytes.compare_exchange_weak(held, held + bytes));
        return true;
    }
    void ReleaseBody(std::size_t bytes) {
        bodyBytes -= bytes;
        freedSinceTrim += bytes;
    }
    void Closed(const std::string& peer) {
        {
            std::lock_guard lock(addressesMutex);
            auto entry = perAddress.find(peer);
            if (entry != perAddress.end() && --entry->second <= 0) perAddress.erase(entry);
        }
        ++closedSinceTrim;
        --open;
    }
    void TrimAfterBursts();
    void Log(const HttpRequest& request, int status) {
        if (log)
            log->Add(request.peerAddress + " " + request.head.method + " " + request.head.path +
                     " " + std::to_string(status));
    }
};

namespace {

template <class Stream>
class Session final : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
  public:
    // Evaluated at compile time: TLS replies are never written by a worker, and only a TLS stream
    // has a handshake.
    static constexpr bool kTls = !std::is_same_v<Stream, tcp::socket>;

    template <class... Args>
    Session(HttpServer::Front& front, Shard& shard, std::string peer, Args&&... args)
        : front_(front),
          limits_(front.options.limits),
          shard_(shard),
          stream_(std::forward<Args>(args)...) {
        request_.peerAddress = std::move(peer);
    }
    ~Session() override {
        shard_.sessions.erase(this);
        ReleaseBody();
        front_.Closed(request_.peerAddress);
    }

    // Separate from the constructor because shared_from_this works only once a shared pointer owns
    // the object.
    void Start() {
        shard_.sessions.insert(this);
        if constexpr (kTls) {
            // The handshake has its own head time, and NextRequest then grants a new one: with the
            // default 10 s, a client may take 10 s to shake hands and 10 s more before its first
            // byte.
            ExpireAfter(limits_.headTimeoutMs);
            stream_.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (!ec) self->NextRequest(true);
                                    });
        } else {
            // Workers write replies themselves when the socket takes them at once.
            beast::error_code ec;
            // Without this, write_some in WriteAndWait would hold the worker until a slow client
            // took the bytes, instead of failing with "would block".
            stream_.non_blocking(true, ec);
            NextRequest(true);
        }
    }

    // A request whose bytes have arrived is in flight, not idle: still in the socket, or read
    // already with its completion queued behind this call. Cancelling leaves the latter alone;
    // a read that is still waiting ends, and the connection with it.
    void CloseIfIdle() override {
        // A worker may just be writing the reply and starting the next read, which changes idle_
        // and uses the same socket.
        std::lock_guard lock(foreign_);
        beast::error_code ec;
        if (idle_ && Lowest().available(ec) == 0) Lowest().cancel(ec);
    }

    void Expire(Clock::time_point now) override {
        std::lock_guard lock(foreign_);
        // Closing makes the pending operation fail, and its handler then drops the session. A
        // deadline of max() is never reached, which is how Dispatch switches the check off.
        if (now >= deadline_) CloseSocket();
    }

  private:
    tcp::socket& Lowest() {
        if constexpr (kTls)
            return stream_.next_layer();
        else
            return stream_;
    }
    void CloseSocket() {
        beast::error_code ec;
        Lowest().close(ec);
    }
    void ExpireAfter(int ms) { deadline_ = Clock::now() + milliseconds(ms); }
    void ReleaseBody() {
        if (reserved_ == 0) return;
        front_.ReleaseBody(reserved_);
        reserved_ = 0;
    }
    // What the last request needed beyond the usual is given back before the connection waits.
    void ShrinkBuffers() {
        if (request_.body.capacity() > kKeptBufferBytes) std::string().swap(request_.body);
        if (out_.capacity() > kKeptBufferBytes) std::string().swap(out_);
        if (buffer_.size() == 0 && buffer_.capacity() > 2 * kReadChunk) buffer_.shrink_to_fit();
    }

    // Appends what arrives to buffer_ and goes on with the given step, on the connection's thread.
    // Only one read may be pending, as the space it fills belongs to buffer_.
    template <class Then>
    void ReadSome(Then then) {
        stream_.async_read_some(
            buffer_.prepare(kReadChunk),
            [self = this->shared_from_this(), then](beast::error_code ec, std::size_t n) {
                if (ec) return;  // closed, timed out or reset: the session ends here
                self->buffer_.commit(n);
                (self.get()->*then)();
            });
    }

    // A new connection has the head time to send its first request; between keep-alive
    // requests it may wait the idle time.
    void NextRequest(bool fresh) {
        request_.head = RequestHead{};
        request_.body.clear();
        request_.bodyTooLarge = false;
        ReleaseBody();
        ShrinkBuffers();
        malformed_ = false;
        folded_ = false;
        headParser_.emplace();
        headParser_->header_limit(static_cast<std::uint32_t>(limits_.maxHeadBytes));
        headParser_->body_limit(std::numeric_limits<std::uint64_t>::max());  // checked below
        headParser_->eager(false);
        if (buffer_.size() > 0) {
            headDeadline_ = Clock::now() + milliseconds(limits_.headTimeoutMs);
            ParseHead();
            return;
        }
        beast::error_code ec;
        if (front_.stopping && Lowest().available(ec) == 0) return Close(false);
        idle_ = true;
        ExpireAfter(fresh ? limits_.headTimeoutMs : limits_.idleTimeoutMs);
        ReadSome(&Session::FirstBytes);
    }

    void FirstBytes() {
        // The head time runs from here and not from the start of the wait, so a long idle spell
        // does not shorten it.
        idle_ = false;
        headDeadline_ = Clock::now() + milliseconds(limits_.headTimeoutMs);
        ParseHead();
    }

    void ParseHead() {
        beast::error_code ec;
        if (malformed_) {
            ec = http::error::bad_version;  // what it was does not matter any more
        } else if (buffer_.size() > 0) {
            std::size_t used = headParser_->put(buffer_.data(), ec);
            // The parser takes a head only whole, so its lines are all here.
            folded_ =
                folded_ || HasFoldedLine({static_cast<const char*>(buffer_.data().data()), used});
            buffer_.consume(used);
        }
        if (ec && ec != http::error::need_more) {
            if (ec == http::error::header_limit || buffer_.size() >= limits_.maxHeadBytes)
                return Refuse(431);
            // Refused once the head is complete, as a client sending lines ended by a bare LF
            // never completes it.
            std::string_view received(static_cast<const char*>(buffer_.data().data()),
                                      buffer_.size());
            if (received.find("\r\n\r\n") != std::string_view::npos) return Refuse(400);
            malformed_ = true;
            deadline_ = headDeadline_;
            return ReadSome(&Session::ParseHead);
        }
        if (!headParser_->is_header_done()) {
            deadline_ = headDeadline_;
            return ReadSome(&Session::ParseHead);
        }
        if (folded_) return Refuse(400);
        if (int refused = ReadHead(*headParser_, request_.head)) return Refuse(refused);
        const RequestHead& head = request_.head;
        if (head.contentLength > limits_.maxBodyBytes) {
            request_.bodyTooLarge = true;
            return Dispatch();
        }
        if (headParser_->is_done()) return Dispatch();
        // The parser sets the whole body aside as soon as it starts on it.
        if (head.contentLength > limits_.maxHeadBytes) {
            if (!front_.ReserveBody(head.contentLength)) return Refuse(503);
            reserved_ = head.contentLength;
        }
        bodyParser_.emplace(std::move(*headParser_));
        bodyParser_->body_limit(limits_.maxBodyBytes);
        bodyParser_->eager(true);
        windowStart_ = Clock::now();
        windowBytes_ = 0;
        bodyReceived_ = 0;
        if (head.expectContinue && buffer_.size() == 0) {
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            ExpireAfter(limits_.idleTimeoutMs);
            asio::async_write(stream_, asio::buffer(kContinue),
                              [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                  if (!ec) self->ParseBody();
                              });
            return;
        }
        ParseBody();
    }

    // From the head on, every stretch of the head time must bring the floor rate's worth of
    // that time, so bytes sent fast at first earn no right to trickle the rest. Without a
    // floor a body may pause for the idle time.
    Clock::time_point BodyDeadline() {
        Clock::time_point now = Clock::now();
        if (limits_.minBodyBytesPerSecond == 0) return now + milliseconds(limits_.idleTimeoutMs);
        std::size_t due =
            std::max<std::size_t>(1, limits_.minBodyBytesPerSecond *
                                         static_cast<std::size_t>(limits_.headTimeoutMs) / 1000);
        if (bodyReceived_ - windowBytes_ >= due) {
            windowStart_ = now;
            windowBytes_ = bodyReceived_;
        }
        return windowStart_ + milliseconds(limits_.headTimeoutMs);
    }

    // On the first call the buffer may hold body bytes that came along with the head.
    void ParseBody() {
        beast::error_code ec;
        if (buffer_.size() > 0) {
            std::size_t used = bodyParser_->put(buffer_.data(), ec);
            // Only what belongs to this body is removed; bytes after it are the next pipelined
            // request.
            buffer_.consume(used);
            bodyReceived_ += used;
        }
        if (ec && ec != http::error::need_more) return Refuse(400);
        if (!bodyParser_->is_done()) {
            // Worked out again for each read, as received bytes push it forward.
            deadline_ = BodyDeadline();
            return ReadSome(&Session::ParseBody);
        }
        // Moved out before the parser that owns it is destroyed.
        request_.body = std::move(bodyParser_->get().body());
        bodyParser_.reset();
        Dispatch();
    }

    // A reply the event thread can give at once is written from here. Otherwise the handler
    // runs on a worker. On plain connections the worker also writes the reply and
    // waits for the next request when that is all there is to do, which saves waking this
    // connection's thread; anything else goes back to that thread.
    void Dispatch() {
        deadline_ = Clock::time_point::max();
        if (front_.options.quick) {
            if (std::optional<Reply> reply = front_.options.quick(request_)) {
                Respond(*reply);
                return Write(0);
            }
        }
        asio::post(*front_.workers, [self = this->shared_from_this(),
                                     work = asio::make_work_guard(shard_.context)]() mutable {
            // A request the process has no memory for fails alone; the server goes on.
            try {
                Reply reply = self->Handle();
                self->Respond(reply);
            } catch (const std::bad_alloc&) {
                return self->Abandon();
            }
            std::size_t sent = 0;
            if constexpr (!kTls) {
                if (self->WriteAndWait(sent)) return;
            }
            Shard& shard = self->shard_;
            asio::post(shard.context, [self = std::move(self), sent] { self->Write(sent); });
        });
    }

    // On a worker; the connection's thread only expires or stops the connection meanwhile,
    // under the same lock.
    bool WriteAndWait(std::size_t& sent) {
        std::lock_guard lock(foreign_);
        beast::error_code ec;
        sent = stream_.write_some(asio::buffer(out_), ec);
        if (ec) sent = 0;  // would block, or fails again on the connection's thread
        if (sent != out_.size() || !keepAlive_ || buffer_.size() > 0 || front_.stopping || file_)
            return false;
        NextRequest(false);
        return true;
    }

    Reply Handle() {
        Reply reply;
        try {
            reply = front_.handler(request_);
        } catch (const std::bad_alloc&) {
            reply = Reply(503, "");
        } catch (const std::exception&) {
            reply = Reply(500, "");
        }
        std::string().swap(request_.body);
        ReleaseBody();
        return reply;
    }

    // Not even the reply could be made: the connection ends. Its thread touches the socket
    // meanwhile only under the same lock, and nothing more needs memory here.
    void Abandon() {
        std::lock_guard lock(foreign_);
        std::string().swap(out_);
        CloseSocket();
    }

    void Respond(const Reply& reply) {
        const RequestHead& head = request_.head;
        keepAlive_ = head.keepAlive && !request_.bodyTooLarge && !front_.stopping;
        drain_ = request_.bodyTooLarge && !head.expectContinue;
        front_.Log(request_, reply.status);
        FormatReply(reply, keepAlive_, head.method != "HEAD", out_);
        if (reply.file && head.method != "HEAD") {
            file_ = reply.file;
            fileSent_ = 0;
        }
    }

    // The next piece of a file body into out_; false when the file cannot be read as long as
    // its head said (the connection then ends, the client seeing a short body).
    bool NextPiece() {
        constexpr std::size_t kPiece = 64 * 1024;
        std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, file_->size - fileSent_));
        out_.resize(want);
        ssize_t got = pread(file_->fd, out_.data(), want, static_cast<off_t>(fileSent_));
        if (got <= 0) return false;
        out_.resize(static_cast<std::size_t>(got));
        fileSent_ += static_cast<std::uint64_t>(got);
        return true;
    }

    // Replies from the event thread without asking the handler, for requests that cannot be read.
    // Both flags must be set before Write, because Written goes by them.
    void Refuse(int status) {
        front_.Log(request_, status);
        FormatReply({status, ""}, false, true, out_);
        keepAlive_ = false;
        drain_ = true;
        Write(0);
    }

    // out_ from byte `sent` on, then the next request or the end of the connection.
    void Write(std::size_t sent) {
        if (sent == out_.size() && file_) {
            if (fileSent_ < file_->size) {
                if (!NextPiece()) {
                    file_.reset();
                    return Close(false);
                }
                return Write(0);
            }
            file_.reset();
        }
        if (sent == out_.size()) return Written();
        ExpireAfter(limits_.idleTimeoutMs);
        asio::async_write(stream_, asio::buffer(out_) + sent,
                          [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                              if (!ec) self->Write(self->out_.size());
                          });
    }

    void Written() {
        if (keepAlive_) return NextRequest(false);
        Close(drain_);
    }

    // With drain, what the client still sends is read and dropped for a while, so that the
    // reply already sent is not lost to a reset.
    void Close(bool drain) {
        beast::error_code ec;
        Lowest().shutdown(drain ? tcp::socket::shutdown_send : tcp::socket::shutdown_both, ec);
        if (!drain) return CloseSocket();
        ReleaseBody();
        std::string().swap(request_.body);
        std::string().swap(out_);
        bodyParser_.reset();
        headParser_.reset();
        buffer_.clear();
        buffer_.shrink_to_fit();
        drained_ = 0;
        // One deadline for the whole drain: a byte now and then does not put it off.
        deadline_ = Clock::now() + std::min(kMaxDrainTime, milliseconds(limits_.headTimeoutMs));
        Drain();
    }

    void Drain() {
        Lowest().async_read_some(
            buffer_.prepare(kReadChunk),
            [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                self->drained_ += n;
                if (ec || self->drained_ > kMaxDrainBytes) return self->CloseSocket();
                self->Drain();
            });
    }

    HttpServer::Front& front_;
    const HttpLimits& limits_;
    Shard& shard_;
    Stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::empty_body>> headParser_;
    std::optional<http::request_parser<http::string_body>> bodyParser_;
    HttpRequest request_;
    std::string out_;
    std::shared_ptr<FileBody> file_;  // the rest of the reply's body, while it is sent
    std::uint64_t fileSent_ = 0;
    std::mutex foreign_;  // held by a worker that reads or writes the socket
    bool idle_ = false;
    bool keepAlive_ = false;
    bool drain_ = false;
    Clock::time_point deadline_ = Clock::time_point::max();
    bool malformed_ = false;  // the head is bad, but has not ended yet
    bool folded_ = false;     // the head has a folded line
    Clock::time_point headDeadline_;
    Clock::time_point windowStart_;  // of the body's current stretch at the floor rate
    std::size_t windowBytes_ = 0;    // body bytes received before it
    std::size_t bodyReceived_ = 0;
    std::size_t reserved_ = 0;  // counted against the bodies' memory
    std::size_t drained_ = 0;
};

// A connection over the limit: told so at once, then closed.
struct Rejected : std::enable_shared_from_this<Rejected> {
    // The parameter hides the member of the same name and is empty once moved, hence this->socket.
    // The timer is declared after the socket and can therefore be built from its executor.
    explicit Rejected(tcp::socket socket)
        : socket(std::move(socket)), linger(this->socket.get_executor()) {}
    void Start() {
        static const std::string kReply =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        linger.expires_after(kRejectLinger);
        // Runs on expiry and on cancel alike, so the socket is closed here in both cases.
        linger.async_wait([self = shared_from_this()](beast::error_code) {
            beast::error_code ignored;
            self->socket.close(ignored);
        });
        asio::async_write(socket, asio::buffer(kReply),
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              beast::error_code ignored;
                              // Ends the sending side only. Reading until the client closes too
                              // keeps unread input from turning the close into a reset that could
                              // destroy the reply.
                              self->socket.shutdown(tcp::socket::shutdown_send, ignored);
                              if (!ec) self->Drain();
                          });
    }
    void Drain() {
        socket.async_read_some(asio::buffer(scratch),
                               [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                   if (!ec) return self->Drain();
                                   // Ends the linger early once the client has closed.
                                   self->linger.cancel();
                               });
    }
    tcp::socket socket;
    asio::steady_timer linger;
    char scratch[4096];
};

}  // namespace

void HttpServer::Front::Accept() {
    // Chosen before the accept, because the new socket is tied to the shard's loop from the start.
    // With four shards the order is 0, 1, 2, 3, 0.
    Shard& shard = *shards[nextShard++ % shards.size()];
    acceptor->async_accept(shard.context, [this, &shard](beast::error_code ec, tcp::socket socket) {
        // Stop has closed the acceptor, and not accepting again ends this chain.
        if (!acceptor->is_open()) return;
        if (!ec) {
            Admit(std::move(socket), shard);
        } else if (OutOfDescriptors(ec)) {
            // Wait for connections to close instead of spinning.
            retry->expires_after(milliseconds(10));
            retry->async_wait([this](beast::error_code waitError) {
                if (!waitError && acceptor->is_open()) Accept();
            });
            return;
        }
        Accept();
    });
}

// Thousands of connections leave freed memory in every thread's arena; once they are gone it
// goes back to the system instead of staying with the process.
void HttpServer::Front::TrimAfterBursts() {
    Clock::time_point now = Clock::now();
    if (now - lastTrim < kTrimInterval) return;
    if (closedSinceTrim < kTrimAfterClosed && freedSinceTrim < kTrimAfterBodyBytes) return;
    lastTrim = now;
    closedSinceTrim = 0;
    freedSinceTrim = 0;
    malloc_trim(0);
}

void HttpServer::Front::Sweep(Shard& shard) {
    const HttpLimits& limits = options.limits;
    int interval = std::clamp(std::min(limits.headTimeoutMs, limits.idleTimeoutMs) / 10, 10, 250);
    shard.sweep.expires_after(milliseconds(interval));
    shard.sweep.async_wait([this, &shard](beast::error_code ec) {
        if (ec) return;
        Clock::time_point now = Clock::now();
        std::vector<SessionBase*> sessions(shard.sessions.begin(), shard.sessions.end());
        for (SessionBase* session : sessions) session->Expire(now);
        if (&shard == shards.front().get()) TrimAfterBursts();
        if (!stopping || !shard.sessions.empty()) Sweep(shard);
    });
}

void HttpServer::Front::Admit(tcp::socket socket, Shard& shard) {
    beast::error_code ec;
    std::string peer = PeerAddress(socket);
    {
        // Refused without a reply: whoever holds this many has had its answers.
        std::lock_guard lock(addressesMutex);
        int& count = perAddress[peer];
        if (count >= options.limits.maxConnectionsPerAddress) {
            if (count == 0) perAddress.erase(peer);
            socket.close(ec);
            return;
        }
        ++count;
    }
    socket.set_option(tcp::no_delay(true), ec);
    if (open >= options.limits.maxConnections) {
        {
            std::lock_guard lock(addressesMutex);
            if (--perAddress[peer] <= 0) perAddress.erase(peer);
        }
        return Reject(std::move(socket));
    }
    ++open;
    asio::post(shard.context, [this, &shard, peer = std::move(peer),
                               socket = std::move(socket)]() mutable {
        if (tls) {
            using TlsStream = asio::ssl::stream<tcp::socket>;
            std::make_shared<Session<TlsStream>>(*this, shard, std::move(peer), std::move(socket),
                                                 *tls)
                ->Start();
        } else {
            std::make_shared<Session<tcp::socket>>(*this, shard, std::move(peer), std::move(socket))
                ->Start();
        }
    });
}

void HttpServer::Front::Reject(tcp::socket socket) {
    // Fetched before the lambda takes the socket, as a moved-from socket should not be asked.
    auto executor = socket.get_executor();
    asio::post(executor, [socket = std::move(socket)]() mutable {
        std::make_shared<Rejected>(std::move(socket))->Start();
    });
}

HttpServer::HttpServer(HttpOptions options, HttpHandler handler, RequestLog* log)
    : front_(std::make_unique<Front>()) {
    front_->options = std::move(options);
    front_->handler = std::move(handler);
    front_->log = log;
    // The core count may be reported as zero, hence the floor of one.
    int threads = front_->options.ioThreads > 0
                      ? front_->options.ioThreads
                      : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 0; i < threads; ++i) {
        // Held by pointer because sessions and handlers refer to their shard, which must stay in
        // place as the vector grows.
        front_->shards.push_back(std::make_unique<Shard>());
        front_->guards.push_back(asio::make_work_guard(front_->shards.back()->context));
    }
    // Measured on loopback: more workers than half the cores only add hand-over latency.
    int workers = front_->options.workerThreads > 0
                      ? front_->options.workerThreads
                      : static_cast<int>(std::max(2u, std::thread::hardware_concurrency() / 2));
    front_->workers = std::make_unique<asio::thread_pool>(static_cast<std::size_t>(workers));
}

// Run must have returned, or never been called, since its threads use front_. The pool is joined
// first, so that no handler is left when the state goes.
HttpServer::~HttpServer() {
    front_->guards.clear();
    front_->workers->join();
}

bool HttpServer::Bind(std::string& error) {
    Front& front = *front_;
    const HttpOptions& options = front.options;
    if (!options.tlsCert.empty()) {
        front.tls.emplace(asio::ssl::context::tls_server);
        SSL_CTX_set_min_proto_version(front.tls->native_handle(), TLS1_2_VERSION);
        beast::error_code ec;
        front.tls->use_certificate_chain_file(options.tlsCert, ec);
        // Each step runs only if the one before it succeeded; the check below makes sure that the
        // key belongs to the certificate.
        if (!ec) front.tls->use_private_key_file(options.tlsKey, asio::ssl::context::pem, ec);
        if (ec || SSL_CTX_check_private_key(front.tls->native_handle()) != 1) {
            error = "cannot load the TLS certificate or key";
            return false;
        }
    }
    RaiseDescriptorLimit();
    std::string where = options.host + ":" + std::to_string(options.port);
    asio::io_context& context = front.shards.front()->context;
    tcp::resolver resolver(context);
    beast::error_code ec;
    auto endpoints = resolver.resolve(options.host, std::to_string(options.port),
                                      tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec) {
        error = "cannot listen on " + where + ": " + ec.message();
        return false;
    }
    // Listens on the first address that works, not on all of them. The next is tried only after a
    // failure.
    for (const auto& entry : endpoints) {
        tcp::acceptor acceptor(context);
        // Clears the failure of the address before, which would otherwise skip every step for this
        // one.
        ec = {};
        acceptor.open(entry.endpoint().protocol(), ec);
        // Lets a restarted server bind while old connections on the port are still winding down.
        if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) acceptor.bind(entry.endpoint(), ec);
        if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
        if (!ec) {
            // Read back from the socket, since port 0 lets the system choose.
            front.port = acceptor.local_endpoint().port();
            front.acceptor.emplace(std::move(acceptor));
            front.retry.emplace(context);
            return true;
        }
    }
    // Tells of the last address tried; the fallback text is for an empty list, which leaves no
    // error.
    error = "cannot listen on " + where + ": " +
            (ec ? ec.message() : std::string("no address to listen on"));
    return false;
}

int HttpServer::port() const { return front_->port; }

bool HttpServer::Running() const { return front_->running; }

void HttpServer::Run() {
    Front& front = *front_;
    if (!front.acceptor) return;
    front.running = true;
    asio::post(front.shards.front()->context, [&front] {
        if (!front.stopping) front.Accept();
    });
    std::vector<std::thread> threads;
    for (auto& shard : front.shards) {
        asio::post(shard->context, [&front, &shard = *shard] { front.Sweep(shard); });
        threads.emplace_back([&shard] {
            // A completion that runs out of memory ends its own connection (its handler, and
            // with it the session, is gone); the thread serves the others on.
            for (;;) {
                try {
                    shard->context.run();
                    return;
                } catch (const std::bad_alloc&) {
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    front.workers->join();
    front.running = false;
}

void HttpServer::Stop() {
    Front& front = *front_;
    // Only the first call acts. It returns without waiting; Run returns when everything has ended.
    if (front.stopping.exchange(true)) return;
    if (front.acceptor)
        asio::post(front.shards.front()->context, [&front] {
            // Connections already made are served: their requests may be on the way.
            beast::error_code ec;
            // Without this, the accept that finds the backlog empty would block the event thread.
            front.acceptor->non_blocking(true, ec);
            // Capped so that clients who keep connecting cannot hold up the stop for ever.
            for (int backlog = 0; backlog < 4096; ++backlog) {
                Shard& shard = *front.shards[front.nextShard++ % front.shards.size()];
                tcp::socket socket(shard.context);
                front.acceptor->accept(socket, ec);
                if (ec) break;
                front.Admit(std::move(socket), shard);
            }
            // Makes the pending accept complete, and its handler then sees the closed acceptor.
            front.acceptor->close(ec);
            front.retry->cancel();
        });
    // Each set is looked at on its own thread. Busy connections are passed over and close after
    // their reply.
    for (auto& shard : front.shards)
        asio::post(shard->context, [&shard = *shard] {
            std::vector<SessionBase*> sessions(shard.sessions.begin(), shard.sessions.end());
            for (SessionBase* session : sessions) session->CloseIfIdle();
        });
    // Comes after the posts above, so the loops still have that work when their guards go.
    front.guards.clear();
}

}  // namespace kelvora
