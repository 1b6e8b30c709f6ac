// Logins under attack, from clients on distinct loopback addresses.
#include "login_throttle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "accounts.h"
#include "records/login_reply.h"
#include "records/report_replies.h"
#include "test_server.h"

namespace kelvora::test {
namespace {

// Gives each test a server of its own in a temporary directory, with one administrator account.
// The tests move the server's clock instead of sleeping, so waits of many minutes cost no time.
class LoginThrottle : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        dir_ = TempDir();
        server_ = std::make_unique<TestServer>(GetParam(), dir_);
        ASSERT_EQ(CreateAccount(server_->db(), "Admin", "Admin", "admin-pass", kRoleAdministrator,
                                false, 0),
                  Outcome::Ok);
    }
    void TearDown() override {
        server_.reset();
        std::filesystem::remove_all(dir_);
    }

    HttpReply Login(const std::string& from, const std::string& id, const std::string& password,
                    TestServer* server = nullptr) {
        return PostFrom(from, (server ? server : server_.get())->port(), "login.jsp",
                        {{"userID", id}, {"password", password}, {"app", "Mirelune"}});
    }
    static bool LoggedIn(const HttpReply& reply) {
        // A wrong password is answered with status 200 too, so it takes the token to tell a login.
        return reply.status == 200 && Read<LoginReply>(reply).token.has_value();
    }
    static std::int64_t RetryAfter(const HttpReply& reply) {
        std::string value = HeaderValue(reply.head, "Retry-After");
        // -1 stands for a missing header, so that a check for at least 1 second fails on it.
        return value.empty() ? -1 : std::stoll(value);
    }
    std::int64_t Failures(const std::string& key) {
        auto row = server_->db().Exec("SELECT failures FROM login_throttle WHERE throttle_key = $1",
                                      {key});
        return row.rows.empty() ? 0 : row.rows[0].Int(0);
    }

    std::string dir_;
    std::unique_ptr<TestServer> server_;
};

// Six of the 100 guesses are checked: five free ones for the id at this address, and a sixth that
// starts a wait of 1 s. The test never moves the clock, so that wait does not run out.
TEST_P(LoginThrottle, ParallelGuessesAtTwoServersAreAllCounted) {
    TestServer other(*server_, Settings{});
    constexpr int kGuesses = 100;
    std::vector<HttpReply> replies(kGuesses);
    std::vector<std::thread> threads;
    for (int i = 0; i < kGuesses; ++i)
        threads.emplace_back([&, i] {
            replies[i] = Login("127.0.0.2", "admin", "guess" + std::to_string(i),
                               i % 2 ? &other : server_.get());
        });
    for (auto& thread : threads) thread.join();
    int checked = 0, refused = 0;
    for (const auto& reply : replies) {
        if (reply.status == 429) {
            ++refused;
            EXPECT_GE(RetryAfter(reply), 1) << reply.head;
            EXPECT_TRUE(Read<LoginReply>(reply).error.has_value());
        } else {
            ++checked;
            EXPECT_EQ(reply.status, 200);
            EXPECT_FALSE(LoggedIn(reply));
        }
    }
    EXPECT_EQ(checked, kUserAtAddressFreeFailures + 1) << "only the free guesses and one more";
    EXPECT_EQ(refused, kGuesses - checked);
    // A guess refused by the pair's counter inside the write was already counted at the address,
    // so this holds only because a refused write keeps nothing.
    EXPECT_EQ(Failures("address 127.0.0.2"), checked);
}

