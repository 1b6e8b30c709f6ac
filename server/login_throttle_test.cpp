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

// Runs each test against a fresh server and directory, once per storage backend. Tests choose the
// client address of each login and move the server's clock forward instead of sleeping through
// long waits.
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
        // The server goes first, so that it no longer uses the directory when that is removed.
        server_.reset();
        std::filesystem::remove_all(dir_);
    }

    HttpReply Login(const std::string& from, const std::string& id, const std::string& password,
                    TestServer* server = nullptr) {
        return PostFrom(from, (server ? server : server_.get())->port(), "login.jsp",
                        {{"userID", id}, {"password", password}, {"app", "Mirelune"}});
    }
    // A wrong password is also answered with status 200, so the token is what tells a login from a
    // failure.
    static bool LoggedIn(const HttpReply& reply) {
        return reply.status == 200 && Read<LoginReply>(reply).token.has_value();
    }
    // In seconds; -1 for a missing header, which also fails the tests that expect at least 1.
    static std::int64_t RetryAfter(const HttpReply& reply) {
        std::string value = HeaderValue(reply.head, "Retry-After");
        return value.empty() ? -1 : std::stoll(value);
    }
    // The key is the full stored text with its prefix, such as "user admin". A missing row reads
    // as 0, because forgiving a login deletes rows.
    std::int64_t Failures(const std::string& key) {
        auto row = server_->db().Exec("SELECT failures FROM login_throttle WHERE throttle_key = $1",
                                      {key});
        return row.rows.empty() ? 0 : row.rows[0].Int(0);
    }

    std::string dir_;
    std::unique_ptr<TestServer> server_;
};

TEST_P(LoginThrottle, ParallelGuessesAtTwoServersAreAllCounted) {
    // Both servers have to count in the same rows: with separate counts, each would let six
    // guesses through, twelve in all.
    TestServer other(*server_, Settings{});
    constexpr int kGuesses = 100;
    // Sized before the threads start, so each can write its own element without a lock.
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
    // The sixth guess is checked too: its count of 6 passes the 5 free ones and starts the wait
    // that stops the other 94.
    EXPECT_EQ(checked, kUserAtAddressFreeFailures + 1) << "only the free guesses and one more";
    EXPECT_EQ(refused, kGuesses - checked);
    // The address is counted before the pair refuses, so this shows that a refusal undoes the
    // address count as well: 6, not 100.
    EXPECT_EQ(Failures("address 127.0.0.2"), checked);
}

TEST_P(LoginThrottle, ParallelGuessesForManyIdsCountAtTheirAddress) {
    // Each id is tried once, so the pair and id counters stay at 1 and just the address reaches
    // its limit. A count of 20 is still free; the next guess makes 21 and starts a wait of 1 s.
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
    HttpReply waiting = Login("127.0.0.3", "Admin", "admin-pass");
    EXPECT_EQ(waiting.status, 429);
    EXPECT_EQ(RetryAfter(waiting), 1);
    EXPECT_TRUE(LoggedIn(Login("127.0.0.4", "Admin", "admin-pass")));
}

TEST_P(LoginThrottle, AGuesserCannotKeepTheAdministratorOut) {
    // The attacker obeys every Retry-After, so each wait is the smallest it can get.
    std::vector<std::int64_t> waits;
    // The first six guesses are checked, then refusals and checked guesses take turns. The
    // refusals come at rounds 7, 9, 11 and 13 with waits of 1, 2, 4 and 8 s, and the last guess
    // leaves a wait of 16 s.
    for (int i = 0; i < 14; ++i) {
        HttpReply reply = Login("127.0.0.2", "ADMIN", "guess");
        if (reply.status == 429) {
            waits.push_back(RetryAfter(reply));
            // The header is in seconds and the clock in milliseconds.
            server_->clock() += RetryAfter(reply) * 1000;
            continue;
        }
        EXPECT_FALSE(LoggedIn(reply));
    }
    ASSERT_GE(waits.size(), 3u);
    for (std::size_t i = 1; i < waits.size(); ++i) EXPECT_GT(waits[i], waits[i - 1]);

    EXPECT_TRUE(LoggedIn(Login("127.0.0.3", "Admin", "admin-pass")))
        << "the administrator's own address has not been failing";
    // The login just above cleared the id's row and its own pair, but not the pair of this
    // address. The address itself has 10 failures, under its limit of 20, so the refusal comes
    // from the pair, which "ADMIN" and "Admin" must share.
    HttpReply fromAttacker = Login("127.0.0.2", "Admin", "admin-pass");
    EXPECT_EQ(fromAttacker.status, 429) << "the failing address waits even with the password";
}

TEST_P(LoginThrottle, AnIdUnderAttackFromManyAddressesStillLetsItsOwnerIn) {
    // Eleven addresses guess once each. Every pair count is 1, so all are checked, and the
    // eleventh takes the id's count past 10 and starts its wait.
    for (int i = 0; i <= kUserFreeFailures; ++i)
        EXPECT_EQ(Login("127.0.1." + std::to_string(i + 1), "admin", "guess").status, 200);
    // Every address that has failed for this id now waits; one that has not gets its try.
    EXPECT_EQ(Login("127.0.1.1", "admin", "guess").status, 429);
    // A second try makes the pair's count 2 while the id is waiting, so even the right password is
    // refused.
    EXPECT_EQ(Login("127.0.1.1", "admin", "admin-pass").status, 429);
    EXPECT_EQ(Login("127.0.2.1", "admin", "guess").status, 200);
    EXPECT_TRUE(LoggedIn(Login("127.0.2.2", "admin", "admin-pass")));
    EXPECT_EQ(Failures("user admin"), 0) << "a login forgives the id's failures";
    // This address has failed once before, yet it gets in because the login above removed the id's
    // row and its wait with it.
    EXPECT_TRUE(LoggedIn(Login("127.0.1.2", "admin", "admin-pass")));

    // The extra millisecond matters because a counter restarts when its last attempt is strictly
    // older than the window.
    server_->clock() += kThrottleQuietMs + 1;
    EXPECT_TRUE(LoggedIn(Login("127.0.1.1", "admin", "admin-pass"))) << "quiet counters restart";
}

TEST_P(LoginThrottle, ReportsAreStoredWhileLoginsFail) {
    ASSERT_EQ(CreateAccount(server_->db(), "t1", "T", "12345", kRoleTrainee, false, 0),
              Outcome::Ok);
    std::string token = Read<LoginReply>(Login("127.0.0.5", "t1", "12345")).token.value_or("");
    ASSERT_FALSE(token.empty());
    std::atomic<bool> done{false};
    std::vector<std::thread> flood;
    for (int t = 0; t < 4; ++t)
        flood.emplace_back([&, t] {
            // The threads use separate ranges, 1 to 50, 51 to 100 and so on up to 200. An address
            // guesses at most 4 times, within the 5 free ones of its pair, so the refusals come
            // from the id's counter and the flood mixes counted and refused attempts.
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
    // Ends the flood once the reports are through; a thread that has used up its 200 guesses stops
    // earlier by itself.
    done = true;
    for (auto& thread : flood) thread.join();
    EXPECT_EQ(stored, 20);
}

// The backend's string becomes the test's name suffix, so it may hold just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Storage, LoginThrottle, ::testing::ValuesIn(Backends()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kelvora::test
