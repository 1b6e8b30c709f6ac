// User accounts and login tokens, kept in the database so that several server processes can
// share one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database.h"
#include "records/course_info_reply.h"

namespace kelvora {

inline constexpr int kRoleTrainee = 0;
inline constexpr int kRoleAdministrator = 1;
inline constexpr std::int64_t kDefaultKnownAddressMs = 30LL * 24 * 60 * 60 * 1000;

struct Account {
    std::int64_t ref = 0;
    std::string userId;
    std::string name;
    std::string deviceHash;
    int role = kRoleTrainee;
    bool needChangePass = false;
    std::optional<std::int64_t> courseId;
    std::optional<CourseInfo> course;  // filled by AccountByToken, in the same query
};

// Expired: the password was right but was a reset one left unused past its time. Disabled:
// the password was right but the account has been disabled.
enum class Outcome { Ok, Refused, Exists, Throttled, Expired, Disabled, Failed };

struct LoginResult {
    Outcome outcome = Outcome::Failed;
    std::string token;
    Account account;
    std::int64_t retryAfterMs = 0;  // when throttled
};

// Empty when acceptable, otherwise what is wrong.
std::string CheckUserId(const std::string& userId);
std::string CheckName(const std::string& name);
std::string CheckPassword(const std::string& password);
std::string UserKey(const std::string& userId);

Outcome CreateAccount(Connection& db, const std::string& userId, const std::string& name,
                      const std::string& password, int role, bool needChangePass, std::int64_t now);
// Logs in from a client address; failures are throttled (login_throttle.h), and an address
// that has logged in as the id within knownAddressMs still gets in while the id waits.
LoginResult Login(Database& database, const std::string& userId, const std::string& password,
                  const std::string& address, std::int64_t now,
                  std::int64_t knownAddressMs = kDefaultKnownAddressMs);
// The same check and throttle, but no token is issued (the dashboard keeps its own sessions).
LoginResult CheckLogin(Database& database, const std::string& userId, const std::string& password,
                       const std::string& address, std::int64_t now,
                       std::int64_t knownAddressMs = kDefaultKnownAddressMs);
// The account a token belongs to, when the token is known and was used within idleMs.
std::optional<Account> AccountByToken(Connection& db, const std::string& token, std::int64_t now,
                                      std::int64_t idleMs);
std::optional<Account> FindAccount(Connection& db, const std::string& userId);
// Sets a new password and revokes the account's tokens except keepToken (may be empty). A
// password given with expiresAt logs in no more after that time (a reset one).
Outcome SetPassword(Connection& db, std::int64_t ref, const std::string& password,
                    bool needChangePass, const std::string& keepToken,
                    std::optional<std::int64_t> expiresAt = std::nullopt);
std::vector<Account> ListAccounts(Connection& db, std::optional<int> role);
Outcome EnrolAccount(Connection& db, const std::string& userId,
                     std::optional<std::int64_t> courseId);
// Recomputes the user_key of accounts stored under an older comparison rule.
bool RefoldUserKeys(Connection& db, std::string& error);
Outcome MarkFinished(Connection& db, const std::string& name, std::int64_t now);

}  // namespace kelvora
