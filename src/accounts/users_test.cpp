/*
 * Exercises the registry against a cache and a clock that the fixture controls. SetUp installs
 * three offline accounts and a source that returns cache_ once it exists, so a test chooses
 * between the two registry forms by calling CacheApplicant or not. Login reads today's date from
 * the replaced clock, which makes expiry repeatable. Since Users and the clock are static,
 * TearDown has to undo what SetUp installed.
 */
#include "accounts/users.h"

#include <gtest/gtest.h>

#include "lib/utils/date_time.h"

namespace {

using VelkStandardExt::DateTime;
using VelkStandardExt::DateTimeKind;

// A registry with the shipped offline accounts and a cache the test controls, on a fixed day.
class UsersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetToday(2018, 9, 20);
        Users::SetOfflineAccounts({
            {Users::Kind::Administrator, "Admin", Users::GetMd5Hash("admin-pass"), std::nullopt},
            {Users::Kind::Applicant, "s", Users::GetMd5Hash("s-pass"), "2018-09-20"},
            {Users::Kind::Applicant, "a", Users::GetMd5Hash("a-pass"), "2018-09-20"},
        });
        // The source captures the fixture and hands out the address of cache_, so it must not
        // outlive the test.
        Users::SetApplicantsSource([this]() { return cache_ ? &*cache_ : nullptr; });
        Users::loggedInUser.reset();
    }
    void TearDown() override {
        DateTime::SetUtcClock({});
        // The source goes first, then SetOfflineAccounts also clears allUsers, which may still
        // point into the cache_ about to be destroyed.
        Users::SetApplicantsSource({});
        Users::SetOfflineAccounts({});
    }

    // Noon UTC keeps the local date the same in every time zone within twelve hours.
    static void SetToday(int y, int m, int d) {
        const int64_t ticks = DateTime::FromParts(y, m, d, 12, 0, 0, 0, DateTimeKind::Utc)->Ticks();
        DateTime::SetUtcClock([ticks] { return ticks; });
    }

    void CacheApplicant(const std::string& id, const std::string& password, bool inProgress) {
        // Created on first use, so a test that never calls this runs without any cache.
        if (!cache_) cache_.emplace();
        auto applicant = std::make_shared<Users::Applicant>();
        applicant->id = id;
        applicant->name = id + " cached";
        applicant->password = Users::GetMd5Hash(password);
        applicant->inProgress = inProgress;
        cache_->push_back(applicant);
    }

    std::optional<Users::UserList> cache_;
};

TEST(UsersHashTest, Md5Base64) {
    EXPECT_EQ(Users::GetMd5Hash(""), "1B2M2Y8AsgTpgAmY7PhCfg==");
    EXPECT_EQ(Users::GetMd5Hash("abc"), "kAFQmDzST7DWlj99KOF/cg==");
    for (const char* password :
         {"x", "كلمة السر", "a much longer password with spaces 1234567890"}) {
        const std::string hash = Users::GetMd5Hash(password);
        // An MD5 digest has 16 bytes. Base64 turns the first 15 into 20 characters and the last
        // one into two characters plus "==", 24 in all whatever the password's length.
        EXPECT_EQ(hash.size(), 24u);
        EXPECT_TRUE(hash.ends_with("=="));
    }
}

TEST_F(UsersTest, OfflineAccountsAloneWithoutCache) {
    const auto& all = Users::All();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[0]->IsAdministrator());
    EXPECT_EQ(all[1]->name, "s");
    EXPECT_EQ(all[1]->password, Users::GetMd5Hash("s-pass"));
    EXPECT_EQ(Users::allUsers, nullptr);  // asks the cache again next time
}

TEST_F(UsersTest, CacheIsExtendedInPlaceAndRebuiltAfterClear) {
    CacheApplicant("t1", "t1-pass", true);
    Users::UserList& all = Users::All();
    // The registry is the cache's own list, not a copy: one cached applicant plus three offline
    // accounts makes four, with the cached one in front.
    EXPECT_EQ(&all, &*cache_);
    ASSERT_EQ(cache_->size(), 4u);
    EXPECT_EQ((*cache_)[0]->id, "t1");
    EXPECT_EQ((*cache_)[1]->id, "Admin");

    cache_.reset();  // a new download: the client drops its list and the registry is cleared
    CacheApplicant("t2", "t2-pass", true);
    // Without this call All would return the remembered pointer and never append the offline
    // accounts to the new list, and the admin login below would fail.
    Users::SetAll(nullptr);
    ASSERT_NE(Users::Login("t2", "t2-pass"), nullptr);
    EXPECT_EQ(Users::Login("t1", "t1-pass"), nullptr);
    EXPECT_EQ(Users::Login("admin", "admin-pass")->id, "Admin");
}

