// SQLite: WAL with a full sync at every commit, so an acknowledged write survives a crash or
// power loss; several connections share the file and wait for each other's write lock.
#include <sqlite3.h>

#include <string>
#include <unordered_map>

#include "database.h"

namespace kelvora {
namespace {

class SqliteConnection : public Connection {
 public:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  ~SqliteConnection() override {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }

  SqlResult Exec(const std::string& sql, const std::vector<SqlParam>& params) override {
    SqlResult result;
    sqlite3_stmt* statement = Prepare(sql, result.error);
    if (!statement) return result;
    if (!Bind(statement, params, result.error)) {
      sqlite3_reset(statement);
      return result;
    }
    int rc;
    int columns = sqlite3_column_count(statement);
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      SqlRow row;
      row.cells.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
          row.cells.emplace_back();
        } else {
          auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
          row.cells.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
        }
      }
      result.rows.push_back(std::move(row));
    }
    if (rc == SQLITE_DONE) result.ok = true;
    else result.error = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result;
  }

  bool Begin() override { return Exec("BEGIN IMMEDIATE", {}).ok; }
  Dialect dialect() const override { return Dialect::SQLite; }
  bool Healthy() const override { return sqlite3_get_autocommit(db_) != 0; }

 private:
  sqlite3_stmt* Prepare(const std::string& sql, std::string& error) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(db_);
      sqlite3_finalize(statement);
      return nullptr;
    }
    statements_.emplace(sql, statement);
    return statement;
  }

  bool Bind(sqlite3_stmt* statement, const std::vector<SqlParam>& params, std::string& error) {
    for (std::size_t i = 0; i < params.size(); ++i) {
      std::string name = "$" + std::to_string(i + 1);
      int index = sqlite3_bind_parameter_index(statement, name.c_str());
      if (index == 0) continue;
      const SqlParam& param = params[i];
      int rc = param.kind == SqlParam::Kind::Null  ? sqlite3_bind_null(statement, index)
               : param.kind == SqlParam::Kind::Int ? sqlite3_bind_int64(statement, index, param.number)
                                                   : sqlite3_bind_text(statement, index, param.text.data(),
                                                                       static_cast<int>(param.text.size()),
                                                                       SQLITE_TRANSIENT);
      if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
      }
    }
    return true;
  }

  sqlite3* db_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<Connection> OpenSqlite(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 30000);
  auto connection = std::make_unique<SqliteConnection>(db);
  for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
    auto result = connection->Exec(pragma, {});
    if (!result.ok) {
      error = "cannot set up " + path + ": " + result.error;
      return nullptr;
    }
  }
  return connection;
}

}  // namespace kelvora
