// Counters for monitoring, read in the Prometheus text format (0.0.4). A request adds to the
// slot of its own thread with relaxed atomics, so counting takes no lock and threads do not
// share cache lines; a scrape adds the slots up.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora {

// Why a login was refused; each is a label value of kelvora_refused_logins_total.
enum class LoginRefusal { WrongApp, Malformed, BadPassword, Throttled, ExpiredReset, Storage };

// Counted for the whole process, where the handlers and the storage find them.
void CountRefusedLogin(LoginRefusal reason);
void CountReportsStored(std::uint64_t reports);  // new reports, not resent ones
void CountDatabaseError();

class Metrics {
  public:
    Metrics();
    ~Metrics();
    Metrics(const Metrics&) = delete;
    Metrics& operator=(const Metrics&) = delete;

    // One answered request: its path names the endpoint (anything unknown is "other", so no
    // client can add series).
    void Observe(std::string_view path, int status, std::chrono::nanoseconds elapsed);
    // Every series, with the open connections given by the front.
    std::string Render(long long openConnections) const;

    struct Slots;

  private:
    Slots* slots_;
};

inline constexpr const char* kMetricsContentType = "text/plain; version=0.0.4; charset=utf-8";

}  // namespace kelvora
