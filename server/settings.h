// What an operator can set when starting the server.
#pragma once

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
    int threads = 128;          // one per open keep-alive connection
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
    bool requestLog = true;
    int readTimeoutMs = 30000;            // a connection silent this long is closed
    std::function<std::int64_t()> clock;  // epoch milliseconds; the system clock when unset
};

std::int64_t NowMs(const Settings& settings);
std::string DatabaseTarget(const Settings& settings);

}  // namespace kelvora
