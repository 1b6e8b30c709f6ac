/*
 * Runs HTTP transfers on libcurl's multi interface without blocking the caller. Get and Post build
 * an HttpRequest around an easy handle and pass it to Start, which adds it to one shared multi
 * handle and to the map of active requests. Poll, called by an engine hook or by FinishAll,
 * advances the transfers, takes finished ones out of the map and lets Complete turn curl's result
 * into flags and error text. The shared client has no lock, so all calls belong on one thread.
 */
#include "platform/http.h"

#include <chrono>
#include <map>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace platform {
namespace {

// One multi handle for the program, and the hook that polls it in the running engine.
struct Client {
    CURLM* multi = nullptr;
    // Owns each request from Start until it completes or is aborted, so a transfer goes on even if
    // the caller drops its pointer.
    std::map<CURL*, std::shared_ptr<HttpRequest>> active;
    std::weak_ptr<int> hookAlive;  // expires when the engine holding the hook goes away

    Client() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }
    ~Client() {
        // Handles leave the multi handle first, because clearing the map may destroy a request and
        // its easy handle with it.
        for (auto& [easy, request] : active) curl_multi_remove_handle(multi, easy);
        active.clear();
        curl_multi_cleanup(multi);
    }
};

Client& TheClient() {
    static Client client;
    return client;
}

// Adds the polling hook once per engine. Only the hook's lambda keeps the token alive, so it
// expires with the engine and the next Start hooks into the new one. Without a current engine no
// hook is added, and requests move on only through direct calls of Poll or FinishAll.
void EnsurePolled() {
    Client& client = TheClient();
    Engine* engine = Engine::Current();
    if (!engine || !client.hookAlive.expired()) return;
    auto alive = std::make_shared<int>(0);
    client.hookAlive = alive;
    engine->AddHook(FramePhase::Input, [alive] { Http::Poll(); });
}

// Rounds to the nearest millisecond: 0.1 s gives 100. Zero or less gives 0, which libcurl takes as
// no limit for the whole transfer and as its own default limit for connecting.
long Milliseconds(double seconds) {
    return seconds <= 0 ? 0 : static_cast<long>(seconds * 1000 + 0.5);
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

// curl receives the addresses of this object and of its error buffer, so the object must not move
// while the easy handle exists.
HttpRequest::HttpRequest(std::string url, const HttpOptions& options)
    : url_(std::move(url)),
      maxBodyBytes_(options.maxBodyBytes),
      followRedirects_(options.followRedirects) {
    easy_ = curl_easy_init();
    curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpRequest::OnBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpRequest::OnHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, followRedirects_ ? 1L : 0L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 10L);
    // Neither the address nor a redirect may reach other schemes (file:, ftp:, ...).
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(options.connectTimeoutSeconds));
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, Milliseconds(options.timeoutSeconds));
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, options.verifyTls ? 1L : 0L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, options.verifyTls ? 2L : 0L);
    // Refuses a body whose announced length is already too large; OnBody counts what really
    // arrives.
    curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes_));
    if (!options.caFile.empty()) curl_easy_setopt(easy_, CURLOPT_CAINFO, options.caFile.c_str());
    // curl refers to this list instead of copying it, so it is freed only in the destructor, after
    // the easy handle.
    for (auto& header : options.headers) headers_ = curl_slist_append(headers_, header.c_str());
    if (headers_) curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
}

HttpRequest::~HttpRequest() {
    if (easy_) curl_easy_cleanup(easy_);
    curl_slist_free_all(headers_);
}

// With a limit of 1024 and 1000 bytes held, 24 more are accepted and 25 are refused. Returning
// less than was offered makes curl end the transfer with a write error; tooLarge_ lets Complete
// tell the real cause.
size_t HttpRequest::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<HttpRequest*>(self);
    size_t length = size * count;
    // A body without a Content-Length is only known to be too long while it arrives.
    if (request->body_.size() + length > request->maxBodyBytes_) {
        request->tooLarge_ = true;
        return 0;
    }
    request->body_.append(data, length);
    return length;
}

// curl passes one header line at a time, without a terminating zero. The full length must be
// returned, or curl ends the transfer.
size_t HttpRequest::OnHeader(char* data, size_t size, size_t count, void* self) {
    std::string line(data, size * count);
    // Redirects and "100 Continue" bring several status lines; the last one counts.
    if (line.rfind("HTTP/", 0) == 0) static_cast<HttpRequest*>(self)->statusLine_ = Trimmed(line);
    return size * count;
}

// Called once the handle has left the multi handle. The status is read before the result is
// judged, so a reply refused for its size still reports 200. The body of an HTTP error status is
// kept, while a reply that is too large loses what had arrived.
void HttpRequest::Complete(CURLcode result) {
    done_ = true;
    progress_ = 1;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &responseCode_);
    if (tooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
        networkError_ = true;
        body_.clear();
        error_ = "the reply is larger than " + std::to_string(maxBodyBytes_) + " bytes";
    } else if (result != CURLE_OK) {
        networkError_ = true;
        error_ = errorBuffer_[0] ? Trimmed(errorBuffer_) : curl_easy_strerror(result);
    } else if (responseCode_ >= 400 || (!followRedirects_ && responseCode_ >= 300)) {
        // Only a refused redirect gets here with a status below 400.
        redirectRefused_ = responseCode_ < 400;
        error_ = statusLine_.empty() ? "HTTP " + std::to_string(responseCode_) : statusLine_;
    }
}