// A different id for each guess keeps the pair and id counters at 1, so that the address counter
// alone reaches its limit of 20.
TEST_P(LoginThrottle, ParallelGuessesForManyIdsCountAtTheirAddress) {
    constexpr int kGuesses = static_cast<int>(kAddressFreeFailures);
    std::vector<std::thread> threads;
    std::atomic<int> refused{0};
    for (int i = 0; i < kGuesses; ++i)
        threads.emplace_back([&, i] {
            if (Login("127.0.0.3", "user" + std::to_string(i), "x").status == 429) ++refused;
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(Failures("address 127.0.0.3"), kGuesses);
    EXPECT_EQ(Login("127.0.0.3", "another", "x").status, 200) << "one more, then a wait";
    // The 21st failure started the address's wait, which refuses even a right password for an id
    // not guessed at here; the same login from another address gets in.
    HttpReply waiting = Login("127.0.0.3", "Admin", "admin-pass");
    EXPECT_EQ(waiting.status, 429);
    EXPECT_EQ(RetryAfter(waiting), 1);
    EXPECT_TRUE(LoggedIn(Login("127.0.0.4", "Admin", "admin-pass")));
}

TEST_P(LoginThrottle, AGuesserCannotKeepTheAdministratorOut) {
    // The attacker obeys every Retry-After, so each wait is the smallest it can get.
    std::vector<std::int64_t> waits;
    // Six guesses are checked before the first refusal, then refused and checked rounds alternate:
    // 14 rounds give ten checked guesses and waits of 1, 2, 4 and 8 s. Ten failures are just what
    // the id's own counter has free. Two more rounds would make the id wait as well, and the
    // administrator's login from a fresh address below would be refused.
    for (int i = 0; i < 14; ++i) {
        HttpReply reply = Login("127.0.0.2", "ADMIN", "guess");
        if (reply.status == 429) {
            waits.push_back(RetryAfter(reply));
            server_->clock() += RetryAfter(reply) * 1000;
            continue;
        }
        EXPECT_FALSE(LoggedIn(reply));
    }
    ASSERT_GE(waits.size(), 3u);
    for (std::size_t i = 1; i < waits.size(); ++i) EXPECT_GT(waits[i], waits[i - 1]);

    EXPECT_TRUE(LoggedIn(Login("127.0.0.3", "Admin", "admin-pass")))
        << "the administrator's own address has not been failing";
    HttpReply fromAttacker = Login("127.0.0.2", "Admin", "admin-pass");
    EXPECT_EQ(fromAttacker.status, 429) << "the failing address waits even with the password";
}

// The throttle itself, on the test's clock: an attacker with an address per guess makes the
// id wait; who gets through while it waits.
TEST_P(LoginThrottle, WhileAnIdWaitsOnlyAddressesThatLoggedInAsItGetIn) {
    constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
    const std::string kKnown = "10.0.0.1", kFresh = "10.0.9.9";
    struct Step {
        std::string address, password;
        Outcome expected;
    };
    struct Case {
        const char* name;
        std::int64_t knownAgeMs;  // since the owner last logged in from kKnown
        std::vector<Step> steps;
    };
    // An address counts as known while last_login >= now - 30 days, so a login exactly 30 days old
    // still would; the last case goes one millisecond beyond.
    const Case cases[] = {
        {"a fresh address waits even with the right password",
         0,
         {{kFresh, "admin-pass", Outcome::Throttled}, {kFresh, "guess", Outcome::Throttled}}},
        {"a known address with the right password gets in",
         0,
         {{kKnown, "admin-pass", Outcome::Ok}}},
        {"a known address with a wrong password waits", 0, {{kKnown, "guess", Outcome::Throttled}}},
        {"one typo does not keep the owner out",
         0,
         {{kKnown, "admin-pas", Outcome::Throttled}, {kKnown, "admin-pass", Outcome::Ok}}},
        {"known a day ago", kDayMs, {{kKnown, "admin-pass", Outcome::Ok}}},
        {"known 30 days ago no longer",
         30 * kDayMs + 1,
         {{kKnown, "admin-pass", Outcome::Throttled}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs new counters and known addresses, so the fixture is rebuilt by hand; db
        // has to be fetched after that, from the new server.
        TearDown();
        SetUp();
        Database& db = server_->database();
        auto now = [&] { return server_->clock().load(); };
        // Makes kKnown a known address. The login also clears the id's counter, so the guesses
        // below start from nothing.
        ASSERT_EQ(kelvora::Login(db, "admin", "admin-pass", kKnown, now()).outcome, Outcome::Ok);
        server_->clock() += c.knownAgeMs;
        // One guess from each of many addresses: the free ones are checked, then all wait.
        int checked = 0;
        // Refused is a guess that was checked and found wrong, Throttled one that had to wait. Of
        // the 30 guesses, the 10 free ones and the 11th, which starts the wait, are checked; the
        // other 19 are throttled.
        for (int i = 0; i < 3 * kUserFreeFailures; ++i) {
            Outcome guess =
                kelvora::Login(db, "admin", "guess", "10.1.0." + std::to_string(i), now()).outcome;
            checked += guess == Outcome::Refused;
            EXPECT_TRUE(guess == Outcome::Refused || guess == Outcome::Throttled);
        }
        EXPECT_EQ(checked, kUserFreeFailures + 1);
        for (const Step& step : c.steps) {
            LoginResult login = kelvora::Login(db, "admin", step.password, step.address, now());
            EXPECT_EQ(login.outcome, step.expected) << step.address << " " << step.password;
            if (login.outcome == Outcome::Throttled) {
                EXPECT_GT(login.retryAfterMs, 0);
            }
        }
    }
}

TEST_P(LoginThrottle, TheLongestWaitHoldsForAGuesserWhoWaitsItOut) {
    Database& db = server_->database();
    int checkedSinceLongest = 0, longestWaits = 0;
    for (int i = 0; i < 200 && longestWaits < 3; ++i) {
        LoginResult login = kelvora::Login(
            db, "admin", "guess", "10.2." + std::to_string(i / 250) + "." + std::to_string(i % 250),
            server_->clock());
        if (login.outcome != Outcome::Throttled) {
            ++checkedSinceLongest;
            continue;
        }
        // The clock has not moved since the failure that set the wait, so the full 900000 ms are
        // left. At the first longest wait the count still holds the guesses of the whole climb, so
        // it is not compared.
        if (login.retryAfterMs == kThrottleQuietMs) {
            if (longestWaits++ > 0) {
                EXPECT_EQ(checkedSinceLongest, 1) << "no fresh free guesses";
            }
            checkedSinceLongest = 0;
        }
        // The extra second puts the last attempt 901 s back, past the quiet time of 900 s, while
        // the wait ended only 1 s ago. If the quiet time ran from the last attempt, the counter
        // would start again here.
        server_->clock() += login.retryAfterMs + 1000;  // as soon as Retry-After allows
    }
    EXPECT_EQ(longestWaits, 3);
}

TEST_P(LoginThrottle, KnownAddressesAreBoundedAndSurviveARestart) {
    auto address = [](int i) { return "127.0.3." + std::to_string(i + 1); };
    // Twenty logins one second apart have distinct times, so the 16 kept are those with index 4 to
    // 19.
    for (int i = 0; i < kKnownAddressesPerUser + 4; ++i) {
        ASSERT_TRUE(LoggedIn(Login(address(i), "admin", "admin-pass")));
        server_->clock() += 1000;
    }
    auto known = server_->db().Exec("SELECT address FROM known_logins WHERE user_key = 'admin'");
    EXPECT_EQ(static_cast<std::int64_t>(known.rows.size()), kKnownAddressesPerUser);
    // Another server process on the database, as after a restart, knows the newest and not
    // the oldest: the list is kept in the database.
    TestServer restarted(*server_, Settings{});
    // Eleven guesses from eleven addresses make the id wait, so that a login now depends on the
    // address being remembered.
    for (int i = 0; i <= kUserFreeFailures; ++i)
        Login("127.0.4." + std::to_string(i + 1), "admin", "guess", &restarted);
    EXPECT_TRUE(
        LoggedIn(Login(address(kKnownAddressesPerUser + 3), "admin", "admin-pass", &restarted)));
    EXPECT_EQ(Login(address(0), "admin", "admin-pass", &restarted).status, 429) << "forgotten";
}

// Over HTTP from distinct loopback addresses: a guess from every address is refused while
// the id waits, its owner's address still logs in, and the attacker's counter keeps waiting.
TEST_P(LoginThrottle, GuessesFromManyAddressesWaitAndTheOwnerGetsIn) {
    ASSERT_TRUE(LoggedIn(Login("127.0.1.250", "admin", "admin-pass")));
    int checked = 0, refused = 0;
    for (int i = 0; i < 40; ++i) {
        HttpReply reply = Login("127.0.1." + std::to_string(i + 1), "admin", "guess");
        if (reply.status == 429) {
            ++refused;
            EXPECT_GE(RetryAfter(reply), 1);
        } else {
            ++checked;
            EXPECT_FALSE(LoggedIn(reply));
        }
    }
    EXPECT_EQ(checked, kUserFreeFailures + 1);
    EXPECT_EQ(refused, 40 - checked);
    EXPECT_EQ(Login("127.0.2.1", "admin", "admin-pass").status, 429)
        << "the right password from a fresh address waits too";
    EXPECT_EQ(Login("127.0.1.250", "admin", "admin-typo").status, 429);
    EXPECT_TRUE(LoggedIn(Login("127.0.1.250", "admin", "admin-pass"))) << "after a typo";
    // ForgiveLogin deletes the id's counter only if its wait is over, so this one goes on waiting.
    EXPECT_EQ(Login("127.0.2.2", "admin", "guess").status, 429)
        << "the owner's login does not end the wait of everyone else";

    // Long enough even after the longest wait: a failure at T blocks until T + 900000 at most, and
    // at T + 1800001 a counter is quiet if its times lie before T + 900001.
    server_->clock() += 2 * kThrottleQuietMs + 1;
    EXPECT_TRUE(LoggedIn(Login("127.0.2.1", "admin", "admin-pass"))) << "quiet counters restart";
}

TEST_P(LoginThrottle, ReportsAreStoredWhileLoginsFail) {
    ASSERT_EQ(CreateAccount(server_->db(), "t1", "T", "12345", kRoleTrainee, false, 0),
              Outcome::Ok);
    std::string token = Read<LoginReply>(Login("127.0.0.5", "t1", "12345")).token.value_or("");
    // Has to come before the threads start: a failed ASSERT returns from the test, and destroying
    // a thread that is not joined ends the process.
    ASSERT_FALSE(token.empty());
    std::atomic<bool> done{false};
    std::vector<std::thread> flood;
    for (int t = 0; t < 4; ++t)
        flood.emplace_back([&, t] {
            for (int i = 0; i < 200 && !done; ++i)
                Login("127.0.3." + std::to_string(t * 50 + i % 50 + 1), "admin", "guess");
        });
    int stored = 0;
    for (int i = 0; i < 20; ++i) {
        auto reply = Read<SyncReportReply>(server_->Post(
            "sync_answers.jsp", {{"data", "[{\"CreatedAt\":\"" + std::to_string(i) + "\"}]"},
                                 {"app", "Mirelune"},
                                 {"courseID", "-1"},
                                 {"token", token}}));
        if (!reply.Error && reply.Reports && reply.Reports->size() == 1) ++stored;
    }
    done = true;
    for (auto& thread : flood) thread.join();
    EXPECT_EQ(stored, 20);
}

// Runs the tests above once for each name from Backends(). The name also ends the test's own name,
// where googletest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Storage, LoginThrottle, ::testing::ValuesIn(Backends()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kelvora::test
