// A database written by the first schema version, brought up to date.
#include "schema.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "accounts.h"
#include "crypto.h"
#include "passwords.h"
#include "platform/json.h"
#include "test_server.h"

namespace kelvora::test {
namespace {

// Checks that databases written at schema version 1 or 2 come through the migration to the newest
// version with the right contents. SetUp leaves an empty database at version 1, the helpers fill
// it with rows in that version's layout, and a test then calls Migrate again for the remaining
// steps. The tests run once per storage backend. Reports are inserted for user_ref 2, so a test
// adds the administrator first and the trainee second before it stores a report.
class Upgrade : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        dir_ = TempDir();
        std::string error;
        if (GetParam() == "postgres") {
            db_ = OpenPostgres(std::getenv("MIRELUNE_TEST_POSTGRES_URL"), error);
            ASSERT_TRUE(db_) << error;
            // The PostgreSQL database named by the environment outlives a test, so its whole
            // schema is dropped and made anew; the SQLite branch works on a file in dir_ instead.
            db_->Exec("DROP SCHEMA public CASCADE");
            db_->Exec("CREATE SCHEMA public");
        } else {
            db_ = OpenSqlite(dir_ + "/kelvora.db", error);
            ASSERT_TRUE(db_) << error;
        }
        ASSERT_TRUE(Migrate(*db_, error, 1)) << error;
    }
    void TearDown() override {
        // The connection is closed first, so that SQLite has let go of its file before the folder
        // is removed.
        db_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Takes the key apart from the id, so that a test can store the key exactly as version 1 would
    // have written it. Both hashes come from the password "pw", which is what later comparisons
    // with DeviceHash("pw") rest on.
    void AddUser(const std::string& id, const std::string& key, int role) {
        ASSERT_TRUE(db_->Exec("INSERT INTO users (user_key, user_id, name, role, password_hash,"
                              " device_hash, need_change_pass, created_at)"
                              " VALUES ($1, $2, 'N', $3, $4, $5, 0, 0)",
                              {key, id, std::int64_t{role}, *HashPassword("pw"), DeviceHash("pw")})
                        .ok);
    }
    // Returns the new row's id, or 0 when the insert failed. The check is an EXPECT because
    // GoogleTest's ASSERT macros cannot be used in a function that returns a value.
    std::int64_t AddReport(const std::string& data) {
        auto row = db_->Exec(
            "INSERT INTO reports (user_ref, course_id, content_hash, data, version, updated_at)"
            " VALUES (2, -1, $1, $2, 1, 5) RETURNING id",
            {Sha256Hex(data), data});
        EXPECT_TRUE(row.ok) << row.error;
        return row.rows.empty() ? 0 : row.rows[0].Int(0);
    }

    std::string dir_;
    std::unique_ptr<Connection> db_;
};

TEST_P(Upgrade, OlderDatabasesGetTheNewRules) {
    AddUser("Admin", "admin", kRoleAdministrator);
    AddUser("Ärzt", "Ärzt", kRoleTrainee);  // lower-cased in ASCII only
    std::int64_t first = AddReport(R"({"CreatedAt":"7","Score":1,"Extra":1,"ID":0,"version":0})");
    // The same fields in another order, without Extra: the text differs, so its content hash
    // differs too and version 1 holds both rows.
    AddReport(R"({"Score":1,"CreatedAt":"7","ID":0,"version":0})");  // one report sent twice
    std::string error;
    ASSERT_TRUE(Migrate(*db_, error)) << error;

    auto hashes = db_->Exec("SELECT role, device_hash FROM users ORDER BY id");
    EXPECT_EQ(hashes.rows.at(0).Text(1), "") << "administrators keep no MD5 form";
    EXPECT_EQ(hashes.rows.at(1).Text(1), DeviceHash("pw")) << "devices need the trainees' one";
    // The stored key kept its capital Ä, while this spelling has a small one. Finding the account
    // therefore shows that the upgrade changed how non-ASCII letters are matched; the user id
    // itself stays as it was typed.
    auto trainee = FindAccount(*db_, "äRZT");
    ASSERT_TRUE(trainee.has_value());
    EXPECT_EQ(trainee->userId, "Ärzt");

    auto reports = db_->Exec("SELECT id, report_key, data FROM reports ORDER BY id");
    ASSERT_EQ(reports.rows.size(), 2u);
    EXPECT_EQ(reports.rows[0].Text(2).find("Extra"), std::string::npos);
    EXPECT_EQ(reports.rows[0].Text(2).find("\"ID\""), std::string::npos);
    EXPECT_EQ(reports.rows[0].Text(1), Sha256Hex("created 7")) << "the first copy keeps the key";
    // Both reports were created at "7" and would get the same key, so the later one must end up
    // with another key instead of being dropped.
    EXPECT_NE(reports.rows[1].Text(1), reports.rows[0].Text(1));
    EXPECT_EQ(reports.rows[0].Int(0), first);
    EXPECT_TRUE(db_->Exec("SELECT * FROM login_throttle").ok);
    EXPECT_TRUE(db_->Exec("SELECT * FROM server_settings").ok);
    ASSERT_TRUE(Migrate(*db_, error)) << "a second start changes nothing: " << error;
}

TEST_P(Upgrade, ADatabaseOfTheSecondVersionKeepsItsAccountsAndGetsItsReportsGraded) {
    std::string error;
    // Stops at version 2, where a report is stored with report_key; AddReport writes content_hash,
    // so the insert is spelled out below.
    ASSERT_TRUE(Migrate(*db_, error, 2)) << error;
    AddUser("Admin", "admin", kRoleAdministrator);
    AddUser("t1", "t1", kRoleTrainee);
    // The stored grades contradict the answers: option 1 was chosen and correctAnswer is 0, yet
    // the answer is marked correct with a score of 100. Grading it again must give false, a count
    // of 0 and a score of 0.
    auto forged = db_->Exec(
        "INSERT INTO reports (user_ref, course_id, report_key, data, version, updated_at)"
        " VALUES (2, -1, $1, $2, 1, 5) RETURNING id",
        {Sha256Hex("created 8"),
         R"({"CorrectAnsCount":1,"Score":100,"CreatedAt":"8","questions":[{"text":"SGN:a",)"
         R"("answers":["x","y"],"correctAnswer":0}],"Answers":[{"questionId":0,)"
         R"("optionIndex":[1],"correct":true}]})"});
    ASSERT_TRUE(forged.ok) << forged.error;
    ASSERT_TRUE(Migrate(*db_, error)) << error;

    auto users = db_->Exec("SELECT password_expires_at FROM users ORDER BY id");
    ASSERT_EQ(users.rows.size(), 2u);
    EXPECT_TRUE(users.rows[0].IsNull(0) && users.rows[1].IsNull(0)) << "no password expires";
    EXPECT_TRUE(db_->Exec("SELECT user_key, address, last_login FROM known_logins").ok);
    auto report = db_->Exec("SELECT report_key, data FROM reports");
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].Text(0), Sha256Hex("created 8"));
    auto data = platform::Json::parse(report.rows[0].Text(1));
    EXPECT_EQ(data["Score"], 0);
    EXPECT_EQ(data["CorrectAnsCount"], 0);
    EXPECT_EQ(data["Answers"][0]["correct"], false);
    ASSERT_TRUE(Migrate(*db_, error)) << "a second start changes nothing: " << error;
}

// Uses the backend's name as the suffix of each test, such as "postgres". GoogleTest accepts only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Storage, Upgrade, ::testing::ValuesIn(Backends()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kelvora::test
