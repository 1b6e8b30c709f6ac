// Storage that fails on the test's command: connections that pass everything to a real
// SQLite connection until told to fail, as a database that went away or a full disk would.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "database.h"
#include "schema.h"

namespace kelvora::test {

struct Faults {
    std::atomic<bool> failQueries{false};       // every statement fails
    std::atomic<int> commitsBeforeFailing{-1};  // commits that still succeed; -1: all do
    std::atomic<int> commits{0};
    // The next statement with bound values fails and ends the transaction, as SQLite does on
    // a full disk.
    std::atomic<bool> loseTransaction{false};
};

class FaultyConnection : public Connection {
  public:
    FaultyConnection(std::unique_ptr<Connection> inner, std::shared_ptr<Faults> faults)
        : inner_(std::move(inner)), faults_(std::move(faults)) {}
    bool Each(const std::string& sql, const std::vector<SqlParam>& params,
              const RowReader& row) override {
        return !faults_->failQueries && inner_->Each(sql, params, row);
    }
    bool Begin() override { return !faults_->failQueries && inner_->Begin(); }
    bool Commit() override {
        int limit = faults_->commitsBeforeFailing;
        if (limit >= 0 && faults_->commits++ >= limit) return false;
        return inner_->Commit();
    }
    void Rollback() override { inner_->Rollback(); }
    Dialect dialect() const override { return inner_->dialect(); }
    bool Healthy() const override { return !faults_->failQueries && inner_->Healthy(); }
    bool InTransaction() const override { return inner_->InTransaction(); }

  protected:
    SqlResult Run(const std::string& sql, const std::vector<SqlParam>& params) override {
        if (faults_->failQueries) return SqlResult{false, "the database went away", {}};
        if (!params.empty() && faults_->loseTransaction.exchange(false)) {
            inner_->Exec("ROLLBACK");
            return SqlResult{false, "database or disk is full", {}};
        }
        return inner_->Exec(sql, params);
    }

  private:
    std::unique_ptr<Connection> inner_;
    std::shared_ptr<Faults> faults_;
};

// A migrated SQLite database in dir, every connection of it open to faults.
inline std::unique_ptr<Database> FaultyDatabase(const std::string& dir,
                                                std::shared_ptr<Faults> faults) {
    std::string path = dir + "/kelvora.db", error;
    auto direct = OpenSqlite(path, error);
    EXPECT_TRUE(direct && Migrate(*direct, error)) << error;
    return std::make_unique<Database>(
        [path, faults](std::string& e) -> std::unique_ptr<Connection> {
            auto inner = OpenSqlite(path, e);
            if (!inner) return nullptr;
            return std::make_unique<FaultyConnection>(std::move(inner), faults);
        },
        Dialect::SQLite);
}

}  // namespace kelvora::test
