/*
 * Decides whether a login attempt may have its password checked, and keeps the counters behind
 * that decision in the database. AdmitLogin first looks for a running wait on a plain read; an
 * attempt that passes goes on to one write, which counts it at the address, for the id at that
 * address and for the id alone, in that order. The count stands as a failure until ForgiveLogin,
 * called after a right password, takes it back.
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
// that the check and the count are one step for the database. The quiet time runs from the
// end of the wait, so a guesser who waits out the longest wait meets it again.
std::string CountSql(std::int64_t free) {
    // $1 is the key, $2 is now and $3 is now less the quiet time. SET expressions read the old
    // row, so the new count is spelled out again inside the delay. With now at 2000000, $3 is
    // 1100000: a counter blocked until 1500000 goes on from its old failures, however old last_at
    // is.
    const std::string n =
        "(CASE WHEN last_at < $3 AND blocked_until < $3 THEN 1 ELSE failures + 1 END)";
    const std::string f = std::to_string(free);
    // With 5 free failures the 5th gives no delay, the 6th 1000 * (1 << 0) = 1000 ms and the 15th
    // 1000 * (1 << 9) = 512000 ms; from the 16th on it is a flat 900000 ms, which also keeps the
    // shift small.
    const std::string delay =
        "(CASE WHEN " + n + " <= " + f + " THEN 0 WHEN " + n + " > " + f + " + " +
        std::to_string(kDoublings) + " THEN " + std::to_string(kMaxDelayMs) + " ELSE " +
        std::to_string(kFirstDelayMs) + " * (1 << CAST(" + n + " - " + f + " - 1 AS INTEGER)) END)";
    return "UPDATE login_throttle SET failures = " + n + ", blocked_until = CAST($2 AS BIGINT) + " +
           delay +
           ", last_at = $2 WHERE throttle_key = $1 AND blocked_until <= $2 RETURNING failures";
}

std::optional<Count> CountAttempt(Connection& db, const std::string& key, std::int64_t free,
                                  std::int64_t now) {
    // Gives the UPDATE a row to match. A first attempt then comes out as failures 1; an existing
    // row stays as it is.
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
    // A returned row means that the attempt was counted. No row means that the counter is blocked,
    // as the INSERT has made sure that it exists.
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

// Counters that have been quiet for the whole window, and addresses that have not logged in
// for the known-address time, hold nothing worth keeping.
bool Sweep(Connection& db, std::int64_t now, std::int64_t knownMs) {
    static std::atomic<unsigned> calls{0};
    // The first call in a process sweeps, then each 256th. The first DELETE uses the condition
    // under which CountSql starts again at 1, so losing such a row does not change the next count.
    if (calls++ % 256 != 0) return true;
    return db.Exec("DELETE FROM login_throttle WHERE last_at < $1 AND blocked_until < $1",
                   {now - kThrottleQuietMs})
               .ok &&
           db.Exec("DELETE FROM known_logins WHERE last_login < $1", {now - knownMs}).ok;
}

std::optional<bool> IsKnown(Connection& db, const std::string& userKey, const std::string& address,
                            std::int64_t now, std::int64_t knownMs) {
    auto known = db.Exec(
        "SELECT 1 FROM known_logins WHERE user_key = $1 AND address = $2 AND last_login >= $3",
        {userKey, address, now - knownMs});
    if (!known.ok) return std::nullopt;
    return !known.rows.empty();
}

}  // namespace

LoginGate AdmitLogin(Database& database, const std::string& userKey, const std::string& address,
                     std::int64_t now, std::int64_t knownMs) {
    LoginGate gate;
    auto refuse = [&](std::int64_t blockedUntil) {
        gate.state = LoginGate::State::Refused;
        gate.retryAfterMs = blockedUntil - now;
        return false;  // nothing of this attempt is kept
    };
    // An attempt that is to wait is refused on a read, so a flood of refused guesses adds
    // nothing to the writes that reports wait behind.
    {
        std::string error;
        auto db = database.Acquire(error);
        if (!db) return gate;
        // Column 0 is the later wait of address and pair, which refuses known addresses too;
        // column 1 is the id's wait, which a known address may pass. MAX over no rows still gives
        // one row, of nulls, hence the IsNull test.
        auto waiting = db->Exec(
            "SELECT MAX(CASE WHEN throttle_key = $3 THEN 0 ELSE blocked_until END),"
            " MAX(CASE WHEN throttle_key = $3 THEN blocked_until ELSE 0 END)"
            " FROM login_throttle WHERE throttle_key IN ($1, $2, $3)",
            {AddressKey(address), PairKey(userKey, address), UserKeyOf(userKey)});
        if (!waiting.ok) return gate;
        if (!waiting.rows.empty() && !waiting.rows[0].IsNull(0)) {
            const SqlRow& row = waiting.rows[0];
            if (row.Int(0) > now) {
                refuse(row.Int(0));
                return gate;
            }
            if (row.Int(1) > now) {
                auto known = IsKnown(*db, userKey, address, now, knownMs);
                if (!known) return gate;
                if (!*known) {
                    refuse(row.Int(1));
                    return gate;
                }
            }
        }
    }
    // The waits are tested again while counting, as a parallel attempt may have started one since
    // the read. A known address is excused only from the id's wait, after address and pair have
    // let it through.
    bool committed = database.Write([&](Connection& db) {
        gate = LoginGate{};
        auto byAddress = CountAttempt(db, AddressKey(address), kAddressFreeFailures, now);
        if (!byAddress) return false;
        if (byAddress->blocked) return refuse(byAddress->blockedUntil);
        auto pair = CountAttempt(db, PairKey(userKey, address), kUserAtAddressFreeFailures, now);
        if (!pair) return false;
        if (pair->blocked) return refuse(pair->blockedUntil);
        auto user = CountAttempt(db, UserKeyOf(userKey), kUserFreeFailures, now);
        if (!user) return false;
        if (user->blocked) {
            auto known = IsKnown(db, userKey, address, now, knownMs);
            if (!known) return false;
            if (!*known) return refuse(user->blockedUntil);
            // Counted at the address and for the pair, so a known address guesses no faster.
            gate.onlyIfRight = true;
            gate.retryAfterMs = user->blockedUntil - now;
        }
        if (!Sweep(db, now, knownMs)) return false;
        gate.state = LoginGate::State::Open;
        return true;
    });
    // A refusal also leaves the write uncommitted and has to stay Refused; only an Open that did
    // not commit becomes Failed.
    if (!committed && gate.state == LoginGate::State::Open) gate.state = LoginGate::State::Failed;
    return gate;
}

// Stops at the first statement that fails, so on false the caller must not commit what went
// before. The address gets back just this one failure, say from 4 to 3, so that a right login for
// one id does not wipe out guesses at others; the pair's row goes altogether. Ordering by address
// as well makes the cut to 16 definite when two logins share a time.
bool ForgiveLogin(Connection& db, const std::string& userKey, const std::string& address,
                  std::int64_t now) {
    return db.Exec(
                 "UPDATE login_throttle SET failures = failures - 1 WHERE throttle_key = $1"
                 " AND failures > 0",
                 {AddressKey(address)})
               .ok &&
           db.Exec("DELETE FROM login_throttle WHERE throttle_key = $1",
                   {PairKey(userKey, address)})
               .ok &&
           db.Exec("DELETE FROM login_throttle WHERE throttle_key = $1 AND blocked_until <= $2",
                   {UserKeyOf(userKey), now})
               .ok &&
           db.Exec(
                 "INSERT INTO known_logins (user_key, address, last_login) VALUES ($1, $2, $3)"
                 " ON CONFLICT (user_key, address) DO UPDATE SET last_login = excluded.last_login",
                 {userKey, address, now})
               .ok &&
           db.Exec(
                 "DELETE FROM known_logins WHERE user_key = $1 AND address NOT IN"
                 " (SELECT address FROM known_logins WHERE user_key = $1"
                 " ORDER BY last_login DESC, address LIMIT " +
                     std::to_string(kKnownAddressesPerUser) + ")",
                 {userKey})
               .ok;
}

}  // namespace kelvora
