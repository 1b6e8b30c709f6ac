// The dashboard's front: security headers on every reply, the sign-in session and its CSRF
// token, and the routes of /dashboard/api/.
#include "dashboard.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <ctime>

#include "accounts.h"
#include "crypto.h"
#include "dashboard_api.h"
#include "http_server.h"
#include "url.h"

namespace kelvora {
namespace {

using dashboard::Error;
using dashboard::Json;

// The closing slash belongs to the prefix: Handle cuts it off, so Api sees routes such as
// "trainees/7" without a leading slash.
constexpr std::string_view kApi = "/dashboard/api/";
// The least age of last_used before FindSession writes it again, so that a page making many
// requests doesn't cause a database write for each.
constexpr std::int64_t kTouchIntervalMs = 30 * 1000;
// Handle appends these to its replies, errors and redirects included. The policy admits scripts
// and styles only from the dashboard's own origin, so inline ones in a page will not run.
constexpr const char* kSecurityHeaders[][2] = {
    {"Content-Security-Policy",
     "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
     "frame-ancestors 'none'; base-uri 'none'; form-action 'self'"},
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "same-origin"},
};

// The session id of the request's kd_session cookie, or empty.
std::string SessionId(const std::string& cookies) {
    std::string_view rest = cookies;
    while (!rest.empty()) {
        // Takes one pair at a time. In "a=1; kd_session=ab" the first pass sees "a=1", the second
        // " kd_session=ab", whose leading blank is dropped before the name is compared.
        std::size_t end = rest.find(';');
        std::string_view pair = rest.substr(0, end);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        std::string_view name = kSessionCookie;
        // The character after the name must be the equals sign, or a cookie such as "kd_session2"
        // would be taken for this one.
        if (pair.size() > name.size() && pair.substr(0, name.size()) == name &&
            pair[name.size()] == '=')
            return std::string(pair.substr(name.size() + 1));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return "";
}

// The CSRF token is derived from the session id, so that it is bound to it and needs no
// storage; the database keeps another digest of the id, from which it cannot be had.
std::string CsrfOf(const std::string& sessionId) { return Sha256Hex("kd-csrf " + sessionId); }

// Compares in a time that doesn't depend on where the texts first differ, so that a token can't be
// guessed piece by piece. The sizes may be compared openly, as the length of a digest is no
// secret.
bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The methods for which Api demands the CSRF token and, after a success, calls invalidate_. A GET
// or HEAD route must therefore not change data.
bool Changes(const std::string& method) { return method != "GET" && method != "HEAD"; }

// A signed-in administrator. id is the value of the cookie itself, of which the database holds
// only the SHA-256 digest; userRef is the key of the users row, userId the ID the person signs in
// with.
struct Session {
    std::string id;
    std::int64_t userRef = 0;
    std::string userId, name;
};

// The reply to both signing in and GET session. As the token is derived from the id, a page that
// was reloaded can ask for it again and gets the same one.
platform::Json SessionJson(const Session& session) {
    platform::Json json;
    json["user"]["id"] = session.userId;
    json["user"]["name"] = session.name;
    json["csrf"] = CsrfOf(session.id);
    return json;
}

// Clearing needs the same name and path as setting, since a browser replaces a cookie only when
// these match; Max-Age=0 then drops it at once.
std::string CookieFor(const Settings& settings, const std::string& value, bool clear) {
    std::string cookie =
        std::string(kSessionCookie) + "=" + value + "; Path=/dashboard; HttpOnly; SameSite=Strict";
    // Without a certificate the attribute is left out, because a browser would not send a Secure
    // cookie back over plain HTTP.
    if (!settings.tlsCert.empty()) cookie += "; Secure";
    if (clear) cookie += "; Max-Age=0";
    return cookie;
}

// The live session of the request's cookie. A session past its idle time or its longest
// life, or whose account is no longer an enabled administrator, is ended.
std::optional<Session> FindSession(Database& database, const Settings& settings,
                                   const std::string& id, std::int64_t now, bool& failed) {
    // Tells a database failure, which Api answers with Unavailable, from a missing session, which
    // it answers with 401.
    failed = false;
    // SignIn makes ids of 32 random bytes in hex, hence 64 characters. Anything else, an absent
    // cookie included, is turned away before a connection is taken.
    if (id.size() != 64 || !std::all_of(id.begin(), id.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        }))
        return std::nullopt;
    std::string error;
    auto db = database.Acquire(error);
    if (!db) {
        failed = true;
        return std::nullopt;
    }
    const std::string hash = Sha256Hex(id);
    auto found = db->Exec(
        "SELECT s.user_ref, s.created_at, s.last_used, u.user_id, u.name, u.role, u.disabled_at"
        " FROM dashboard_sessions s JOIN users u ON u.id = s.user_ref WHERE s.session_hash = $1",
        {hash});
    if (!found.ok) {
        failed = true;
        return std::nullopt;
    }
    if (found.rows.empty()) return std::nullopt;
    const SqlRow& row = found.rows[0];
    // Idle time counts from last_used and the longest life from created_at, which is never moved.
    // The role and disabled_at come from the joined users row, so a demoted or disabled account
    // loses its session at its next request.
    if (now - row.Int(2) > settings.dashboardIdleMs ||
        now - row.Int(1) >= settings.dashboardMaxMs || row.Int(5) != kRoleAdministrator ||
        !row.IsNull(6)) {
        db->Exec("DELETE FROM dashboard_sessions WHERE session_hash = $1", {hash});
        return std::nullopt;
    }
    // Within 30 seconds of the stored time nothing is written: a request 20 seconds after it
    // leaves last_used alone, one after 31 seconds moves it. Idle time can thus be counted from up
    // to 30 seconds before the last request.
    if (now - row.Int(2) > kTouchIntervalMs)
        db->Exec("UPDATE dashboard_sessions SET last_used = $1 WHERE session_hash = $2",
                 {now, hash});
    return Session{id, row.Int(0), row.Text(3), row.Text(4)};
}

// Checks the password, then the role, then stores a new session and sends its id as the cookie. It
// runs before any session exists, so it asks for no CSRF token.
Reply SignIn(Database& database, const Settings& settings, const HttpRequest& request,
             std::int64_t now) {
    dashboard::Call call{database, settings, request, {}, now, 0, {}};
    Reply refused;
    auto body = dashboard::Body(call, refused);
    if (!body) return refused;
    const platform::Json* id = body->contains("id") ? &(*body)["id"] : nullptr;
    const platform::Json* password = body->contains("password") ? &(*body)["password"] : nullptr;
    if (!id || !password || !id->is_string() || !password->is_string())
        return Error(400, "id and password are required");
    std::string userId = id->get<std::string>(), secret = password->get<std::string>();
    // An ID or password of impossible form gets the same answer as a wrong one and never reaches
    // CheckLogin.
    if (!CheckUserId(userId).empty() || !CheckPassword(secret).empty())
        return Error(401, "Invalid user ID or password");
    LoginResult login =
        CheckLogin(database, userId, secret, request.peerAddress, now, settings.knownAddressMs);
    switch (login.outcome) {
        case Outcome::Ok:
            break;
        case Outcome::Throttled: {
            Reply reply = Error(429, "Too many failed logins; try again later");
            // Rounded up to whole seconds, so that a client doesn't come back too early: 1500 ms
            // gives (1500 + 999) / 1000 = 2. A wait of 0 still gives 1.
            std::int64_t seconds = std::max<std::int64_t>(1, (login.retryAfterMs + 999) / 1000);
            reply.headers.emplace_back("Retry-After", std::to_string(seconds));
            return reply;
        }
        case Outcome::Expired:
            return Error(401, "The reset password has expired; ask for a new reset");
        case Outcome::Disabled:
            return Error(403, "This account has been disabled");
        case Outcome::Failed:
            return dashboard::Unavailable();
        default:
            return Error(401, "Invalid user ID or password");
    }
    // Asked only after the password has proved right, so that a stranger doesn't learn which
    // accounts are administrators.
    if (login.account.role != kRoleAdministrator)
        return Error(403, "Only administrators can sign in to the dashboard");
    auto bytes = RandomBytes(32);
    if (!bytes) return dashboard::Unavailable();
    Session session{Hex(*bytes), login.account.ref, login.account.userId, login.account.name};
    // Sweep and insert must both succeed, or the sign-in is refused. The idle limit is the one
    // FindSession applies, turned around: last_used < now - idle is the same as now - last_used >
    // idle.
    bool stored = database.Write([&](Connection& db) {
        // Ended sessions are swept here, where they are few and the write is taken anyway.
        return db.Exec("DELETE FROM dashboard_sessions WHERE last_used < $1 OR created_at < $2",
                       {now - settings.dashboardIdleMs, now - settings.dashboardMaxMs})
                   .ok &&
               db.Exec(
                     "INSERT INTO dashboard_sessions (session_hash, user_ref, created_at, "
                     "last_used) VALUES ($1, $2, $3, $3)",
                     {Sha256Hex(session.id), session.userRef, now})
                   .ok;
    });
    if (!stored) return dashboard::Unavailable();
    Reply reply = Json(SessionJson(session));
    reply.headers.emplace_back("Set-Cookie", CookieFor(settings, session.id, false));
    return reply;
}

// Keeps empty parts: "trainees/7" gives two parts, "courses/" gives "courses" and "", and an empty
// route gives one empty part. Api relies on there being at least one when it reads p[0].
std::vector<std::string> Split(std::string_view route) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= route.size()) {
        std::size_t end = route.find('/', start);
        if (end == std::string_view::npos) end = route.size();
        parts.emplace_back(route.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Takes plain decimal digits only, without sign or blanks. Eighteen digits are below the largest
// 64-bit value, about 9.2 * 10^18, so stoll can't overflow.
std::optional<std::int64_t> Number(const std::string& text) {
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(text);
}

}  // namespace

// The slash after the prefix matters: "/dashboard/x" belongs here, "/dashboardx" does not.
bool IsDashboardPath(std::string_view path) {
    return path == kDashboardPath || (path.size() > kDashboardPath.size() &&
                                      path.substr(0, kDashboardPath.size()) == kDashboardPath &&
                                      path[kDashboardPath.size()] == '/');
}

// Holds database and settings by reference, so both must outlive this object. invalidate may be
// empty; Api tests it before the call.
Dashboard::Dashboard(Database& database, const Settings& settings, std::function<void()> invalidate)
    : database_(database),
      settings_(settings),
      invalidate_(std::move(invalidate)),
      figures_(std::make_unique<dashboard::FiguresCache>()) {}

// Defined here and not in the header, where FiguresCache is only declared: unique_ptr needs the
// complete type to delete it.
Dashboard::~Dashboard() = default;

Reply Dashboard::Handle(const HttpRequest& request) {
    std::string_view path = request.head.path;
    Reply reply;
    // Must come first: the bare path has 10 characters, and the substr from position 11 in the
    // file branch would throw on it.
    if (path == kDashboardPath) {
        reply = Reply(308, "");
        reply.headers.emplace_back("Location", "/dashboard/");
    } else if (request.bodyTooLarge) {
        reply = Error(413, "The request is too large");
    } else if (path.rfind(kApi, 0) == 0) {
        reply = Api(request, path.substr(kApi.size()));
    } else {
        reply = ServeDashboardFile(settings_.dashboardDir, path.substr(kDashboardPath.size() + 1),
                                   request);
    }
    for (const auto& [name, value] : kSecurityHeaders) reply.headers.emplace_back(name, value);
    if (path.rfind(kApi, 0) == 0) reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

Reply Dashboard::Api(const HttpRequest& request, std::string_view route) {
    const std::string& method = request.head.method;
    const std::int64_t now = NowMs(settings_);
    // Signing in is the one route served without a session, so it's taken out before the session
    // is looked up.
    if (route == "session" && method == "POST") return SignIn(database_, settings_, request, now);
    bool failed = false;
    const std::string id = SessionId(request.head.cookie);
    auto session = FindSession(database_, settings_, id, now, failed);
    if (failed) return dashboard::Unavailable();
    if (!session) return Error(401, "Sign in first");
    // Stands ahead of the routes, so a new POST, PUT or DELETE route below is covered without
    // doing anything itself. The expected token is computed from the session found, not read from
    // the database.
    if (Changes(method) && !SameText(request.head.csrfToken, CsrfOf(session->id)))
        return Error(403, "The request lacks the session's CSRF token");
    if (route == "session") {
        if (method == "GET" || method == "HEAD") return Json(SessionJson(*session));
        if (method == "DELETE") {
            // Deleting the row ends the session on the server, whatever the browser does with its
            // cookie; the cookie is cleared only once that has succeeded.
            bool ended = database_.Write([&](Connection& db) {
                return db
                    .Exec("DELETE FROM dashboard_sessions WHERE session_hash = $1",
                          {Sha256Hex(session->id)})
                    .ok;
            });
            if (!ended) return dashboard::Unavailable();
            Reply reply(204, "");
            reply.headers.emplace_back("Set-Cookie", CookieFor(settings_, "", true));
            return reply;
        }
        return Error(405, "Method not allowed");
    }

    dashboard::Call call{database_, settings_,        request,        Split(route),
                         now,       session->userRef, session->userId};
    const auto& p = call.parts;
    const bool get = method == "GET" || method == "HEAD";
    // The answer when no route below matches, which includes a known path with the wrong method or
    // an id that isn't a number.
    Reply reply = Error(404, "No such resource");
    std::string_view first = p[0];
    if (p.size() == 1 && first == "overview" && get) {
        reply = dashboard::Overview(call, *figures_);
    } else if (first == "trainees") {
        // Sizes are tested before parts are indexed. "import" is special for POST only; a GET of
        // trainees/import looks for a trainee with that id.
        if (p.size() == 1 && get)
            reply = dashboard::Trainees(call);
        else if (p.size() == 1 && method == "POST")
            reply = dashboard::CreateTrainee(call);
        else if (p.size() == 2 && p[1] == "import" && method == "POST")
            reply = dashboard::ImportTrainees(call);
        else if (p.size() == 2 && get)
            reply = dashboard::Trainee(call, p[1]);
        else if (p.size() == 4 && p[2] == "reports" && get)
            reply = dashboard::TraineeReport(call, p[1], p[3]);
        else if (p.size() == 3 && method == "POST" && p[2] == "reset-password")
            reply = dashboard::ResetTrainee(call, p[1]);
        else if (p.size() == 3 && method == "POST" && (p[2] == "disable" || p[2] == "enable"))
            reply = dashboard::DisableTrainee(call, p[1], p[2] == "disable");
    } else if (first == "signs") {
        // A sign is a resource path ("Numbers/one"), so it spans segments.
        if (p.size() == 1 && get)
            reply = dashboard::Signs(call, *figures_);
        else if (p.size() >= 3 && p.back() == "trainees" && get) {
            // Cuts the sign out of the route between "signs/" (6 characters) and "/trainees" (9):
            // "signs/Numbers/one/trainees" has 26, which leaves 11 for "Numbers/one". At least
            // three parts are required above because "signs/trainees", with 14, would make the
            // length wrap below zero.
            std::string_view sign =
                route.substr(6, route.size() - 6 - std::string_view("/trainees").size());
            reply = dashboard::SignTrainees(call, std::string(sign), *figures_);
        }
    } else if (first == "courses") {
        // No number leaves course empty, and the routes that need it then fall through to the 404.
        auto course = p.size() >= 2 ? Number(p[1]) : std::nullopt;
        if (p.size() == 1 && get)
            reply = dashboard::Courses(call);
        else if (p.size() == 1 && method == "POST")
            reply = dashboard::SaveCourse(call, std::nullopt);
        else if (p.size() == 2 && course && method == "PUT")
            reply = dashboard::SaveCourse(call, course);
        else if (p.size() == 3 && course && method == "POST" &&
                 (p[2] == "enrol" || p[2] == "remove"))
            reply = dashboard::Enrol(call, *course, p[2] == "remove");
    } else if (p.size() == 1 && first == "default-course" && method == "PUT") {
        reply = dashboard::SetDefault(call);
    } else if (p.size() == 1 && first == "unenrolled" && get) {
        reply = dashboard::Unenrolled(call);
    } else if (p.size() == 1 && first == "export" && get) {
        reply = dashboard::Export(call);
    }
    // A device may have a reply cached that this change makes stale.
    if (Changes(method) && reply.status < 300 && invalidate_) invalidate_();
    return reply;
}

}  // namespace kelvora
