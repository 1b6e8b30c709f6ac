/*
 * Decides whether a login attempt may go on to its password check, by counting it in up to three
 * rows of one table. AdmitLogin first looks for a running wait without writing, then counts the
 * address, the pair and the id inside one Write, whose callback returns false to drop all of those
 * counts together. ForgiveLogin is the second half, for the caller to run after a right password;
 * without it a good login stays counted as a failure.
 */
#include "login_throttle.h"

#include <atomic>
#include <optional>

namespace kelvora {
namespace {

constexpr std::int64_t kFirstDelayMs = 1000;
constexpr std::int64_t kMaxDelayMs = 15 * 60 * 1000;
constexpr int kDoublings = 10;  // kFirstDelayMs << kDoublings passes kMaxDelayMs

struct Count {
    bool blocked = false;
    std::int64_t failures = 0;  // with this attempt
    std::int64_t blockedUntil = 0;
};

std::string AddressKey(const std::string& address) { return "address " + address; }
std::string PairKey(const std::string& userKey, const std::string& address) {
    return "user at " + address + " " + userKey;  // addresses hold no space
}
std::string UserKeyOf(const std::string& userKey) { return "user " + userKey; }

// The statement that counts an attempt: it changes nothing while the counter is blocked, so
// that the check and the count are one step for the database.
std::string CountSql(std::int64_t free) {
    // The count with this attempt: 1 if the last one is older than $3, else one more. An UPDATE
    // reads the old row throughout, so every use of this expression in the statement gives the
    // same number.
    const std::string n = "(CASE WHEN last_at < $3 THEN 1 ELSE failures + 1 END)";
    const std::string f = std::to_string(free);
    // With 5 free failures, count 5 gives no wait, 6 gives 1000 * (1 << 0) = 1000 ms, 7 gives 2000
    // and 15 gives 512000. From 16 on the maximum applies, which also keeps the shift small
    // however high the count climbs.
    const std::string delay =
        "(CASE WHEN " + n + " <= " + f + " THEN 0 WHEN " + n + " > " + f + " + " +
        std::to_string(kDoublings) + " THEN " + std::to_string(kMaxDelayMs) + " ELSE " +
        std::to_string(kFirstDelayMs) + " * (1 << CAST(" + n + " - " + f + " - 1 AS INTEGER)) END)";
    return "UPDATE login_throttle SET failures = " + n + ", blocked_until = CAST($2 AS BIGINT) + " +
           delay +
           ", last_at = $2 WHERE throttle_key = $1 AND blocked_until <= $2 RETURNING failures";
}

// Gives nullopt when the database fails, which callers must keep apart from a Count with blocked
// set. In a blocked Count failures stays 0, and in a counted one blockedUntil stays 0.
std::optional<Count> CountAttempt(Connection& db, const std::string& key, std::int64_t free,
                                  std::int64_t now) {
    // Makes sure the row exists, so that an UPDATE that returns nothing can be read as a running
    // wait. A new row starts at 0 and the UPDATE raises it to 1.
    if (!db.Exec("INSERT INTO login_throttle (throttle_key, failures, blocked_until, last_at)"
                 " VALUES ($1, 0, 0, $2) ON CONFLICT (throttle_key) DO NOTHING",
                 {key, now})
             .ok)
        return std::nullopt;
    static const std::string sqls[] = {CountSql(kAddressFreeFailures),
                                       CountSql(kUserAtAddressFreeFailures),
                                       CountSql(kUserFreeFailures)};
    const std::string& sql = free == kAddressFreeFailures         ? sqls[0]
                             : free == kUserAtAddressFreeFailures ? sqls[1]
                                                                  : sqls[2];
    auto counted = db.Exec(sql, {key, now, now - kThrottleQuietMs});
    if (!counted.ok) return std::nullopt;
    Count count;
    if (!counted.rows.empty()) {
        count.failures = counted.rows[0].Int(0);
        return count;
    }
    auto blocked =
        db.Exec("SELECT blocked_until FROM login_throttle WHERE throttle_key = $1", {key});
    if (!blocked.ok || blocked.rows.empty()) return std::nullopt;
    count.blocked = true;
    count.blockedUntil = blocked.rows[0].Int(0);
    return count;
}

// Counters that have been quiet for the whole window hold nothing worth keeping.
bool Sweep(Connection& db, std::int64_t now) {
    // The first call in a process sweeps, then every 256th, which spreads the cost of the DELETE
    // over many logins.
    static std::atomic<unsigned> calls{0};
    if (calls++ % 256 != 0) return true;
    return db
        .Exec("DELETE FROM login_throttle WHERE last_at < $1 AND blocked_until <= $2",
              {now - kThrottleQuietMs, now})
        .ok;
}

}  // namespace

LoginGate AdmitLogin(Database& database, const std::string& userKey, const std::string& address,
                     std::int64_t now) {
    LoginGate gate;
    auto refuse = [&](const Count& count) {
        gate.state = LoginGate::State::Refused;
        gate.retryAfterMs = count.blockedUntil - now;
        return false;  // nothing of this attempt is kept
    };
    // An address that is already waiting is refused on a read, so a flood of refused guesses
    // adds nothing to the writes that reports wait behind.
    {
        std::string error;
        auto db = database.Acquire(error);
        if (!db) return gate;
        // MAX over no rows still yields one row, holding null, hence the IsNull test. The id's own
        // counter is left out because its wait does not bind an address that is new to the id.
        auto waiting = db->Exec(
            "SELECT MAX(blocked_until) FROM login_throttle WHERE throttle_key = $1 OR "
            "throttle_key = $2",
            {AddressKey(address), PairKey(userKey, address)});
        if (!waiting.ok) return gate;
        if (!waiting.rows.empty() && !waiting.rows[0].IsNull(0) && waiting.rows[0].Int(0) > now) {
            refuse(Count{true, 0, waiting.rows[0].Int(0)});
            return gate;
        }
    }
    bool committed = database.Write([&](Connection& db) {
        gate = LoginGate{};
        auto byAddress = CountAttempt(db, AddressKey(address), kAddressFreeFailures, now);
        if (!byAddress) return false;
        if (byAddress->blocked) return refuse(*byAddress);
        auto pair = CountAttempt(db, PairKey(userKey, address), kUserAtAddressFreeFailures, now);
        if (!pair) return false;
        if (pair->blocked) return refuse(*pair);
        auto user = CountAttempt(db, UserKeyOf(userKey), kUserFreeFailures, now);
        if (!user) return false;
        // An address with no failure for this id still gets its attempt.
        if (user->blocked && pair->failures > 1) return refuse(*user);
        if (!Sweep(db, now)) return false;
        gate.state = LoginGate::State::Open;
        return true;
    });
    // The callback reached Open but its counts were not stored, so the attempt must not go ahead
    // uncounted. A Refused state stays, since there the callback returned false on purpose.
    if (!committed && gate.state == LoginGate::State::Open) gate.state = LoginGate::State::Failed;
    return gate;
}

// The address gets back one failure, because its other failures may belong to other ids. The id's
// row goes entirely, but the pair rows of other addresses stay, so a guesser elsewhere keeps its
// own wait.
bool ForgiveLogin(Database& database, const std::string& userKey, const std::string& address) {
    return database.Write([&](Connection& db) {
        return db.Exec(
                     "UPDATE login_throttle SET failures = failures - 1 WHERE throttle_key = $1"
                     " AND failures > 0",
                     {AddressKey(address)})
                   .ok &&
               db.Exec("DELETE FROM login_throttle WHERE throttle_key = $1 OR throttle_key = $2",
                       {PairKey(userKey, address), UserKeyOf(userKey)})
                   .ok;
    });
}

}  // namespace kelvora
