// What an operator can set when starting the server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kelvora {

struct Settings {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string dataDir;
    std::string database;  // empty: kelvora.db in dataDir
    std::string tlsCert, tlsKey;
    std::int64_t tokenIdleMs = 12LL * 60 * 60 * 1000;
    bool openUserList = false;  // open_user_list: hand trainee hashes to anyone who asks
    int threads = 0;    // workers for the handlers (whose database calls block); 0: half the cores
    int ioThreads = 0;  // event threads, each with its own connections; 0: one per core
    bool requestLog = true;
    // How long a "my_course.jsp" reply is reused for its token, answered without the database;
    // 0: never. Another server sharing the database sees a password change up to this late.
    int tokenCacheMs = 1000;
    // Limits of the HTTP front. A body must keep arriving at minBodyBytesPerSecond once the
    // head time (its grace period) is used up.
    std::size_t maxHeadBytes = 16 * 1024;
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
    int headTimeoutMs = 10'000;
    int idleTimeoutMs = 60'000;
    std::size_t minBodyBytesPerSecond = 1024;
    int maxConnections = 10'000;
    // Logins: an address that logged in as an id within knownAddressMs still gets in while
    // the id's failure counter waits; a password set by "reset_password.jsp" stops working
    // resetPasswordMs after the reset.
    std::int64_t knownAddressMs = 30LL * 24 * 60 * 60 * 1000;
    std::int64_t resetPasswordMs = 24LL * 60 * 60 * 1000;
    // Against clients that would hold the server's resources: open connections from one
    // address (a new one beyond is closed), and the memory that request bodies in flight may
    // take together (a body past it gets HTTP 503; bodies up to maxHeadBytes are not counted).
    int maxConnectionsPerAddress = 256;
    std::size_t maxBodyMemoryBytes = 256 * 1024 * 1024;
    // The request log's file, appended to and opened again on SIGHUP (after rotation); empty:
    // standard error.
    std::string requestLogFile;
    std::function<std::int64_t()> clock;  // epoch milliseconds; the system clock when unset

    // The web dashboard under /dashboard/: the folder of its pages (empty: a plain page that
    // says they are not installed), the catalogue whose categories courses pick from (empty:
    // those of the existing courses), and how long a sign-in lasts idle and at most.
    std::string dashboardDir;
    std::string catalogueFile;
    std::int64_t dashboardIdleMs = 30LL * 60 * 1000;
    std::int64_t dashboardMaxMs = 12LL * 60 * 60 * 1000;
};

std::int64_t NowMs(const Settings& settings);
std::string DatabaseTarget(const Settings& settings);

}  // namespace kelvora
