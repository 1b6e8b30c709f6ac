// PostgreSQL through libpq: each distinct SQL text is prepared once per connection.
#include <libpq-fe.h>

#include <cstdio>
#include <string>
#include <unordered_map>

#include "database.h"

namespace kelvora {
namespace {

// Owns one libpq connection and remembers which statements were prepared on it. Prepared
// statements live in the server session, so statements_ is valid only as long as conn_ keeps that
// same session: resetting or swapping conn_ would have to clear the map too.
class PostgresConnection : public Connection {
  public:
    explicit PostgresConnection(PGconn* conn) : conn_(conn) {}
    ~PostgresConnection() override { PQfinish(conn_); }

    SqlResult Run(const std::string& sql, const std::vector<SqlParam>& params) override {
        SqlResult result;
        const std::string* name = Prepare(sql, static_cast<int>(params.size()), result.error);
        if (!name) return result;
        // values holds raw pointers into texts, so texts gets its full size up front. Growing it
        // in the loop could move the strings and leave earlier pointers dangling.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (params[i].kind == SqlParam::Kind::Null) {
                // A null pointer is how libpq is told of SQL NULL; an empty string would be a
                // different value.
                values[i] = nullptr;
                continue;
            }
            texts[i] = params[i].kind == SqlParam::Kind::Int ? std::to_string(params[i].number)
                                                             : params[i].text;
            values[i] = texts[i].c_str();
        }
        // No lengths and no formats means every parameter goes as zero-terminated text, numbers
        // included, and the server converts it to the type it inferred. The last 0 asks for text
        // results.
        PGresult* res = PQexecPrepared(conn_, name->c_str(), static_cast<int>(values.size()),
                                       values.data(), nullptr, nullptr, 0);
        // Collect copies every cell, so the result can be cleared right after.
        Collect(res, result);
        PQclear(res);
        return result;
    }

    // Single-row mode: libpq hands over each row as it arrives instead of the whole result.
    bool Each(const std::string& sql, const std::vector<SqlParam>& params,
              const RowReader& reader) override {
        std::string error;
        const std::string* name = Prepare(sql, static_cast<int>(params.size()), error);
        if (!name) return false;
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            // The vector starts out filled with null pointers, so a NULL parameter needs no
            // assignment here.
            if (params[i].kind == SqlParam::Kind::Null) continue;
            texts[i] = params[i].kind == SqlParam::Kind::Int ? std::to_string(params[i].number)
                                                             : params[i].text;
            values[i] = texts[i].c_str();
        }
        if (!PQsendQueryPrepared(conn_, name->c_str(), static_cast<int>(values.size()),
                                 values.data(), nullptr, nullptr, 0))
            return false;
        // This takes effect only between a successful send and the first PQgetResult; called
        // later, the whole result would be buffered.
        PQsetSingleRowMode(conn_);
        // The two flags are independent: a reader that returns false stops further calls to it,
        // but Each still returns true unless the server reports an error.
        bool ok = true, reading = true;
        SqlRow row;
        // The loop has to run until PQgetResult gives null, because the connection accepts no new
        // command before that.
        while (PGresult* res = PQgetResult(conn_)) {
            ExecStatusType status = PQresultStatus(res);
            // Three rows arrive as three PGRES_SINGLE_TUPLE results and then an empty
            // PGRES_TUPLES_OK. An error can come after some rows, so the reader may have seen part
            // of the data when Each returns false.
            if (status == PGRES_SINGLE_TUPLE && reading) {
                int columns = PQnfields(res);
                // The same row is refilled for each result, so a reader must copy whatever it
                // wants to keep.
                row.cells.resize(static_cast<std::size_t>(columns));
                for (int c = 0; c < columns; ++c) {
                    auto& cell = row.cells[static_cast<std::size_t>(c)];
                    if (PQgetisnull(res, 0, c))
                        cell.reset();
                    else
                        cell.emplace(PQgetvalue(res, 0, c),
                                     static_cast<std::size_t>(PQgetlength(res, 0, c)));
                }
                reading = reader(row);
            } else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
                ok = false;
            }
            PQclear(res);  // the rest of a stopped result is read and dropped
        }
        return ok;
    }

    bool Begin() override { return Exec("BEGIN", {}).ok; }
    Dialect dialect() const override { return Dialect::PostgreSQL; }
    // Requiring an idle transaction rules out a connection left inside an open or failed one, not
    // just a broken link.
    bool Healthy() const override {
        return PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE;
    }

  private:
    // Returns a pointer to the statement's name inside the map, or null with error set. Later
    // insertions leave it valid, since unordered_map does not move its elements when it rehashes.
    const std::string* Prepare(const std::string& sql, int count, std::string& error) {
        auto it = statements_.find(sql);
        if (it != statements_.end()) return &it->second;
        char name[32];
        // The first text becomes "k0", the second "k1". Nothing is ever erased, so the size gives
        // an unused name; a failed prepare adds no entry and its name is simply tried again.
        std::snprintf(name, sizeof name, "k%zu", statements_.size());
        PGresult* res = PQprepare(conn_, name, sql.c_str(), count, nullptr);
        bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
        if (!ok) error = PQresultErrorMessage(res);
        PQclear(res);
        if (!ok) return nullptr;
        return &statements_.emplace(sql, name).first->second;
    }

    void Collect(PGresult* res, SqlResult& result) {
        ExecStatusType status = PQresultStatus(res);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            // libpq gives a null result when it could not even build one, and PQresultStatus
            // reports that as a fatal error; the message is then found on the connection.
            result.error = res ? PQresultErrorMessage(res) : PQerrorMessage(conn_);
            return;
        }
        int rows = PQntuples(res), columns = PQnfields(res);
        result.rows.reserve(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            SqlRow row;
            for (int c = 0; c < columns; ++c) {
                // PQgetvalue returns an empty string for NULL as well, so only this test keeps
                // NULL and empty text apart.
                if (PQgetisnull(res, r, c))
                    row.cells.emplace_back();
                else
                    row.cells.emplace_back(std::string(
                        PQgetvalue(res, r, c), static_cast<std::size_t>(PQgetlength(res, r, c))));
            }
            result.rows.push_back(std::move(row));
        }
        result.ok = true;
    }

    PGconn* conn_;
    std::unordered_map<std::string, std::string> statements_;
};

}  // namespace

std::unique_ptr<Connection> OpenPostgres(const std::string& url, std::string& error) {
    PGconn* conn = PQconnectdb(url.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        // PQconnectdb hands back an object even when connecting fails. The message belongs to it,
        // so it is copied before PQfinish, which is still required.
        error = std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(conn);
        PQfinish(conn);
        return nullptr;
    }
    PQclear(PQexec(conn, "SET client_min_messages = warning"));
    return std::make_unique<PostgresConnection>(conn);
}

}  // namespace kelvora
