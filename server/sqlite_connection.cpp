// SQLite: WAL with a full sync at every commit, so an acknowledged write survives a crash or
// power loss; several connections share the file and wait for each other's write lock.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "data_folder.h"
#include "database.h"

namespace kelvora {
namespace {

// Run and Each both take a statement through Prepare, Bind, step and reset, and prepared
// statements are kept by SQL text for reuse. From Begin to the end of the transaction the object
// also holds its file's writer mutex, so a transaction must end in a successful Commit or a
// Rollback, or this process's other writers keep waiting.
class SqliteConnection : public Connection {
    struct Prepared {
        sqlite3_stmt* statement;
        std::vector<int> indexes;  // SQLite's index of $1, $2, ... (0 when unused)
    };

  public:
    SqliteConnection(sqlite3* db, std::shared_ptr<std::mutex> writeMutex, int folderLock)
        : db_(db), writeMutex_(std::move(writeMutex)), folderLock_(folderLock) {}
    // Statements are finalized first because sqlite3_close refuses a connection that still has
    // some. The folder lock goes last, so a restore cannot get in while the database is still
    // open.
    ~SqliteConnection() override {
        for (auto& [sql, prepared] : statements_) sqlite3_finalize(prepared.statement);
        sqlite3_close(db_);
        if (folderLock_ >= 0) ::close(folderLock_);
    }

    // A step that fails part way leaves the rows read so far in the result, so callers must check
    // ok before using them.
    SqlResult Run(const std::string& sql, const std::vector<SqlParam>& params) override {
        SqlResult result;
        const Prepared* prepared = Prepare(sql, result.error);
        if (!prepared) return result;
        sqlite3_stmt* statement = prepared->statement;
        if (!Bind(*prepared, params, result.error)) {
            sqlite3_reset(statement);
            return result;
        }
        int rc;
        int columns = sqlite3_column_count(statement);
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            SqlRow row;
            row.cells.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                // The type is asked before the text is fetched, as the conversion may leave it
                // undefined; the byte count comes after, so that it measures the converted text.
                // An integer 42 becomes "42" with length 2.
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                    row.cells.emplace_back();
                } else {
                    auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                    row.cells.emplace_back(std::string(
                        text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
                }
            }
            result.rows.push_back(std::move(row));
        }
        if (rc == SQLITE_DONE)
            result.ok = true;
        else
            result.error = sqlite3_errmsg(db_);
        // SQLite accepts new bindings only on a reset statement, so this readies the cached one
        // for its next use. Clearing the bindings makes a parameter left out next time NULL rather
        // than the old value.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return result;
    }

