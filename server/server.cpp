#include "server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>

#include "endpoints.h"
#include "form.h"

namespace kelvora {
namespace {

using Handler = Reply (*)(Context&, const Form&);

constexpr const char* kBase = "/Kelvora/";

// Path only: queries, bodies and headers may hold names, passwords, tokens or reports.
std::string LogLine(const httplib::Request& request, const httplib::Response& response) {
    return request.remote_addr + " " + request.method + " " + request.path + " " +
           std::to_string(response.status);
}

// The library listens with a backlog of 5, so a burst of new connections (a class of devices
// coming online, or a load test) overflows it and waits a second for the SYN retry. Linux
// lets listen() be called again on the bound socket to raise the backlog.
void WidenBacklog(int port) {
    for (int fd = 0; fd < 4096; ++fd) {
        int listening = 0;
        socklen_t length = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || !listening)
            continue;
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) continue;
        int bound = address.ss_family == AF_INET
                        ? ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port)
                    : address.ss_family == AF_INET6
                        ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                        : -1;
        if (bound == port) ::listen(fd, SOMAXCONN);
    }
}

bool IsForm(const httplib::Request& request) {
    std::string type = request.get_header_value("Content-Type");
    return type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

}  // namespace

Server::Server(Settings settings, Database& database)
    : settings_(std::move(settings)), database_(database) {
    if (!settings_.tlsCert.empty())
        http_ = std::make_unique<httplib::SSLServer>(settings_.tlsCert.c_str(),
                                                     settings_.tlsKey.c_str());
    else
        http_ = std::make_unique<httplib::Server>();
    int threads = settings_.threads;
    http_->new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<std::size_t>(threads));
    };
    http_->set_tcp_nodelay(true);
    http_->set_keep_alive_max_count(100000);
    http_->set_payload_max_length(settings_.maxBodyBytes);
    http_->set_read_timeout(30, 0);
    if (settings_.requestLog) {
        log_ = std::make_unique<RequestLog>();
        http_->set_logger(
            [log = log_.get()](const httplib::Request& request, const httplib::Response& response) {
                log->Add(LogLine(request, response));
            });
    }
    Route();
}

Server::~Server() = default;

void Server::Route() {
    const std::pair<const char*, Handler> posts[] = {
        {"login.jsp", HandleLogin},
        {"register.jsp", HandleRegister},
        {"get_users.jsp", HandleGetUsers},
        {"my_course.jsp", HandleMyCourse},
        {"change_password.jsp", HandleChangePassword},
        {"reset_password.jsp", HandleResetPassword},
        {"sync_answers.jsp", HandleSyncAnswers},
        {"list_report.jsp", HandleListReport},
    };
    for (const auto& [name, handler] : posts) {
        std::string endpoint = name;
        Handler handle = handler;
        // A content reader, because the library's own form parsing stops at 8 KiB bodies.
        http_->Post(
            kBase + endpoint,
            [this, endpoint, handle](const httplib::Request& request, httplib::Response& response,
                                     const httplib::ContentReader& content) {
                std::string body;
                bool fits = content([&](const char* data, std::size_t length) {
                    if (body.size() + length > settings_.maxBodyBytes) return false;
                    body.append(data, length);
                    return true;
                });
                Reply reply;
                auto form = fits && IsForm(request) ? Form::Parse(body) : std::nullopt;
                if (!fits) {
                    reply = ErrorFor(endpoint, 413, "The request is too large");
                } else if (!form) {
                    reply = ErrorFor(endpoint, 400, "The request must be a URL-encoded UTF-8 form");
                } else {
                    Context context{database_, settings_, NowMs(settings_)};
                    reply = handle(context, *form);
                }
                response.status = reply.status;
                response.set_content(reply.body, "application/json; charset=utf-8");
            });
    }
    http_->Get(std::string(kBase) + "done_smart_applicants.php",
               [this](const httplib::Request& request, httplib::Response& response) {
                   Context context{database_, settings_, NowMs(settings_)};
                   std::string name = request.get_param_value("application_number");
                   Reply reply = IsUtf8(name) ? HandleDoneApplicant(context, name)
                                              : ErrorFor("done_smart_applicants.php", 400,
                                                         "Invalid application_number");
                   response.status = reply.status;
                   response.set_content(reply.body, "application/json; charset=utf-8");
               });
}

bool Server::Bind(std::string& error) {
    if (!http_->is_valid()) {
        error = "cannot load the TLS certificate or key";
        return false;
    }
    if (settings_.port == 0) {
        port_ = http_->bind_to_any_port(settings_.host);
    } else if (http_->bind_to_port(settings_.host, settings_.port)) {
        port_ = settings_.port;
    } else {
        port_ = -1;
    }
    if (port_ <= 0) {
        error = "cannot listen on " + settings_.host + ":" + std::to_string(settings_.port);
        return false;
    }
    WidenBacklog(port_);
    return true;
}

void Server::Run() { http_->listen_after_bind(); }

void Server::Stop() { http_->stop(); }

bool Server::Running() const { return http_->is_running(); }

}  // namespace kelvora
