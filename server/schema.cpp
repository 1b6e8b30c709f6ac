#include "schema.h"

#include <vector>

#include "accounts.h"
#include "reports.h"

namespace kelvora {
namespace {

using Rework = bool (*)(Connection&, std::string& error);

// A step that needs only SQL leaves rework null, and Migrate then skips the call.
struct Step {
    std::vector<std::string> sql;
    Rework rework = nullptr;  // what SQL alone cannot do, run after the step's SQL
};

// Step n brings the schema from version n to n + 1. Only the key column differs by dialect.
std::vector<Step> Steps(Dialect dialect) {
    std::string key = dialect == Dialect::SQLite ? "INTEGER PRIMARY KEY" : "BIGSERIAL PRIMARY KEY";
    return {
        {{
            "CREATE TABLE courses (id " + key +
                ", title TEXT NOT NULL, description TEXT NOT NULL, lessons TEXT NOT NULL, tests "
                "TEXT "
                "NOT NULL,"
                " start_time TEXT NOT NULL, end_time TEXT NOT NULL, created_at BIGINT NOT NULL)",
            // user_key is the lower-cased login name: devices compare ids without regard to case.
            "CREATE TABLE users (id " + key +
                ", user_key TEXT NOT NULL UNIQUE, user_id TEXT NOT NULL, name TEXT NOT NULL, role "
                "INTEGER NOT NULL,"
                " password_hash TEXT NOT NULL, device_hash TEXT NOT NULL, need_change_pass INTEGER "
                "NOT "
                "NULL,"
                " course_id BIGINT REFERENCES courses(id), created_at BIGINT NOT NULL, finished_at "
                "BIGINT)",
            "CREATE TABLE tokens (token_hash TEXT PRIMARY KEY, user_ref BIGINT NOT NULL REFERENCES "
            "users(id),"
            " created_at BIGINT NOT NULL, last_used BIGINT NOT NULL)",
            "CREATE INDEX tokens_user ON tokens(user_ref)",
            "CREATE TABLE login_failures (user_key TEXT NOT NULL, at BIGINT NOT NULL)",
            "CREATE INDEX login_failures_key ON login_failures(user_key, at)",
            "CREATE TABLE reports (id " + key +
                ", user_ref BIGINT NOT NULL REFERENCES users(id), course_id BIGINT NOT NULL,"
                " content_hash TEXT NOT NULL, data TEXT NOT NULL, version INTEGER NOT NULL, "
                "updated_at "
                "BIGINT NOT NULL,"
                " UNIQUE (user_ref, content_hash))",
            "CREATE INDEX reports_time ON reports(updated_at)",
        }},
        // Login throttling in place of the lock-out; ids compared under Unicode case
        // folding; administrators without the devices' MD5 form (devices only log trainees
        // in offline); reports known by their CreatedAt and kept as the record's members.
        {{
             "DROP TABLE login_failures",
             "CREATE TABLE login_throttle (throttle_key TEXT PRIMARY KEY, failures BIGINT NOT "
             "NULL, blocked_until BIGINT NOT NULL, last_at BIGINT NOT NULL)",
             "UPDATE users SET device_hash = '' WHERE role = 1",
             "ALTER TABLE reports RENAME COLUMN content_hash TO report_key",
         },
         [](Connection& db, std::string& error) {
             return RefoldUserKeys(db, error) && RekeyStoredReports(db, error);
         }},
        // Settings kept with the data, so that every server on one database agrees on them
        // (the default course of newly registered trainees).
        {{
            "CREATE TABLE server_settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
        }},
        // Addresses that have logged in as an id, which pass while the id's counter waits; a
        // reset password's expiry (null: none, as for every password set before); reports
        // graded again from their answers, as they are graded when they arrive.
        {{
             "CREATE TABLE known_logins (user_key TEXT NOT NULL, address TEXT NOT NULL,"
             " last_login BIGINT NOT NULL, PRIMARY KEY (user_key, address))",
             "CREATE INDEX known_logins_time ON known_logins(last_login)",
             "ALTER TABLE users ADD COLUMN password_expires_at BIGINT",
         },
         RekeyStoredReports},
        // The training office's web dashboard: its sign-in sessions (kept as the SHA-256 of
        // their ids), accounts it has disabled, and each report's figures, filled in from
        // the stored reports as the dashboard asks for them, so that lists of thousands of
        // trainees are sorted and paged by the database.
        {{
            "CREATE TABLE dashboard_sessions (session_hash TEXT PRIMARY KEY, user_ref BIGINT NOT "
            "NULL REFERENCES users(id), created_at BIGINT NOT NULL, last_used BIGINT NOT NULL)",
            "CREATE INDEX dashboard_sessions_user ON dashboard_sessions(user_ref)",
            "ALTER TABLE users ADD COLUMN disabled_at BIGINT",
            "CREATE TABLE report_figures (report_id BIGINT PRIMARY KEY REFERENCES reports(id),"
            " user_ref BIGINT NOT NULL, kind INTEGER NOT NULL, score INTEGER NOT NULL, correct "
            "INTEGER NOT NULL, total INTEGER NOT NULL, created_at BIGINT NOT NULL, stored_at "
            "BIGINT NOT NULL)",
            "CREATE INDEX report_figures_user ON report_figures(user_ref, kind, created_at)",
            "CREATE INDEX report_figures_stored ON report_figures(stored_at)",
        }}};
}

// Returns -1 with error set when a statement fails, and 0 when the version table is empty, as it
// is in a new database. Creating the table here lets both cases use the same query.
int CurrentVersion(Connection& connection, std::string& error) {
    auto created =
        connection.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    if (!created.ok) {
        error = created.error;
        return -1;
    }
    auto result = connection.Exec("SELECT version FROM schema_version");
    if (!result.ok) {
        error = result.error;
        return -1;
    }
    return result.rows.empty() ? 0 : static_cast<int>(result.rows[0].Int(0));
}

}  // namespace

bool Migrate(Connection& connection, std::string& error, int upTo) {
    Transaction transaction(connection);
    if (!transaction.ok()) {
        error = "cannot start the schema migration";
        return false;
    }
    // Several servers may start against one PostgreSQL database at once; one migrates.
    if (connection.dialect() == Dialect::PostgreSQL)
        connection.Exec("SELECT pg_advisory_xact_lock(8112024)");
    // Read only after the lock is held, which lasts until the transaction ends; read earlier, the
    // version could be one that another server is just raising.
    int version = CurrentVersion(connection, error);
    if (version < 0) return false;
    auto steps = Steps(connection.dialect());
    // An upTo of 1 keeps only the first step, so a new database stops at version 1. A negative
    // value, or one beyond the list, keeps every step.
    if (upTo >= 0 && upTo < static_cast<int>(steps.size()))
        steps.resize(static_cast<std::size_t>(upTo));
    // There are no steps back, so a newer database is refused. An equal version passes and the
    // loop below does nothing.
    if (version > static_cast<int>(steps.size())) {
        error = "the database has schema version " + std::to_string(version) +
                ", newer than this server knows";
        return false;
    }
    // A database at version 1 starts with steps[1]; if that fails, the message speaks of version
    // 2, the one being reached.
    for (std::size_t step = static_cast<std::size_t>(version); step < steps.size(); ++step) {
        for (const auto& sql : steps[step].sql) {
            auto result = connection.Exec(sql);
            if (!result.ok) {
                error =
                    "migration to version " + std::to_string(step + 1) + " failed: " + result.error;
                return false;
            }
        }
        if (steps[step].rework && !steps[step].rework(connection, error)) {
            error = "migration to version " + std::to_string(step + 1) + " failed: " + error;
            return false;
        }
    }
    // Keeps the table at a single row, since CurrentVersion reads just the first. The number is
    // written in the same transaction as the changes, so both are committed together.
    connection.Exec("DELETE FROM schema_version");
    connection.Exec("INSERT INTO schema_version (version) VALUES ($1)",
                    {static_cast<std::int64_t>(steps.size())});
    if (!transaction.Commit()) {
        error = "cannot commit the schema migration";
        return false;
    }
    return true;
}

}  // namespace kelvora
