// Storage access shared by SQLite and PostgreSQL. SQL is written once with $1, $2, ...
// placeholders and always runs as a prepared statement with bound parameters.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kelvora {

enum class Dialect { SQLite, PostgreSQL };

// Storage failures go to standard error with their cause as they happen, so every request
// refused for one (503) has its reason in the log. Statements are named by their opening
// words; bound values, which may hold secrets, are never written.
void LogStorageFailure(const std::string& what);
void LogStatementFailure(const std::string& sql, const std::string& error);

// One bound value: null, a whole number or text.
struct SqlParam {
    enum class Kind { Null, Int, Text };
    SqlParam(std::nullptr_t) {}
    SqlParam(std::int64_t value) : kind(Kind::Int), number(value) {}
    SqlParam(std::string value) : kind(Kind::Text), text(std::move(value)) {}
    SqlParam(const char* value) : kind(Kind::Text), text(value) {}

    Kind kind = Kind::Null;
    std::int64_t number = 0;
    std::string text;
};

struct SqlRow {
    std::vector<std::optional<std::string>> cells;

    bool IsNull(std::size_t i) const { return !cells.at(i).has_value(); }
    const std::string& Text(std::size_t i) const;
    std::int64_t Int(std::size_t i) const;
};

struct SqlResult {
    bool ok = false;
    std::string error;
    std::vector<SqlRow> rows;
};

class Connection {
  public:
    virtual ~Connection() = default;
    // Runs one statement; a failure is logged with its cause (see LogStatementFailure).
    SqlResult Exec(const std::string& sql, const std::vector<SqlParam>& params = {});
    // Hands the result rows to row one at a time as they are read, holding none of them; row
    // returns false to stop. False when the query failed.
    using RowReader = std::function<bool(const SqlRow&)>;
    virtual bool Each(const std::string& sql, const std::vector<SqlParam>& params,
                      const RowReader& row) = 0;
    // Starts a transaction that will write (SQLite takes its write lock at once).
    virtual bool Begin() = 0;
    virtual bool Commit() { return Exec("COMMIT").ok; }
    virtual void Rollback() { Exec("ROLLBACK"); }
    virtual Dialect dialect() const = 0;
    // False once the connection has failed in a way that makes it unusable.
    virtual bool Healthy() const = 0;
    // Whether a transaction is open. SQLite ends one by itself on some failures (a full disk,
    // an I/O error), after which further statements would each commit on their own.
    virtual bool InTransaction() const { return true; }

  protected:
    virtual SqlResult Run(const std::string& sql, const std::vector<SqlParam>& params) = 0;
};

// Rolls back unless committed.
class Transaction {
  public:
    explicit Transaction(Connection& connection)
        : connection_(connection), open_(connection.Begin()) {}
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool ok() const { return open_; }
    bool Commit();

  private:
    Connection& connection_;
    bool open_;
};

// A pool of connections to one database, one in use per request.
class Database {
  public:
    using Factory = std::function<std::unique_ptr<Connection>(std::string& error)>;

    // A "postgresql://" or "postgres://" URL, or the path of an SQLite file.
    static std::unique_ptr<Database> Open(const std::string& target, std::string& error);

    class Lease {
      public:
        Lease(Database* owner, std::unique_ptr<Connection> connection)
            : owner_(owner), connection_(std::move(connection)) {}
        Lease(Lease&&) = default;
        ~Lease();
        explicit operator bool() const { return connection_ != nullptr; }
        Connection& operator*() const { return *connection_; }
        Connection* operator->() const { return connection_.get(); }

      private:
        Database* owner_;
        std::unique_ptr<Connection> connection_;
    };

    using WriteJob = std::function<bool(Connection&)>;

    explicit Database(Factory factory, Dialect dialect)
        : factory_(std::move(factory)), dialect_(dialect) {}
    Lease Acquire(std::string& error);
    Dialect dialect() const { return dialect_; }

    // Runs job in a write transaction; true once its writes are committed. A job that returns
    // false leaves nothing behind. With SQLite, jobs that arrive while a commit is under way
    // run together in the next transaction, each under its own savepoint, so that one sync of
    // the disk makes all of them durable.
    bool Write(const WriteJob& job);
    // Writes waiting for the commit under way to end (with SQLite), for tests.
    std::size_t WaitingWrites();

  private:
    struct PendingWrite {
        const WriteJob* job;
        bool done = false;
        bool ok = false;
    };

    void Release(std::unique_ptr<Connection> connection);
    void RunBatch(const std::vector<PendingWrite*>& batch);

    Factory factory_;
    Dialect dialect_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;

    std::mutex writeMutex_;
    std::condition_variable writeDone_;
    std::vector<PendingWrite*> pending_;
    bool writing_ = false;
};

std::unique_ptr<Connection> OpenSqlite(const std::string& path, std::string& error);
std::unique_ptr<Connection> OpenPostgres(const std::string& url, std::string& error);

}  // namespace kelvora
