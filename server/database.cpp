#include "database.h"

#include <charconv>
#include <cstdio>

#include "metrics.h"

namespace kelvora {

void LogStorageFailure(const std::string& what) {
    std::fputs(("kelvora: storage: " + what + "\n").c_str(), stderr);
}

void LogStatementFailure(const std::string& sql, const std::string& error) {
    CountDatabaseError();
    constexpr std::size_t kShown = 60;
    std::string head = sql.substr(0, sql.find('\n'));
    if (head.size() > kShown) head = head.substr(0, kShown) + "...";
    LogStorageFailure(head + ": " + error);
}

const std::string& SqlRow::Text(std::size_t i) const {
    static const std::string empty;
    const auto& cell = cells.at(i);
    return cell ? *cell : empty;
}

std::int64_t SqlRow::Int(std::size_t i) const {
    const std::string& text = Text(i);
    // Stays 0 when the cell is null, does not start with a number or overflows; "12abc" reads as
    // 12.
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

SqlResult Connection::Exec(const std::string& sql, const std::vector<SqlParam>& params) {
    SqlResult result = Run(sql, params);
    if (!result.ok) LogStatementFailure(sql, result.error);
    return result;
}

Transaction::~Transaction() {
    if (open_) connection_.Rollback();
}

bool Transaction::Commit() {
    if (!open_) return false;
    // Cleared before the attempt so that the destructor does not roll back a second time.
    open_ = false;
    if (connection_.Commit()) return true;
    connection_.Rollback();
    return false;
}

std::unique_ptr<Database> Database::Open(const std::string& target, std::string& error) {
    bool postgres = target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;
    Factory factory = postgres
                          ? Factory([target](std::string& e) { return OpenPostgres(target, e); })
                          : Factory([target](std::string& e) { return OpenSqlite(target, e); });
    auto database = std::make_unique<Database>(std::move(factory),
                                               postgres ? Dialect::PostgreSQL : Dialect::SQLite);
    // Open one connection at once so a bad target fails at start, not at the first request.
    auto lease = database->Acquire(error);
    if (!lease) return nullptr;
    return database;
}

Database::Lease::~Lease() {
    // A moved-from lease keeps owner_ but has lost its connection, so both are checked.
    if (owner_ && connection_) owner_->Release(std::move(connection_));
}

Database::Lease Database::Acquire(std::string& error) {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(this, std::move(connection));
        }
    }
    auto connection = factory_(error);
    if (!connection) {
        CountDatabaseError();
        LogStorageFailure("no connection: " + error);
    }
    return Lease(this, std::move(connection));
}

void Database::Release(std::unique_ptr<Connection> connection) {
    if (!connection->Healthy()) return;
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
}

}  // namespace kelvora

namespace kelvora {

bool Database::Write(const WriteJob& job) {
    if (dialect_ == Dialect::PostgreSQL) {
        std::string error;
        auto connection = Acquire(error);
        if (!connection) return false;
        Transaction transaction(*connection);
        return transaction.ok() && job(*connection) && transaction.Commit();
    }
    // Lives on this thread's stack; the pointer in pending_ stays valid because the loop below
    // does not end before done is set.
    PendingWrite mine{&job};
    std::unique_lock lock(writeMutex_);
    pending_.push_back(&mine);
    while (!mine.done) {
        if (writing_) {
            writeDone_.wait(lock);
            continue;
        }
        // Nobody is committing: this thread commits everything that is waiting, its own included.
        writing_ = true;
        std::vector<PendingWrite*> batch;
        // Jobs that arrive while the batch runs land in the emptied queue and wait for the next
        // round.
        batch.swap(pending_);
        lock.unlock();
        RunBatch(batch);
        lock.lock();
        for (PendingWrite* write : batch) write->done = true;
        writing_ = false;
        writeDone_.notify_all();
    }
    return mine.ok;
}

std::size_t Database::WaitingWrites() {
    std::lock_guard lock(writeMutex_);
    return pending_.size();
}

// A job that fails alone is rolled back to its savepoint and the others go on. When the
// transaction itself is lost (SQLite rolls it back on a full disk or an I/O error) or the
// commit fails, every job of the batch fails: none of them is acknowledged, and none of the
// jobs after the loss runs outside the transaction.
void Database::RunBatch(const std::vector<PendingWrite*>& batch) {
    std::string error;
    auto connection = Acquire(error);
    if (!connection) return;
    Transaction transaction(*connection);
    if (!transaction.ok()) return;
    auto failAll = [&] {
        for (PendingWrite* write : batch) write->ok = false;
    };
    for (PendingWrite* write : batch) {
        if (!connection->Exec("SAVEPOINT job").ok) continue;
        write->ok = (*write->job)(*connection);
        if (!connection->InTransaction()) {
            LogStorageFailure("a batch of " + std::to_string(batch.size()) +
                              " writes was rolled back; none of them is stored");
            return failAll();
        }
        if (!write->ok) connection->Exec("ROLLBACK TO job");
        connection->Exec("RELEASE job");
    }
    if (!transaction.Commit()) failAll();
}

}  // namespace kelvora
