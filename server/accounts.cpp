/*
 * Stores accounts, password hashes and login tokens in SQL tables and decides who gets in. An ID
 * is kept as typed, while lookups and uniqueness go by its case-folded key. A login passes the
 * throttle gate, the password check, and the expiry and disabled checks, and ends in one write
 * that stores a token and forgives the attempt; later requests turn that token back into an
 * account through its hash. Setting a password also ends the account's other tokens. The current
 * time is passed in by the caller, in milliseconds.
 */
#include "accounts.h"

#include <cstdio>

#include "courses.h"
#include "crypto.h"
#include "form.h"
#include "login_throttle.h"
#include "passwords.h"
#include "records/user_id.h"

namespace kelvora {
namespace {

// The limits count bytes, not characters: 64 bytes hold 64 ASCII letters, but only 32 Arabic
// letters at two bytes each.
constexpr std::size_t kMaxUserIdBytes = 64;
constexpr std::size_t kMaxNameBytes = 200;
constexpr std::size_t kMaxPasswordBytes = 1024;
// Refreshing last_used on every request would turn each read into a write.
constexpr std::int64_t kTouchIntervalMs = 60 * 1000;

// ReadAccount reads these by position, 0 to 6, so a query that needs more columns appends them
// from 7 on. Adding one here shifts those positions in CheckCredentials and AccountByToken. The
// names carry their table because AccountByToken joins three tables.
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
    // NULL leaves courseId unset, which keeps "no course" apart from an id of 0.
    if (!row.IsNull(6)) a.courseId = row.Int(6);
    return a;
}

// The bytes are read as unsigned because those of multi-byte UTF-8 characters are 0x80 and above.
// Where char is signed they would be negative, fall below 0x20, and get Arabic text refused.
bool HasControlCharacters(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// Only the hash of the token is stored, so the return value is the one chance to hand the token
// out. $3 fills both created_at and last_used, so the idle time starts at issue. Returns nothing
// when the random bytes or the insert fail.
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
    if (!IsUtf8(userId) || HasControlCharacters(userId) || records::HasInvisibleControls(userId))
        return "User ID contains invalid characters";
    // front() and back() need a non-empty string, which the first check ensures. Only the space is
    // tested, as tabs and line breaks were already refused as control characters.
    if (userId.front() == ' ' || userId.back() == ' ')
        return "User ID must not start or end with a space";
    return "";
}

// Looser than CheckUserId: spaces at either end pass, and HasInvisibleControls is not consulted.
// HandleDoneApplicant applies it to application numbers too.
std::string CheckName(const std::string& name) {
    if (name.empty()) return "Name is required";
    if (name.size() > kMaxNameBytes) return "Name is too long";
    if (!IsUtf8(name) || HasControlCharacters(name)) return "Name contains invalid characters";
    return "";
}

// Control characters and outer spaces are allowed here. The length limit bounds how much input one
// hash has to take.
std::string CheckPassword(const std::string& password) {
    if (password.empty()) return "Password is required";
    if (password.size() > kMaxPasswordBytes) return "Password is too long";
    if (!IsUtf8(password)) return "Password contains invalid characters";
    return "";
}

// Stored and looked-up keys must come from the same folding, or accounts can no longer be found.
// After a change of the rule, RefoldUserKeys rewrites the stored keys.
std::string UserKey(const std::string& userId) { return records::FoldCase(userId); }

// Devices log trainees in offline against the unsalted MD5 form, so only trainees have one.
std::string DeviceHashFor(int role, const std::string& password) {
    // SetPassword repeats this rule in SQL, where it takes the role from the row, so the two must
    // change together.
    return role == kRoleTrainee ? DeviceHash(password) : std::string();
}

Outcome CreateAccount(Connection& db, const std::string& userId, const std::string& name,
                      const std::string& password, int role, bool needChangePass,
                      std::int64_t now) {
    // Hashing comes before the insert, so a failure here leaves nothing behind.
    auto hash = HashPassword(password);
    if (!hash) return Outcome::Failed;
    // A new trainee starts in the default course, so that the device has something to show.
    std::optional<std::int64_t> course;
    if (role == kRoleTrainee) course = DefaultCourse(db);
    // One statement both checks the key and inserts. A taken key yields no row instead of an
    // error, so two registrations of the same ID at once cannot both succeed, and the empty result
    // below means Exists.
    auto result = db.Exec(
        "INSERT INTO users (user_key, user_id, name, role, password_hash, device_hash, "
        "need_change_pass, created_at, course_id)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT (user_key) DO NOTHING"
        " RETURNING id",
        {UserKey(userId), userId, name, static_cast<std::int64_t>(role), *hash,
         DeviceHashFor(role, password), static_cast<std::int64_t>(needChangePass ? 1 : 0), now,
         course ? SqlParam(*course) : SqlParam(nullptr)});
    if (!result.ok) return Outcome::Failed;
    return result.rows.empty() ? Outcome::Exists : Outcome::Ok;
}

namespace {

// The outcome starts as Failed, so the bare returns below report a storage failure. The gate comes
// before the password check, and only a login that passes every check reaches ForgiveLogin.
LoginResult CheckCredentials(Database& database, const std::string& userId,
                             const std::string& password, const std::string& address,
                             std::int64_t now, std::int64_t knownAddressMs, bool issueToken) {
    LoginResult login;
    std::string key = UserKey(userId);
    LoginGate gate = AdmitLogin(database, key, address, now, knownAddressMs);
    if (gate.state != LoginGate::State::Open) {
        login.outcome =
            gate.state == LoginGate::State::Refused ? Outcome::Throttled : Outcome::Failed;
        login.retryAfterMs = gate.retryAfterMs;
        return login;
    }
    std::string error;
    auto db = database.Acquire(error);
    if (!db) return login;
    // Three columns follow the seven account columns: 7 is the password hash, 8 its expiry and 9
    // the time the account was disabled.
    auto found = db->Exec("SELECT " KELVORA_ACCOUNT_COLUMNS
                          ", users.password_hash, users.password_expires_at, users.disabled_at"
                          " FROM users"
                          " WHERE user_key = $1",
                          {key});
    if (!found.ok) return login;
    bool verified = false;
    if (found.rows.empty()) {
        // There is no stored hash to compare, so the dummy check takes its place. verified stays
        // false, and an unknown ID ends the same way as a wrong password.
        VerifyDummy(password);
    } else {
        verified = VerifyPassword(found.rows[0].Text(7), password);
    }
    if (!verified) {
        // The attempt stays counted; a known address checked while the id waits waits too.
        login.outcome = gate.onlyIfRight ? Outcome::Throttled : Outcome::Refused;
        login.retryAfterMs = gate.retryAfterMs;
        return login;
    }
    // The expiry time itself is already too late: with 5000 stored, a login at 4999 passes and one
    // at 5000 does not. NULL means no limit. Standing after the password check, this tells only
    // someone who knows the password.
    if (!found.rows[0].IsNull(8) && now >= found.rows[0].Int(8)) {
        login.outcome = Outcome::Expired;  // counted like a failure: it logs nobody in
        return login;
    }
    // Told only to whoever knows the password; the attempt stays counted.
    if (!found.rows[0].IsNull(9)) {
        login.outcome = Outcome::Disabled;
        return login;
    }
    // The account is filled in while the outcome is still Failed, so callers must go by the
    // outcome and not by the account.
    login.account = ReadAccount(found.rows[0]);
    std::optional<std::string> token;
    // The token insert and the forgiving share one write, which fails if either does. The token is
    // copied into the result only after the write succeeds, so a caller does not receive one that
    // was not stored.
    bool stored = database.Write([&](Connection& writer) {
        if (issueToken) {
            token = IssueToken(writer, login.account.ref, now);
            if (!token) return false;
        }
        return ForgiveLogin(writer, key, address, now);
    });
    if (!stored) return login;
    if (token) login.token = *token;
    login.outcome = Outcome::Ok;
    return login;
}

}  // namespace

LoginResult Login(Database& database, const std::string& userId, const std::string& password,
                  const std::string& address, std::int64_t now, std::int64_t knownAddressMs) {
    return CheckCredentials(database, userId, password, address, now, knownAddressMs, true);
}

// On success the token stays empty, but the attempt is forgiven just as in Login.
LoginResult CheckLogin(Database& database, const std::string& userId, const std::string& password,
                       const std::string& address, std::int64_t now, std::int64_t knownAddressMs) {
    return CheckCredentials(database, userId, password, address, now, knownAddressMs, false);
}

std::optional<Account> AccountByToken(Connection& db, const std::string& token, std::int64_t now,
                                      std::int64_t idleMs) {
    // Refuses what cannot be a token before any hashing or query; the tokens issued here are the
    // hex form of 32 bytes, well under 256 characters.
    if (token.empty() || token.size() > 256) return std::nullopt;
    std::string hash = Sha256Hex(token);
    // One query for the account and its course: the token check runs on every request.
    static const std::string sql =
        std::string("SELECT ") + KELVORA_ACCOUNT_COLUMNS + ", tokens.last_used, " + kCourseColumns +
        " FROM tokens JOIN users ON users.id = tokens.user_ref"
        " LEFT JOIN courses ON courses.id = users.course_id WHERE tokens.token_hash = $1";
    auto found = db.Exec(sql, {hash});
    if (!found.ok || found.rows.empty()) return std::nullopt;
    // Column 7 is last_used, right behind the account columns; the course columns begin at 8.
    std::int64_t lastUsed = found.rows[0].Int(7);
    // A token idle for exactly idleMs still passes. One that is past it is deleted when it is next
    // presented.
    if (now - lastUsed > idleMs) {
        db.Exec("DELETE FROM tokens WHERE token_hash = $1", {hash});
        return std::nullopt;
    }
    // The stored time can lag by up to a minute: after uses at 0 s and 50 s it still says 0, and a
    // use at 61 s moves it to 61. Idleness is measured from the stored time, so a token can lapse
    // up to a minute early.
    if (now - lastUsed > kTouchIntervalMs)
        db.Exec("UPDATE tokens SET last_used = $1 WHERE token_hash = $2", {now, hash});
    Account account = ReadAccount(found.rows[0]);
    // The left join fills the course columns with NULL when there is no course, and the first of
    // them is tested for that.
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
                    bool needChangePass, const std::string& keepToken,
                    std::optional<std::int64_t> expiresAt) {
    // Hashing before the transaction opens keeps its running time out of the transaction.
    auto hash = HashPassword(password);
    if (!hash) return Outcome::Failed;
    // The new password and the end of the old tokens must take effect together, or an old login
    // could outlive the password.
    Transaction transaction(db);
    if (!transaction.ok()) return Outcome::Failed;
    // The numbers follow the parameter list, not the order in the text: $4 is ref, $5 the trainee
    // role and $6 the expiry. Without expiresAt, NULL is written, which lifts the limit of an
    // earlier reset.
    auto updated = db.Exec(
        "UPDATE users SET password_hash = $1, device_hash = CASE WHEN role = $5 THEN $2 ELSE '' "
        "END, need_change_pass = $3, password_expires_at = $6 WHERE id = $4",
        {*hash, DeviceHash(password), static_cast<std::int64_t>(needChangePass ? 1 : 0), ref,
         std::int64_t{kRoleTrainee}, expiresAt ? SqlParam(*expiresAt) : SqlParam(nullptr)});
    auto revoked = db.Exec("DELETE FROM tokens WHERE user_ref = $1 AND token_hash <> $2",
                           {ref, keepToken.empty() ? std::string() : Sha256Hex(keepToken)});
    // Commit is reached only when both statements succeeded.
    if (!updated.ok || !revoked.ok || !transaction.Commit()) return Outcome::Failed;
    return Outcome::Ok;
}

std::vector<Account> ListAccounts(Connection& db, std::optional<int> role) {
    std::string sql = "SELECT " KELVORA_ACCOUNT_COLUMNS " FROM users";
    std::vector<SqlParam> params;
    if (role) {
        // The placeholder and its parameter are added together, since $1 needs a value exactly
        // when it appears.
        sql += " WHERE role = $1";
        params.push_back(static_cast<std::int64_t>(*role));
    }
    sql += " ORDER BY users.id";
    auto found = db.Exec(sql, params);
    std::vector<Account> accounts;
    for (const auto& row : found.rows) accounts.push_back(ReadAccount(row));
    return accounts;
}

// No courseId writes NULL and takes the account off its course. Refused here means that no user
// has this ID.
Outcome EnrolAccount(Connection& db, const std::string& userId,
                     std::optional<std::int64_t> courseId) {
    SqlParam course = courseId ? SqlParam(*courseId) : SqlParam(nullptr);
    auto result = db.Exec("UPDATE users SET course_id = $1 WHERE user_key = $2 RETURNING id",
                          {course, UserKey(userId)});
    if (!result.ok) return Outcome::Failed;
    return result.rows.empty() ? Outcome::Refused : Outcome::Ok;
}

bool RefoldUserKeys(Connection& db, std::string& error) {
    auto users = db.Exec("SELECT id, user_id, user_key FROM users ORDER BY id");
    if (!users.ok) {
        error = users.error;
        return false;
    }
    for (const auto& row : users.rows) {
        std::string key = UserKey(row.Text(1));
        // Rows that are already right are skipped, so a run repeated after a failure carries on
        // with those left.
        if (key == row.Text(2)) continue;
        // The NOT EXISTS test keeps keys unique. Rows go by ascending id, so if users 3 and 7 now
        // fold to one key that nobody holds, 3 takes it and 7 keeps its old key, which is logged
        // without failing the run.
        auto moved = db.Exec(
            "UPDATE users SET user_key = $1 WHERE id = $2 AND NOT EXISTS"
            " (SELECT 1 FROM users AS other WHERE other.user_key = $1) RETURNING id",
            {key, row.Int(0)});
        if (!moved.ok) {
            error = moved.error;
            return false;
        }
        if (moved.rows.empty())
            std::fprintf(stderr,
                         "kelvora-server: user %lld keeps its old key: another user has the "
                         "same id under case folding\n",
                         static_cast<long long>(row.Int(0)));
    }
    return true;
}

// Marks every trainee who carries this name, and returns Ok even if there is none.
Outcome MarkFinished(Connection& db, const std::string& name, std::int64_t now) {
    auto result = db.Exec("UPDATE users SET finished_at = $1 WHERE name = $2 AND role = $3",
                          {now, name, std::int64_t{kRoleTrainee}});
    return result.ok ? Outcome::Ok : Outcome::Failed;
}

}  // namespace kelvora
