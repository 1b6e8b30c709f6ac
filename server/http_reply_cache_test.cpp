// Replies kept per token: when one may be reused, and that a change of password or a reset
// ends the reuse at once.
#include "http_reply_cache.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "accounts.h"
#include "courses.h"
#include "records/course_info_reply.h"
#include "records/login_reply.h"
#include "test_server.h"

namespace kelvora::test {
namespace {

// One moment of asking for a reply that was stored at 5000 and lasts 1000 ms.
struct Reuse {
    const char* what;
    std::int64_t askedAfterMs;  // on the server's clock, from the time it was stored
    bool reused;
};

// The limit itself is already too late: 999 ms after storing is within the time, 1000 is not. An
// offset of -1 asks at 4999, before the reply was stored, and finds nothing either.
const Reuse kReuse[] = {
    {"at once", 0, true},
    {"just before the time is up", 999, true},
    {"when the time is up", 1000, false},
    {"long after", 13 * 60 * 60 * 1000, false},
    {"with the clock set back", -1, false},
};

TEST(ReplyCache, AReplyIsReusedOnlyWithinItsTime) {
    for (const Reuse& c : kReuse) {
        ReplyCache cache(1000);
        cache.Store("hash", Reply(200, "course"), 5000, cache.Generation());
        // Hardly any real time passes between Store and Find, so the server time passed in decides
        // the outcome, not the steady clock.
        auto found = cache.Find("hash", 5000 + c.askedAfterMs);
        EXPECT_EQ(found.has_value(), c.reused) << c.what;
        if (found) {
            EXPECT_EQ(found->body, "course") << c.what;
        }
        EXPECT_FALSE(cache.Find("other", 5000).has_value()) << c.what;
    }
}

TEST(ReplyCache, ClearDropsEntriesAndRepliesReadBeforeIt) {
    ReplyCache cache(1000);
    cache.Store("a", Reply(200, "a"), 0, cache.Generation());
    // The generation is 0 here and 1 after Clear, so the Store given before is ignored, while the
    // last one, given the current number, is kept.
    const std::uint64_t before = cache.Generation();
    cache.Clear();
    EXPECT_FALSE(cache.Find("a", 0).has_value());
    // A reply read from the database before the change must not come back after it.
    cache.Store("b", Reply(200, "b"), 0, before);
    EXPECT_FALSE(cache.Find("b", 0).has_value());
    cache.Store("b", Reply(200, "b"), 0, cache.Generation());
    EXPECT_TRUE(cache.Find("b", 0).has_value());
}

// Runs a TestServer on the backend given as the parameter, with an administrator and a trainee t1
// who is enrolled on a course.
class CachedCourse : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        dir_ = TempDir();
        server_ = std::make_unique<TestServer>(GetParam(), dir_);
        ASSERT_EQ(CreateAccount(server_->db(), "admin", "Admin", "admin-pass", kRoleAdministrator,
                                false, 0),
                  Outcome::Ok);
        ASSERT_EQ(CreateAccount(server_->db(), "t1", "Trainee", "old-pass", kRoleTrainee, false, 0),
                  Outcome::Ok);
        CourseInfo course;
        course.title = "Basics";
        auto id = CreateCourse(server_->db(), course, 5);
        ASSERT_TRUE(id);
        ASSERT_EQ(EnrolAccount(server_->db(), "t1", *id), Outcome::Ok);
    }
    void TearDown() override {
        // The server goes first, so that it no longer uses the directory when that is deleted.
        server_.reset();
        std::filesystem::remove_all(dir_);
    }
    // A reply without a token gives an empty string, so a failed login shows up only in the checks
    // that use the token.
    std::string Login(const std::string& id, const std::string& password) {
        return Read<LoginReply>(
                   server_->Post("login.jsp",
                                 {{"userID", id}, {"password", password}, {"app", "Mirelune"}}))
            .token.value_or("");
    }
    // nullopt means that the reply carried no error.
    std::optional<std::string> CourseError(const std::string& token) {
        return Read<CourseInfoReply>(server_->Post("my_course.jsp", {{"token", token}})).Error;
    }

    std::string dir_;
    std::unique_ptr<TestServer> server_;
};

TEST_P(CachedCourse, ARepeatedAskIsAnsweredAndAPasswordChangeEndsItAtOnce) {
    std::string first = Login("t1", "old-pass"), second = Login("t1", "old-pass");
    // Asking repeatedly with both tokens gives the cache replies to reuse, so the checks below
    // would notice one that outlived the change.
    for (int ask = 0; ask < 3; ++ask) {
        EXPECT_EQ(CourseError(first), std::nullopt);
        EXPECT_EQ(CourseError(second), std::nullopt);
    }
    ASSERT_EQ(server_->Post("change_password.jsp", {{"token", first}, {"newPassword", "new-pass"}})
                  .status,
              200);
    // A reply still cached for second would carry no error, so this message shows that it is gone.
    EXPECT_EQ(CourseError(second), "Invalid or expired token");
    // The token that made the change stays valid; only the account's other login has ended.
    EXPECT_EQ(CourseError(first), std::nullopt);

    std::string admin = Login("admin", "admin-pass");
    ASSERT_EQ(
        server_
            ->Post("reset_password.jsp",
                   {{"userID", "t1"}, {"password", "54321"}, {"app", "Mirelune"}, {"token", admin}})
            .status,
        200);
    // A reset by the administrator also ends first, which had survived the trainee's own change of
    // password.
    EXPECT_EQ(CourseError(first), "Invalid or expired token");
}

// Each TEST_P above runs once for every value that Backends() returns.
INSTANTIATE_TEST_SUITE_P(Databases, CachedCourse, ::testing::ValuesIn(Backends()));

}  // namespace
}  // namespace kelvora::test