// The list searched is the four cached records, then Admin, s and a. For "s" with "s-pass" the
// first record fails on the hash and the sixth matches. With "cached-pass" the first record's hash
// matches, but it has neither progress nor a date, and the sixth has another hash.
TEST_F(UsersTest, LoginCases) {
    CacheApplicant("s", "cached-pass", false);  // same id as an offline account
    CacheApplicant("busy", "busy-pass", true);
    CacheApplicant("idle", "idle-pass", false);
    CacheApplicant("Ärzt", "arzt-pass", true);
    const struct {
        const char* id;
        const char* password;
        const char* expectedName;  // null: no local login
    } cases[] = {
        {"Admin", "admin-pass", "Admin"},
        {"ADMIN", "admin-pass", "Admin"},
        {"admin", "admin-pass", "Admin"},
        {"admin", "ADMIN-PASS", nullptr},
        {"s", "cached-pass", nullptr},  // cached record without progress marker and no validUntil
        {"s", "s-pass", "s"},           // falls through to the offline record with the same id
        {"busy", "busy-pass", "busy cached"},
        {"idle", "idle-pass", nullptr},
        {"nobody", "x", nullptr},
        {"äRZT", "arzt-pass", "Ärzt cached"},  // case folded beyond ASCII, as on the server
    };
    // The registry is built at the first login and reused by the rest, so the cases share one
    // list.
    for (const auto& c : cases) {
        const auto user = Users::Login(c.id, c.password);
        if (c.expectedName == nullptr) {
            EXPECT_EQ(user, nullptr) << c.id << "/" << c.password;
        } else {
            ASSERT_NE(user, nullptr) << c.id << "/" << c.password;
            EXPECT_EQ(user->name, c.expectedName);
            EXPECT_EQ(Users::loggedInUser, user);
        }
    }
}

// The account is valid until 2018-09-20, so the day before and the day itself pass and the day
// after is refused. Only the clock moves between the logins; the date is read afresh each time.
TEST_F(UsersTest, ValidUntilIsADateComparison) {
    const struct {
        int y, m, d;
        bool letsIn;
    } days[] = {
        {2018, 9, 19, true}, {2018, 9, 20, true}, {2018, 9, 21, false}, {2024, 1, 1, false}};
    for (const auto& day : days) {
        SetToday(day.y, day.m, day.d);
        EXPECT_EQ(Users::Login("a", "a-pass") != nullptr, day.letsIn)
            << day.y << "-" << day.m << "-" << day.d;
    }
}

TEST_F(UsersTest, ExpiredApplicantInProgressStillLogsIn) {
    SetToday(2030, 1, 1);
    auto& all = Users::All();
    // The registry shares its records, so this flag is seen by the login below. By 2030 the date
    // alone would refuse the applicant.
    std::static_pointer_cast<Users::Applicant>(all[2])->inProgress = true;
    EXPECT_EQ(Users::Login("a", "a-pass"), all[2]);
    EXPECT_EQ(Users::FirstInProgressApplicant(), all[2]);
}

TEST_F(UsersTest, FailedLoginKeepsLoggedInUser) {
    // A failed attempt must not log out the user who is already in.
    const auto admin = Users::Login("Admin", "admin-pass");
    EXPECT_EQ(Users::Login("Admin", "wrong"), nullptr);
    EXPECT_EQ(Users::loggedInUser, admin);
}

TEST_F(UsersTest, RegisterLocalAndRegister) {
    EXPECT_EQ(Users::RegisterLocal("", "id", "pw"), nullptr);
    EXPECT_EQ(Users::RegisterLocal("Name", "", "pw"), nullptr);
    EXPECT_EQ(Users::RegisterLocal("Name", "id", ""), nullptr);
    const auto local = Users::RegisterLocal("Name", "id", "pw");
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(local->IsApplicant());
    EXPECT_EQ(local->password, Users::GetMd5Hash("pw"));
    EXPECT_EQ(Users::loggedInUser, local);
    // Three is the number of offline accounts, so the new applicant exists only as loggedInUser.
    EXPECT_EQ(Users::All().size(), 3u);  // not added to the registry

    EXPECT_EQ(Users::Register("Name", "e@x", ""), nullptr);
    // An empty email is accepted, while the empty phone above is refused.
    const auto competitor = Users::Register("Name", "", "555");
    ASSERT_NE(competitor, nullptr);
    EXPECT_TRUE(competitor->IsCompetitor());
    EXPECT_EQ(competitor->phone, "555");
    EXPECT_EQ(Users::FirstInProgressApplicant(), nullptr);
}

}  // namespace