// Does nothing for a request that is already done. The response code and the part of the body
// received so far stay as they are.
void HttpRequest::Abort() {
    if (done_) return;
    Client& client = TheClient();
    auto it = client.active.find(easy_);
    if (it == client.active.end()) return;
    auto keep = std::move(it->second);  // this request lives until the function ends
    client.active.erase(it);
    curl_multi_remove_handle(client.multi, easy_);
    done_ = true;
    networkError_ = true;
    error_ = "aborted";
}

// The condition holds its own copy of the pointer, so the request outlives the wait. A null
// pointer counts as done.
WaitUntil operator co_await(const std::shared_ptr<HttpRequest>& request) {
    return WaitUntil{[request] { return !request || request->isDone(); }};
}

// Changes affect later requests only, since the options are read while a request is built.
HttpOptions& Http::defaults() {
    static HttpOptions options;
    return options;
}

std::string Http::EncodeForm(const Form& form) {
    static const char* hex = "0123456789ABCDEF";
    auto append = [](std::string& out, const std::string& text) {
        // The byte must be unsigned: the shift below would otherwise give a negative index for
        // UTF-8 bytes. 0xD9 becomes "%D9", and a space becomes "%20", not "+".
        for (unsigned char c : text) {
            bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
            if (plain) {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 0x0F];
            }
        }
    };
    std::string body;
    for (auto& [name, value] : form) {
        // After the first field the body holds at least "=", so this test separates fields
        // correctly even when a name is empty.
        if (!body.empty()) body += '&';
        append(body, name);
        body += '=';
        append(body, value);
    }
    return body;
}

// Names are compared whole and with their case; Post relies on this to decide about redirects.
bool Http::HoldsSecret(const Form& form) {
    for (auto& [name, value] : form)
        if (name == "password" || name == "newPassword" || name == "token") return true;
    return false;
}

std::shared_ptr<HttpRequest> Http::Get(const std::string& url) { return Get(url, defaults()); }

std::shared_ptr<HttpRequest> Http::Get(const std::string& url, const HttpOptions& options) {
    return Start(std::shared_ptr<HttpRequest>(new HttpRequest(url, options)));
}

std::shared_ptr<HttpRequest> Http::Post(const std::string& url, const Form& form) {
    return Post(url, form, defaults());
}

std::shared_ptr<HttpRequest> Http::Post(const std::string& url, const Form& form,
                                        const HttpOptions& options) {
    // A copy, because the options may be the shared defaults, which must not change for other
    // requests.
    HttpOptions own = options;
    if (HoldsSecret(form)) own.followRedirects = false;
    auto request = std::shared_ptr<HttpRequest>(new HttpRequest(url, own));
    std::string body = EncodeForm(form);
    // The size has to be set before the fields, as curl uses it when copying. The copy is needed
    // because body ends with this function.
    curl_easy_setopt(request->easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(request->easy_, CURLOPT_COPYPOSTFIELDS, body.c_str());
    return Start(std::move(request));
}

// Never returns null: a request that cannot start comes back already done, with its error set, so
// callers handle it like any other failure.
std::shared_ptr<HttpRequest> Http::Start(std::shared_ptr<HttpRequest> request) {
    Client& client = TheClient();
    if (!request->easy_ || curl_multi_add_handle(client.multi, request->easy_) != CURLM_OK) {
        request->done_ = true;
        request->networkError_ = true;
        request->error_ = "the request could not be started";
        Log::Error("HTTP: " + request->error_ + ": " + request->url_);
        return request;
    }
    client.active[request->easy_] = request;
    EnsurePolled();
    return request;
}

// Finished requests are drained before progress is updated, so the loop below sees only those
// still in flight.
void Http::Poll() {
    Client& client = TheClient();
    if (client.active.empty()) return;
    int running = 0;
    curl_multi_perform(client.multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(client.multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto it = client.active.find(message->easy_handle);
        if (it == client.active.end()) continue;
        // Keeps the request alive after its map entry is gone, even when no caller holds it any
        // more.
        auto request = std::move(it->second);
        client.active.erase(it);
        CURLcode result = message->data.result;  // the message is invalid once the handle leaves
        curl_multi_remove_handle(client.multi, request->easy_);
        request->Complete(result);
    }
    for (auto& [easy, request] : client.active) {
        // The expected length stays at -1 while unknown, which gives progress 0; 512 of 2048 bytes
        // give 0.25.
        curl_off_t received = 0, expected = -1;
        curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        request->progress_ =
            expected > 0 ? static_cast<float>(received) / static_cast<float>(expected) : 0.f;
    }
    // A window loop that sleeps while nothing changes keeps polling at full pace meanwhile.
    if (!client.active.empty())
        if (Engine* engine = Engine::Current()) engine->RequestFrameAt(Time::unscaledTime());
}

size_t Http::activeRequests() { return TheClient().active.size(); }

void Http::FinishAll(double maxSeconds) {
    Client& client = TheClient();
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (!client.active.empty() && std::chrono::steady_clock::now() < end) {
        // Sleeps until a socket is ready or 50 ms have passed, so the time limit may be overrun by
        // about that much. Requests still unfinished at the limit stay active.
        curl_multi_poll(client.multi, nullptr, 0, 50, nullptr);
        Poll();
    }
}

void Http::AbortAll() {
    // Iterates over a copy, because Abort erases from the original map.
    auto active = TheClient().active;
    for (auto& [easy, request] : active) request->Abort();
}

}  // namespace platform
