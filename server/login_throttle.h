// Throttling of failed logins by client address, by user id at that address, and by user id
// alone. The counters live in the database so that every server on one database sees the
// same counts. An attempt is counted before its password is checked, each counter in one
// statement, so that parallel guesses cannot slip past the count; a login that succeeds is
// given back.
//
// Each counter allows some free failures, then makes the next attempt wait 1 s, then 2 s, 4 s
// and so on up to 15 minutes; an attempt during the wait is refused without being checked.
// A counter that sees no attempt for 15 minutes starts again. A user id that is under attack
// from many addresses refuses only the addresses that have failed for it, so its owner can
// still log in from anywhere else.
#pragma once

#include <cstdint>
#include <string>

#include "database.h"

namespace kelvora {

inline constexpr std::int64_t kAddressFreeFailures = 20;
inline constexpr std::int64_t kUserAtAddressFreeFailures = 5;
inline constexpr std::int64_t kUserFreeFailures = 10;
inline constexpr std::int64_t kThrottleQuietMs = 15 * 60 * 1000;

struct LoginGate {
    enum class State { Open, Refused, Failed };
    State state = State::Failed;
    std::int64_t retryAfterMs = 0;  // when refused
};

// Counts one attempt of userKey from address, unless the attempt is to wait.
LoginGate AdmitLogin(Database& database, const std::string& userKey, const std::string& address,
                     std::int64_t now);
// Gives an admitted attempt back once its password has proved right.
bool ForgiveLogin(Database& database, const std::string& userKey, const std::string& address);

}  // namespace kelvora
