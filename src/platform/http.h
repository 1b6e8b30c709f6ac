// HTTP client over libcurl's multi interface. Requests start at once and progress when the
// engine polls them, once per frame in the input phase, so nothing blocks a frame; a step
// sequence waits for one with `co_await request` and resumes in the frame it completes.
//
//   auto request = Http::Post(url + "login.jsp", {{"userID", id}, {"password", pw}, {"app",
//   "Mirelune"}}); co_await request; if (!request->error().empty()) Log::Error("ERROR: " +
//   request->error());
//
// TLS certificates and host names are verified unless a request's options say otherwise.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/task.h"

namespace platform {

struct HttpOptions {
    double connectTimeoutSeconds = 10;
    double timeoutSeconds = 60;  // the whole exchange
    bool verifyTls = true;
    std::string
        caFile;  // a certificate bundle to trust instead of the system's (empty: the system's)
    std::vector<std::string> headers;  // "Name: value"
    // A longer response body ends the exchange as a network error, so that a broken or
    // hostile server cannot fill the memory.
    size_t maxBodyBytes = 16 * 1024 * 1024;
    // Whether a redirect is followed. A POST whose form holds a password or a token never
    // follows one, whatever this says: the form would be sent again wherever the redirect
    // points, plain http included. Such a request fails with the redirect's status.
    bool followRedirects = true;
};

class HttpRequest {
  public:
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // The response body, as received.
    const std::string& text() const { return body_; }
    // Empty on success; otherwise curl's message for a connection failure, or the status line
    // of an HTTP error status ("HTTP/1.1 403 Forbidden").
    const std::string& error() const { return error_; }
    bool isNetworkError() const { return networkError_; }
    bool isHttpError() const { return responseCode_ >= 400 || redirectRefused_; }
    // The HTTP status; 0 until a response arrives or when none does.
    long responseCode() const { return responseCode_; }
    // 0 to 1 while the body arrives (0 while its length is unknown), 1 when done.
    float downloadProgress() const { return done_ ? 1.f : progress_; }
    // Stops the exchange; the request completes with the error "aborted".
    void Abort();

  private:
    friend class Http;
    HttpRequest(std::string url, const HttpOptions& options);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    void Complete(CURLcode result);

    std::string url_;
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    std::string body_;
    std::string statusLine_;
    std::string error_;
    long responseCode_ = 0;
    float progress_ = 0;
    size_t maxBodyBytes_ = 0;
    bool tooLarge_ = false;
    bool followRedirects_ = true;
    bool redirectRefused_ = false;
    bool networkError_ = false;
    bool done_ = false;
};

// `co_await request` inside a step sequence: resumes once the request is done.
WaitUntil operator co_await(const std::shared_ptr<HttpRequest>& request);

class Http {
  public:
    using Form = std::vector<std::pair<std::string, std::string>>;

    static std::shared_ptr<HttpRequest> Get(const std::string& url);
    static std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpOptions& options);
    // A URL-encoded UTF-8 form, fields in the order given.
    static std::shared_ptr<HttpRequest> Post(const std::string& url, const Form& form);
    static std::shared_ptr<HttpRequest> Post(const std::string& url, const Form& form,
                                             const HttpOptions& options);
    static std::string EncodeForm(const Form& form);
    // Whether a form carries a password or a token ("password", "newPassword", "token").
    static bool HoldsSecret(const Form& form);

    // The options of requests that name none.
    static HttpOptions& defaults();
    // Moves every request on; the engine hook calls it once per frame.
    static void Poll();
    static size_t activeRequests();
    // Waits (blocking, in real time) until every request in flight has finished, each within
    // its own time limits, or `maxSeconds` have passed. For fixed-step runs that must see a
    // server's answer in the next frame whatever the machine's load.
    static void FinishAll(double maxSeconds);
    // Aborts every request in flight.
    static void AbortAll();

  private:
    static std::shared_ptr<HttpRequest> Start(std::shared_ptr<HttpRequest> request);
};

}  // namespace platform
