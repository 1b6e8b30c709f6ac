/*
 * Turns each HTTP request into one reply. Route chooses between the dashboard, a device endpoint
 * and a bare status; Post parses the form and calls the handler found in a table. With token
 * caching on, Quick answers repeated course requests on the event thread from the cache that
 * MyCourse fills, and account or dashboard changes clear that cache. Bind must succeed before Run,
 * which serves until Stop.
 */
#include "server.h"

#include <string_view>

#include "crypto.h"
#include "dashboard.h"
#include "endpoints.h"
#include "form.h"
#include "http_reply_cache.h"
#include "http_server.h"
#include "url.h"

namespace kelvora {
namespace {

using Handler = Reply (*)(Context&, const Form&);

constexpr std::string_view kBase = "/Kelvora/";
// Shared by Post, which leads to filling the cache, and Quick, which reads it, so that both mean
// the same endpoint.
constexpr std::string_view kMyCourse = "my_course.jsp";

// Endpoints after which a token may stand for another account state.
bool ChangesTokens(std::string_view endpoint) {
    return endpoint == "change_password.jsp" || endpoint == "reset_password.jsp" ||
           endpoint == "register.jsp";
}

// The token of a form, when it is one the database could know.
std::optional<std::string> TokenHash(const Form& form) {
    std::string token = form.Get("token");
    // Without a hash a request is neither looked up in the cache nor stored there; the handler
    // still sees it and decides on the reply.
    if (token.empty() || token.size() > 256) return std::nullopt;
    return Sha256Hex(token);
}

// Matches the whole name exactly. Route relies on nullptr to answer 404 for an unknown endpoint,
// and Post calls the result unchecked because Route has already tested it.
Handler PostHandler(std::string_view endpoint) {
    static const std::pair<std::string_view, Handler> posts[] = {
        {"login.jsp", HandleLogin},
        {"register.jsp", HandleRegister},
        {"get_users.jsp", HandleGetUsers},
        {"my_course.jsp", HandleMyCourse},
        {"change_password.jsp", HandleChangePassword},
        {"reset_password.jsp", HandleResetPassword},
        {"sync_answers.jsp", HandleSyncAnswers},
        {"list_report.jsp", HandleListReport},
    };
    for (const auto& [name, handler] : posts)
        if (name == endpoint) return handler;
    return nullptr;
}

bool IsForm(const HttpRequest& request) {
    // Compares only the beginning, so a type followed by parameters, such as "; charset=UTF-8", is
    // accepted too.
    return request.head.contentType.rfind("application/x-www-form-urlencoded", 0) == 0;
}

// Methods that are HTTP's own get 404 where nothing is routed; anything else is malformed.
bool IsKnownMethod(std::string_view method) {
    for (std::string_view known : {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"})
        if (method == known) return true;
    return false;
}

}  // namespace

Server::Server(Settings settings, Database& database)
    : settings_(std::move(settings)), database_(database) {
    // From here on settings_ must be read, not the parameter, which has been moved from.
    if (settings_.requestLog) log_ = std::make_unique<RequestLog>(settings_.requestLogFile);
    if (settings_.tokenCacheMs > 0) cache_ = std::make_unique<ReplyCache>(settings_.tokenCacheMs);
    HttpOptions options;
    options.host = settings_.host;
    options.port = settings_.port;
    options.ioThreads = settings_.ioThreads;
    options.workerThreads = settings_.threads;
    options.limits.maxHeadBytes = settings_.maxHeadBytes;
    options.limits.maxBodyBytes = settings_.maxBodyBytes;
    options.limits.headTimeoutMs = settings_.headTimeoutMs;
    options.limits.idleTimeoutMs = settings_.idleTimeoutMs;
    options.limits.minBodyBytesPerSecond = settings_.minBodyBytesPerSecond;
    options.limits.maxConnections = settings_.maxConnections;
    options.limits.maxConnectionsPerAddress = settings_.maxConnectionsPerAddress;
    options.limits.maxBodyMemoryBytes = settings_.maxBodyMemoryBytes;
    options.tlsCert = settings_.tlsCert;
    options.tlsKey = settings_.tlsKey;
    // The hook is set only when there is a cache, which is why Quick can use cache_ without a null
    // check.
    if (cache_) options.quick = [this](const HttpRequest& request) { return Quick(request); };
    // The dashboard's changes (enrolment, disabling, resets) may make a cached course stale.
    dashboard_ = std::make_unique<Dashboard>(database_, settings_, [this] {
        if (cache_) cache_->Clear();
    });
    // Built last because it uses the log, and its callbacks use the cache and the dashboard. It is
    // also declared after them, so it is destroyed before them.
    http_ = std::make_unique<HttpServer>(
        std::move(options), [this](const HttpRequest& request) { return Route(request); },
        log_.get());
}

// Defined here because the header only forward-declares the dashboard, cache and HTTP server, and
// unique_ptr needs their full types to delete them.
Server::~Server() = default;

Reply Server::Route(const HttpRequest& request) {
    const std::string& method = request.head.method;
    if (!IsKnownMethod(method)) return {400, ""};
    std::string_view path = request.head.path;
    if (IsDashboardPath(path)) return dashboard_->Handle(request);
    // A path outside the base gives an empty endpoint, which matches nothing and ends in 404;
    // "/Kelvora/login.jsp" gives "login.jsp".
    std::string_view endpoint =
        path.rfind(kBase, 0) == 0 ? path.substr(kBase.size()) : std::string_view{};
    // Comes before the size check so that Post can report an oversized body in the endpoint's own
    // error form; other requests get a bare 413.
    if (method == "POST" && PostHandler(endpoint)) return Post(std::string(endpoint), request);
    if (request.bodyTooLarge) return {413, ""};
    if ((method == "GET" || method == "HEAD") && endpoint == "done_smart_applicants.php")
        return DoneApplicant(request);
    return {404, ""};
}

Reply Server::Post(const std::string& endpoint, const HttpRequest& request) {
    if (request.bodyTooLarge) return ErrorFor(endpoint, 413, "The request is too large");
    auto form = IsForm(request) ? Form::Parse(request.body) : std::nullopt;
    if (!form) return ErrorFor(endpoint, 400, "The request must be a URL-encoded UTF-8 form");
    // The time is read once, so the handler and the cache entry made from its reply agree on it.
    Context context{database_, settings_, NowMs(settings_), request.peerAddress};
    if (cache_ && endpoint == kMyCourse) return MyCourse(context, *form);
    Reply reply = PostHandler(endpoint)(context, *form);
    // Clearing waits until the handler is done, so that replies cached from the old state while it
    // ran go as well. It happens even when the handler refused the change.
    if (cache_ && ChangesTokens(endpoint)) cache_->Clear();
    return reply;
}

// Gives nullopt whenever it cannot answer from the cache, and the request then takes the full path
// through Route, which also words the errors. Comparing the length first (9 + 13 = 22 characters)
// makes the two partial comparisons an exact match without building a string.
std::optional<Reply> Server::Quick(const HttpRequest& request) const {
    const RequestHead& head = request.head;
    // A device sends the token alone; a large body is parsed on a worker, not here.
    if (head.method != "POST" || request.body.size() > 1024 || !IsForm(request) ||
        head.path.size() != kBase.size() + kMyCourse.size() || head.path.rfind(kBase, 0) != 0 ||
        head.path.compare(kBase.size(), kMyCourse.size(), kMyCourse) != 0)
        return std::nullopt;
    auto form = Form::Parse(request.body);
    if (!form) return std::nullopt;
    auto hash = TokenHash(*form);
    return hash ? cache_->Find(*hash, NowMs(settings_)) : std::nullopt;
}

// Only a course handed out is kept: a refusal may change at any moment.
Reply Server::MyCourse(Context& context, const Form& form) {
    // Read before the handler touches the database and passed to Store, so that a reply worked out
    // while the cache was being cleared can be told from a current one.
    const std::uint64_t generation = cache_->Generation();
    Reply reply = HandleMyCourse(context, form);
    // A refusal can also have status 200, so the end of the JSON decides. The size check comes
    // first because the subtraction would wrap around for a shorter body.
    constexpr std::string_view kNoError = "\"Error\":null}";
    const std::string_view body = reply.body;
    if (reply.status == 200 && body.size() >= kNoError.size() &&
        body.substr(body.size() - kNoError.size()) == kNoError)
        if (auto hash = TokenHash(form)) cache_->Store(*hash, reply, context.now, generation);
    return reply;
}

Reply Server::DoneApplicant(const HttpRequest& request) {
    Context context{database_, settings_, NowMs(settings_), request.peerAddress};
    std::string name = QueryValue(request.head.query, "application_number");
    return IsUtf8(name) ? HandleDoneApplicant(context, name)
                        : ErrorFor("done_smart_applicants.php", 400, "Invalid application_number");
}

bool Server::Bind(std::string& error) {
    // The log is opened first, so a log file that cannot be opened fails the start before any
    // socket is bound.
    if (log_ && !log_->Open(error)) return false;
    bool bound = http_->Bind(error);
    port_ = bound ? http_->port() : -1;
    return bound;
}

void Server::Run() { http_->Run(); }

// With request logging off there is nothing to reopen, and that counts as success.
bool Server::ReopenLog(std::string& error) { return !log_ || log_->Reopen(error); }

void Server::Stop() { http_->Stop(); }

bool Server::Running() const { return http_->Running(); }

}  // namespace kelvora
