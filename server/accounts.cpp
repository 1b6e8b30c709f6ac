#include "accounts.h"

#include "courses.h"
#include "crypto.h"
#include "form.h"
#include "passwords.h"

namespace kelvora {
namespace {

constexpr std::size_t kMaxUserIdBytes = 64;
constexpr std::size_t kMaxNameBytes = 200;
constexpr std::size_t kMaxPasswordBytes = 1024;
// Refreshing last_used on every request would turn each read into a write.
constexpr std::int64_t kTouchIntervalMs = 60 * 1000;

#define KELVORA_ACCOUNT_COLUMNS                                                                    \
    "users.id, users.user_id, users.name, users.device_hash, users.role, users.need_change_pass, " \
    "users.course_id"

Account ReadAccount(const SqlRow& row) {
    Account a;
    a.ref = row.Int(0);
    a.userId = row.Text(1);
    a.name = row.Text(2);
    a.deviceHash = row.Text(3);
    a.role = static_cast<int>(row.Int(4));
    a.needChangePass = row.Int(5) != 0;
    if (!row.IsNull(6)) a.courseId = row.Int(6);
    return a;
}

bool HasControlCharacters(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

std::optional<std::string> IssueToken(Connection& db, std::int64_t ref, std::int64_t now) {
    auto bytes = RandomBytes(32);
    if (!bytes) return std::nullopt;
    std::string token = Hex(*bytes);
    auto result = db.Exec(
        "INSERT INTO tokens (token_hash, user_ref, created_at, last_used) VALUES ($1, $2, $3, $3)",
        {Sha256Hex(token), ref, now});
    if (!result.ok) return std::nullopt;
    return token;
}

}  // namespace

std::string CheckUserId(const std::string& userId) {
    if (userId.empty()) return "User ID is required";
    if (userId.size() > kMaxUserIdBytes) return "User ID is too long";
    if (!IsUtf8(userId) || HasControlCharacters(userId))
        return "User ID contains invalid characters";
    if (userId.front() == ' ' || userId.back() == ' ')
        return "User ID must not start or end with a space";
    return "";
}

std::string CheckName(const std::string& name) {
    if (name.empty()) return "Name is required";
    if (name.size() > kMaxNameBytes) return "Name is too long";
    if (!IsUtf8(name) || HasControlCharacters(name)) return "Name contains invalid characters";
    return "";
}

std::string CheckPassword(const std::string& password) {
    if (password.empty()) return "Password is required";
    if (password.size() > kMaxPasswordBytes) return "Password is too long";
    if (!IsUtf8(password)) return "Password contains invalid characters";
    return "";
}

std::string UserKey(const std::string& userId) {
    std::string key = userId;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

Outcome CreateAccount(Connection& db, const std::string& userId, const std::string& name,
                      const std::string& password, int role, bool needChangePass,
                      std::int64_t now) {
    auto hash = HashPassword(password);
    if (!hash) return Outcome::Failed;
    auto result = db.Exec(
        "INSERT INTO users (user_key, user_id, name, role, password_hash, device_hash, "
        "need_change_pass, created_at)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (user_key) DO NOTHING RETURNING id",
        {UserKey(userId), userId, name, static_cast<std::int64_t>(role), *hash,
         DeviceHash(password), static_cast<std::int64_t>(needChangePass ? 1 : 0), now});
    if (!result.ok) return Outcome::Failed;
    return result.rows.empty() ? Outcome::Exists : Outcome::Ok;
}

LoginResult Login(Connection& db, const std::string& userId, const std::string& password,
                  std::int64_t now) {
    LoginResult login;
    std::string key = UserKey(userId);
    auto failures = db.Exec("SELECT COUNT(*) FROM login_failures WHERE user_key = $1 AND at > $2",
                            {key, now - kLoginFailureWindowMs});
    if (!failures.ok) return login;
    if (failures.rows.at(0).Int(0) >= kMaxLoginFailures) {
        login.outcome = Outcome::LockedOut;
        return login;
    }
    auto found = db.Exec("SELECT " KELVORA_ACCOUNT_COLUMNS
                         ", users.password_hash FROM users WHERE user_key = $1",
                         {key});
    if (!found.ok) return login;
    bool verified = false;
    if (found.rows.empty()) {
        VerifyDummy(password);
    } else {
        verified = VerifyPassword(found.rows[0].Text(7), password);
    }
    if (!verified) {
        db.Exec("DELETE FROM login_failures WHERE at <= $1", {now - kLoginFailureWindowMs});
        db.Exec("INSERT INTO login_failures (user_key, at) VALUES ($1, $2)", {key, now});
        login.outcome = Outcome::Refused;
        return login;
    }
    login.account = ReadAccount(found.rows[0]);
    db.Exec("DELETE FROM login_failures WHERE user_key = $1", {key});
    auto token = IssueToken(db, login.account.ref, now);
    if (!token) return login;
    login.token = *token;
    login.outcome = Outcome::Ok;
    return login;
}

std::optional<Account> AccountByToken(Connection& db, const std::string& token, std::int64_t now,
                                      std::int64_t idleMs) {
    if (token.empty() || token.size() > 256) return std::nullopt;
    std::string hash = Sha256Hex(token);
    // One query for the account and its course: the token check runs on every request.
    static const std::string sql =
        std::string("SELECT ") + KELVORA_ACCOUNT_COLUMNS + ", tokens.last_used, " + kCourseColumns +
        " FROM tokens JOIN users ON users.id = tokens.user_ref"
        " LEFT JOIN courses ON courses.id = users.course_id WHERE tokens.token_hash = $1";
    auto found = db.Exec(sql, {hash});
    if (!found.ok || found.rows.empty()) return std::nullopt;
    std::int64_t lastUsed = found.rows[0].Int(7);
    if (now - lastUsed > idleMs) {
        db.Exec("DELETE FROM tokens WHERE token_hash = $1", {hash});
        return std::nullopt;
    }
    if (now - lastUsed > kTouchIntervalMs)
        db.Exec("UPDATE tokens SET last_used = $1 WHERE token_hash = $2", {now, hash});
    Account account = ReadAccount(found.rows[0]);
    if (!found.rows[0].IsNull(8)) account.course = ReadCourse(found.rows[0], 8);
    return account;
}

std::optional<Account> FindAccount(Connection& db, const std::string& userId) {
    auto found = db.Exec("SELECT " KELVORA_ACCOUNT_COLUMNS " FROM users WHERE user_key = $1",
                         {UserKey(userId)});
    if (!found.ok || found.rows.empty()) return std::nullopt;
    return ReadAccount(found.rows[0]);
}

Outcome SetPassword(Connection& db, std::int64_t ref, const std::string& password,
                    bool needChangePass, const std::string& keepToken) {
    auto hash = HashPassword(password);
    if (!hash) return Outcome::Failed;
    Transaction transaction(db);
    if (!transaction.ok()) return Outcome::Failed;
    auto updated = db.Exec(
        "UPDATE users SET password_hash = $1, device_hash = $2, need_change_pass = $3 WHERE id = "
        "$4",
        {*hash, DeviceHash(password), static_cast<std::int64_t>(needChangePass ? 1 : 0), ref});
    auto revoked = db.Exec("DELETE FROM tokens WHERE user_ref = $1 AND token_hash <> $2",
                           {ref, keepToken.empty() ? std::string() : Sha256Hex(keepToken)});
    if (!updated.ok || !revoked.ok || !transaction.Commit()) return Outcome::Failed;
    return Outcome::Ok;
}

std::vector<Account> ListAccounts(Connection& db, std::optional<int> role) {
    std::string sql = "SELECT " KELVORA_ACCOUNT_COLUMNS " FROM users";
    std::vector<SqlParam> params;
    if (role) {
        sql += " WHERE role = $1";
        params.push_back(static_cast<std::int64_t>(*role));
    }
    sql += " ORDER BY users.id";
    auto found = db.Exec(sql, params);
    std::vector<Account> accounts;
    for (const auto& row : found.rows) accounts.push_back(ReadAccount(row));
    return accounts;
}

Outcome EnrolAccount(Connection& db, const std::string& userId,
                     std::optional<std::int64_t> courseId) {
    SqlParam course = courseId ? SqlParam(*courseId) : SqlParam(nullptr);
    auto result = db.Exec("UPDATE users SET course_id = $1 WHERE user_key = $2 RETURNING id",
                          {course, UserKey(userId)});
    if (!result.ok) return Outcome::Failed;
    return result.rows.empty() ? Outcome::Refused : Outcome::Ok;
}

Outcome MarkFinished(Connection& db, const std::string& name, std::int64_t now) {
    auto result = db.Exec("UPDATE users SET finished_at = $1 WHERE name = $2 AND role = $3",
                          {now, name, std::int64_t{kRoleTrainee}});
    return result.ok ? Outcome::Ok : Outcome::Failed;
}

}  // namespace kelvora
