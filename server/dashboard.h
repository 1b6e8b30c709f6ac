// The training office's web dashboard under /dashboard/: its pages, served from a folder, and
// the JSON interface under /dashboard/api/ they call. An administrator signs in with the same
// password check and throttle as "login.jsp" and gets a session cookie; every request that
// changes something must also carry the session's CSRF token.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "database.h"
#include "endpoints.h"
#include "settings.h"

namespace kelvora {

struct HttpRequest;
namespace dashboard {
class FiguresCache;
}

inline constexpr std::string_view kDashboardPath = "/dashboard";
inline constexpr const char* kSessionCookie = "kd_session";

// True for the paths the dashboard answers.
bool IsDashboardPath(std::string_view path);

class Dashboard {
  public:
    // invalidate is called after every change that a cached device reply may show.
    Dashboard(Database& database, const Settings& settings, std::function<void()> invalidate);
    ~Dashboard();

    Reply Handle(const HttpRequest& request);

  private:
    Reply Api(const HttpRequest& request, std::string_view route);

    Database& database_;
    const Settings& settings_;
    std::function<void()> invalidate_;
    std::unique_ptr<dashboard::FiguresCache> figures_;  // the overview's and signs page's
};

// A static file of the dashboard's folder, or 404. rel is the path below /dashboard/.
Reply ServeDashboardFile(const std::string& root, std::string_view rel, const HttpRequest& request);

}  // namespace kelvora
