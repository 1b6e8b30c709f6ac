// Throttling of failed logins by client address, by user id at that address, and by user id
// alone. The counters live in the database so that every server on one database sees the
// same counts. An attempt is counted before its password is checked, each counter in one
// statement, so that parallel guesses cannot slip past the count; a login that succeeds is
// given back.
//
// Each counter allows some free failures, then makes the next attempt wait 1 s, then 2 s, 4 s
// and so on up to 15 minutes; an attempt during the wait is refused without being checked.
// A counter that sees no attempt for 15 minutes after its wait starts again. The id's
// counter holds for every address, so guesses spread over many addresses wait like guesses
// from one. So that its owner is not kept out by them, an address that has logged in as that
// id within the known-address time (30 days) is still checked while the id waits, and logs
// in with the right password; with a wrong one it waits too.
#pragma once

#include <cstdint>
#include <string>

#include "database.h"

namespace kelvora {

inline constexpr std::int64_t kAddressFreeFailures = 20;
inline constexpr std::int64_t kUserAtAddressFreeFailures = 5;
inline constexpr std::int64_t kUserFreeFailures = 10;
inline constexpr std::int64_t kThrottleQuietMs = 15 * 60 * 1000;
// The addresses remembered per id, the most recent ones, so that the list stays bounded.
inline constexpr std::int64_t kKnownAddressesPerUser = 16;

struct LoginGate {
    enum class State { Open, Refused, Failed };
    State state = State::Failed;
    std::int64_t retryAfterMs = 0;  // when refused, or when open only for the right password
    // The id is waiting and the address is known for it: only the right password gets in; a
    // wrong one is answered as a wait.
    bool onlyIfRight = false;
};

// Counts one attempt of userKey from address, unless the attempt is to wait. An address is
// known for the id when it logged in as the id within knownMs.
LoginGate AdmitLogin(Database& database, const std::string& userKey, const std::string& address,
                     std::int64_t now, std::int64_t knownMs);
// Once the password has proved right, in the write that issues the token: gives the attempt
// back, clears the id's counters unless the id is waiting (guesses from elsewhere go on
// waiting), and remembers the address as known for the id.
bool ForgiveLogin(Connection& db, const std::string& userKey, const std::string& address,
                  std::int64_t now);

}  // namespace kelvora