    // One SqlRow is refilled for each step, so the reader must copy what it keeps. It must not run
    // the same SQL on this connection: it would get the very statement being stepped here.
    bool Each(const std::string& sql, const std::vector<SqlParam>& params,
              const RowReader& reader) override {
        std::string error;
        const Prepared* prepared = Prepare(sql, error);
        if (!prepared) return false;
        sqlite3_stmt* statement = prepared->statement;
        bool ok = Bind(*prepared, params, error);
        int columns = sqlite3_column_count(statement);
        SqlRow row;
        row.cells.resize(static_cast<std::size_t>(columns));
        int rc = SQLITE_DONE;
        while (ok && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                auto& cell = row.cells[static_cast<std::size_t>(c)];
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                    cell.reset();
                } else {
                    auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                    cell.emplace(text,
                                 static_cast<std::size_t>(sqlite3_column_bytes(statement, c)));
                }
            }
            if (!reader(row)) break;
        }
        // A reader that stops early leaves rc at SQLITE_ROW, which counts as success. The reset
        // below then ends the half-read statement, which would otherwise keep its read transaction
        // open.
        ok = ok && (rc == SQLITE_DONE || rc == SQLITE_ROW);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return ok;
    }

    // Writers of this process queue on a mutex rather than in SQLite's busy handler, which
    // polls with growing sleeps and hands the write lock over slowly under load.
    bool Begin() override {
        // Begin must not be nested: the thread would wait for a mutex it already holds. IMMEDIATE
        // takes SQLite's write lock at once, so a transaction that reads first cannot be refused
        // the lock at its first write.
        writer_ = std::unique_lock(*writeMutex_);
        if (Exec("BEGIN IMMEDIATE", {}).ok) return true;
        writer_.unlock();
        return false;
    }
    bool Commit() override {
        bool ok = Exec("COMMIT", {}).ok;
        // After a failed COMMIT the transaction may still be open, so the mutex stays held until
        // the caller's Rollback.
        if (ok && writer_.owns_lock()) writer_.unlock();
        return ok;
    }
    void Rollback() override {
        // The result is ignored because SQLite may already have ended the transaction itself, as
        // on a full disk; the mutex must be released either way.
        Exec("ROLLBACK", {});
        if (writer_.owns_lock()) writer_.unlock();
    }
    Dialect dialect() const override { return Dialect::SQLite; }
    // Autocommit is off while a transaction is open, so a connection left inside one counts as
    // unhealthy.
    bool Healthy() const override { return sqlite3_get_autocommit(db_) != 0; }
    bool InTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }

  private:
    // The returned pointer survives later insertions, since unordered_map does not move its
    // elements when it rehashes. Entries stay until the destructor, so changing values belong in
    // parameters, not in the SQL text.
    const Prepared* Prepare(const std::string& sql, std::string& error) {
        auto it = statements_.find(sql);
        if (it != statements_.end()) return &it->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement,
                               nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            sqlite3_finalize(statement);
            return nullptr;
        }
        Prepared prepared{statement, {}};
        // SQLite treats $1 as a name and numbers names by first appearance. In "WHERE b = $2 AND a
        // = $1", $2 gets index 1 and $1 gets index 2, so indexes is {2, 1} and params[0] is bound
        // at 2.
        for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "$%d", i);
            prepared.indexes.push_back(sqlite3_bind_parameter_index(statement, name));
        }
        return &statements_.emplace(sql, std::move(prepared)).first->second;
    }

    bool Bind(const Prepared& prepared, const std::vector<SqlParam>& params, std::string& error) {
        sqlite3_stmt* statement = prepared.statement;
        // Surplus values are ignored. SQLITE_TRANSIENT makes SQLite copy the text, so params need
        // not outlive the call.
        for (std::size_t i = 0; i < params.size() && i < prepared.indexes.size(); ++i) {
            int index = prepared.indexes[i];
            if (index == 0) continue;
            const SqlParam& param = params[i];
            int rc = param.kind == SqlParam::Kind::Null ? sqlite3_bind_null(statement, index)
                     : param.kind == SqlParam::Kind::Int
                         ? sqlite3_bind_int64(statement, index, param.number)
                         : sqlite3_bind_text(statement, index, param.text.data(),
                                             static_cast<int>(param.text.size()), SQLITE_TRANSIENT);
            if (rc != SQLITE_OK) {
                error = sqlite3_errmsg(db_);
                return false;
            }
        }
        return true;
    }

    sqlite3* db_;
    std::shared_ptr<std::mutex> writeMutex_;
    // Declared after writeMutex_ so that it is destroyed first and unlocks a mutex that still
    // exists.
    std::unique_lock<std::mutex> writer_;
    std::unordered_map<std::string, Prepared> statements_;
    int folderLock_;  // the data folder's shared lock, which keeps a restore out (-1: none)
};

// One writer mutex per database file, shared by every connection of this process to it.
std::shared_ptr<std::mutex> WriteMutexFor(const std::string& path) {
    static std::mutex guard;
    static std::map<std::string, std::weak_ptr<std::mutex>> mutexes;
    std::error_code ec;
    // Different spellings of one path must lead to the same mutex; the path as given serves when
    // it cannot be resolved.
    std::string key = std::filesystem::weakly_canonical(path, ec).string();
    std::lock_guard lock(guard);
    auto& slot = mutexes[ec ? path : key];
    // The map holds weak pointers, so a mutex dies with its last connection and the next open
    // makes a new one.
    auto mutex = slot.lock();
    if (!mutex) {
        mutex = std::make_shared<std::mutex>();
        slot = mutex;
    }
    return mutex;
}

}  // namespace

std::unique_ptr<Connection> OpenSqlite(const std::string& path, std::string& error) {
    // Memory statistics take one process-wide mutex on every allocation, which serialises all
    // request threads; each connection is used by one thread at a time, so its mutexes go too.
    static std::once_flag configured;
    // sqlite3_config is refused once the library is initialised, so both settings must come before
    // sqlite3_initialize.
    std::call_once(configured, [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
        sqlite3_initialize();
    });
    if (path != ":memory:" && !PrepareDatabaseFiles(path, error)) return nullptr;
    int folderLock = -1;
    if (path != ":memory:") {
        // Taken before the database is opened. Until the connection object owns the descriptor, a
        // failure has to close it by hand.
        folderLock = LockDataFolder(std::filesystem::path(path).parent_path().string(),
                                    FolderLock::Shared, error);
        if (folderLock < 0) return nullptr;
    }
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed.
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        if (folderLock >= 0) ::close(folderLock);
        return nullptr;
    }
    // Waits up to 30 seconds for locks held by other processes, which the writer mutex does not
    // cover.
    sqlite3_busy_timeout(db, 30000);
    auto connection = std::make_unique<SqliteConnection>(db, WriteMutexFor(path), folderLock);
    for (const char* pragma :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
        // The synchronous and foreign_keys settings belong to the connection, not the file, so
        // they are needed at every open.
        auto result = connection->Exec(pragma, {});
        if (!result.ok) {
            error = "cannot set up " + path + ": " + result.error;
            return nullptr;
        }
    }
    return connection;
}

}  // namespace kelvora
