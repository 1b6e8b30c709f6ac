// A request refused for a storage failure leaves the failure's cause in the log.
#include <gtest/gtest.h>

#include <filesystem>

#include "endpoints.h"
#include "form.h"
#include "test_server.h"

namespace kelvora::test {
namespace {

// Calls the handler directly, without HTTP, and returns what it wrote to stderr; the status comes
// back through the last parameter. The body must be one Form::Parse accepts, as its result is
// dereferenced unchecked.
std::string Refused(Database& database, Reply (*handler)(Context&, const Form&),
                    const std::string& body, int& status) {
    Settings settings;
    Context context{database, settings, 0, "127.0.0.1"};
    ::testing::internal::CaptureStderr();
    status = handler(context, *Form::Parse(body)).status;
    return ::testing::internal::GetCapturedStderr();
}

TEST(StorageFailure, EveryRefusalForItLogsTheCause) {
    // The opener fails on every call, so the test needs no PostgreSQL server and knows the exact
    // cause to look for.
    Database unreachable(
        [](std::string& error) -> std::unique_ptr<Connection> {
            error = "connection refused by 127.0.0.1:5432";
            return nullptr;
        },
        Dialect::PostgreSQL);
    struct Case {
        const char* name;  // the endpoint
        Reply (*handler)(Context&, const Form&);
        const char* body;
    };
    // Each body carries form fields for its handler, so that the refusal comes from the storage
    // and not from the input.
    const Case cases[] = {
        {"login.jsp", HandleLogin, "app=Mirelune&userID=trainee1&password=secret-pw"},
        {"my_course.jsp", HandleMyCourse, "token=t"},
        {"sync_answers.jsp", HandleSyncAnswers, "app=Mirelune&courseID=1&token=t&data=[]"},
        {"list_report.jsp", HandleListReport, "app=Mirelune&token=t&period=3"},
    };
    for (const auto& c : cases) {
        int status = 0;
        std::string log = Refused(unreachable, c.handler, c.body, status);
        EXPECT_EQ(status, 503) << c.name;
        // The log has to hold both the cause and a line naming the endpoint, such as "login.jsp
        // refused with 503", but not the password sent to login.jsp.
        EXPECT_NE(log.find("connection refused by 127.0.0.1:5432"), std::string::npos)
            << c.name << ": " << log;
        EXPECT_NE(log.find(std::string(c.name) + " refused with 503"), std::string::npos) << log;
        EXPECT_EQ(log.find("secret-pw"), std::string::npos) << c.name;
    }
}

// The statement's text and SQLite's message belong in the log; the value bound to $1 does not.
TEST(StorageFailure, AFailedStatementIsLoggedWithoutItsValues) {
    auto dir = TempDir();
    {
        // The block stops the server and closes its connections before the directory is deleted.
        TestServer server("sqlite", dir);
        ::testing::internal::CaptureStderr();
        auto result = server.db().Exec("SELECT * FROM no_such_table WHERE secret = $1",
                                       {std::string("hidden-value")});
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(result.ok);
        EXPECT_NE(log.find("SELECT * FROM no_such_table"), std::string::npos) << log;
        EXPECT_NE(log.find("no such table"), std::string::npos) << log;
        EXPECT_EQ(log.find("hidden-value"), std::string::npos) << log;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kelvora::test
