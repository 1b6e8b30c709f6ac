// Reports from many devices at once: the writes of concurrent requests share one transaction
// and one sync, and none is acknowledged before it is durable.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "accounts.h"
#include "platform/json.h"
#include "records/login_reply.h"
#include "records/report.h"
#include "records/report_replies.h"
#include "test_faults.h"
#include "test_server.h"

extern char** environ;

namespace kelvora::test {
namespace {

constexpr const char* kApp = "Mirelune";

// Answers 0 and 2 are right and answer 1 is wrong, two of three, hence the score of 67. Only
// CreatedAt differs between reports, so the tests use it as the key that tells them apart.
std::string ReportJson(const std::string& createdAt) {
    Report report;
    report.CreatedAt = createdAt;
    for (int i = 0; i < 3; ++i) {
        Question q;
        q.text = "SGN:Numbers/" + std::to_string(i);
        q.correctAnswer = 0;
        q.answers = {"one", "two"};
        report.questions.push_back(q);
        report.Answers.push_back(ReportAnswer{i, {i % 2}, i % 2 == 0, 0, 0, 0});
    }
    report.Score = 67;
    return platform::WriteJson(report);
}

std::string ReportArray(const std::vector<std::string>& createdAts) {
    std::string data = "[";
    // Before the first report data holds just the bracket, so the size test puts a comma before
    // the later ones only. An empty list gives "[]".
    for (const auto& createdAt : createdAts)
        data += (data.size() > 1 ? "," : "") + ReportJson(createdAt);
    return data + "]";
}

// The ids of the stored copies in a reply, or nothing when it is not a full acknowledgement.
std::optional<std::vector<std::int32_t>> StoredIds(const HttpReply& reply, std::size_t expected) {
    if (reply.status != 200) return std::nullopt;
    SyncReportReply record;
    std::string error;
    if (!platform::ReadJson(reply.body, record, error) || record.Error || !record.Reports ||
        record.Reports->size() != expected)
        return std::nullopt;
    // Ids keep the order of the reply; the callers match them by position with the reports they
    // sent.
    std::vector<std::int32_t> ids;
    for (const auto& report : *record.Reports) ids.push_back(report.ID);
    return ids;
}

// CreatedAt of every stored report, with how often it is stored.
std::map<std::string, int> StoredCreatedAts(Connection& db) {
    std::map<std::string, int> counts;
    // A row whose data does not parse is left out of the counts, so its report looks as if it were
    // not stored.
    for (const auto& row : db.Exec("SELECT data FROM reports").rows) {
        std::string error;
        auto json = platform::ParseJson(row.Text(0), error);
        if (json) ++counts[(*json)["CreatedAt"].get<std::string>()];
    }
    return counts;
}

// The parameter names the backend TestServer runs on, so each test of the suite runs once for
// every entry of Backends().
class GroupCommit : public ::testing::TestWithParam<std::string> {};

// Sends the same burst twice. The first must give every report an id of its own, apart from the
// shared one, which has one id per trainee; the second must get the same ids back and add no rows.
TEST_P(GroupCommit, ConcurrentSyncsAreEachStoredOnceAndResendsKeepTheirIds) {
    std::string dir = TempDir();
    TestServer server(GetParam(), dir);
    // Made directly in the database, because the trainees below are registered with this account's
    // token.
    ASSERT_EQ(
        CreateAccount(server.db(), "admin", "Admin", "admin-pass", kRoleAdministrator, false, 0),
        Outcome::Ok);
    // A reply without a token becomes an empty string, which the check after each trainee's login
    // catches.
    auto login = [&](const std::string& id, const std::string& password) {
        return Read<LoginReply>(
                   server.Post("login.jsp",
                               {{"userID", id}, {"password", password}, {"app", kApp}}))
            .token.value_or("");
    };
    std::string admin = login("admin", "admin-pass");
    constexpr int kTrainees = 4, kDevices = 48, kEach = 10;
    std::vector<std::string> tokens;
    for (int t = 0; t < kTrainees; ++t) {
        std::string id = "t" + std::to_string(t);
        server.Post(
            "register.jsp",
            {{"userID", id}, {"password", "12345"}, {"name", id}, {"app", kApp}, {"token", admin}});
        tokens.push_back(login(id, "12345"));
        ASSERT_FALSE(tokens.back().empty());
    }
    // Each device sends its own reports and one that every device of its trainee sends too.
    std::vector<std::string> bodies;
    // Device d counts from 1,000,000 + d * 100 and i stays below 10, so device 3 has 1000300 to
    // 1000309 and no two devices overlap. "shared" goes last, which lets the checks find its id at
    // the back of the reply.
    for (int d = 0; d < kDevices; ++d) {
        std::vector<std::string> keys;
        for (int i = 0; i < kEach; ++i) keys.push_back(std::to_string(1'000'000 + d * 100 + i));
        keys.push_back("shared");
        bodies.push_back(ReportArray(keys));
    }
    auto burst = [&] {
        // Sized before the threads start, and each thread writes only its own slot, so no lock is
        // needed.
        std::vector<std::optional<std::vector<std::int32_t>>> ids(kDevices);
        // Holds the threads back until all of them exist, so that their posts overlap instead of
        // following one another.
        std::atomic<bool> go{false};
        std::vector<std::thread> devices;
        for (int d = 0; d < kDevices; ++d)
            devices.emplace_back([&, d] {
                while (!go) std::this_thread::yield();
                ids[d] =
                    StoredIds(server.Post("sync_answers.jsp", {{"data", bodies[d]},
                                                               {"app", kApp},
                                                               {"courseID", "-1"},
                                                               {"token", tokens[d % kTrainees]}}),
                              kEach + 1);
            });
        go = true;
        for (auto& device : devices) device.join();
        return ids;
    };
    auto first = burst();
    std::set<std::int32_t> distinct;
    std::map<int, std::set<std::int32_t>> shared;  // per trainee
    for (int d = 0; d < kDevices; ++d) {
        ASSERT_TRUE(first[d]) << "device " << d << " got no acknowledgement";
        // The last id belongs to the shared report and is kept out of the distinct ones; it is
        // collected per trainee instead.
        distinct.insert(first[d]->begin(), first[d]->end() - 1);
        shared[d % kTrainees].insert(first[d]->back());
    }
    // 48 devices with 10 reports each make 480 ids; a smaller set means two reports were given the
    // same id.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kDevices * kEach));
    for (const auto& [trainee, ids] : shared)
        EXPECT_EQ(ids.size(), 1u) << "the shared report of trainee " << trainee;
    // Every entry of first is known to hold ids here, so a resend that gets no acknowledgement
    // fails the comparison as well.
    auto again = burst();
    for (int d = 0; d < kDevices; ++d) EXPECT_EQ(again[d], first[d]) << "device " << d;
    // 480 own reports and one shared report for each of the 4 trainees make 484 rows, after both
    // bursts.
    EXPECT_EQ(server.db().Exec("SELECT id FROM reports").rows.size(),
              static_cast<std::size_t>(kDevices * kEach + kTrainees));
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Backends, GroupCommit, ::testing::ValuesIn(Backends()));

// Writes that wait while a batch commits go together into the next one; when that one
// fails, whether at its commit or by losing its transaction halfway (a full disk), none of
// its writes is acknowledged and none is stored.
TEST(GroupCommitFailure, AFailingBatchAcknowledgesNothing) {
    enum class Fault { Commit, LostTransaction };
    for (Fault fault : {Fault::Commit, Fault::LostTransaction}) {
        SCOPED_TRACE(fault == Fault::Commit ? "the commit fails" : "the transaction is lost");
        std::string dir = TempDir();
        auto faults = std::make_shared<Faults>();
        auto database = FaultyDatabase(dir, faults);
        {
            // The inner block hands the lease back before the writes begin.
            std::string error;
            auto lease = database->Acquire(error);
            ASSERT_TRUE(lease && lease->Exec("CREATE TABLE scratch (n INTEGER)").ok);
        }
        // n is copied into the returned function, which may run on another thread after this call
        // is over. Its result tells Write whether the insert succeeded.
        auto insert = [](std::int64_t n) {
            return [n](Connection& db) {
                return db.Exec("INSERT INTO scratch (n) VALUES ($1)", {n}).ok;
            };
        };
        // The first write holds the writer until the others wait behind it.
        std::atomic<bool> holding{false}, release{false};
        // A plain bool is enough, as it is read only after the thread that sets it has been
        // joined.
        bool firstOk = false;
        std::thread first([&] {
            firstOk = database->Write([&](Connection& db) {
                bool inserted = insert(0)(db);
                holding = true;
                while (!release) std::this_thread::yield();
                return inserted;
            });
        });
        while (!holding) std::this_thread::yield();
        // Set only now, when the held insert has already run, so that losing the transaction hits
        // the waiting writes and not the first one.
        if (fault == Fault::Commit)
            faults->commitsBeforeFailing = 1;  // the held batch's commit, then no more
        else
            faults->loseTransaction = true;  // the first write of the next batch
        constexpr int kWaiting = 8;
        // Ints rather than bools: the elements of a vector<bool> share bytes, so threads could not
        // write neighbouring ones without a race. The -1 tells a write that never reported from
        // one that was refused.
        std::vector<int> acknowledged(kWaiting + 1, -1);
        std::vector<std::thread> writers;
        for (int n = 1; n <= kWaiting; ++n)
            writers.emplace_back([&, n] { acknowledged[n] = database->Write(insert(n)) ? 1 : 0; });
        while (database->WaitingWrites() < kWaiting) std::this_thread::yield();
        // Released only once all eight are counted as waiting, so none of them can arrive late and
        // miss the failing batch.
        release = true;
        first.join();
        for (auto& writer : writers) writer.join();
        // The held write was committed before the fault took effect, so the failure of the batch
        // behind it must not change its answer.
        EXPECT_TRUE(firstOk);
        for (int n = 1; n <= kWaiting; ++n) EXPECT_EQ(acknowledged[n], 0) << "write " << n;
        // Lifts the limit on commits, so the next write shows that the writer recovers from a
        // failed batch.
        faults->commitsBeforeFailing = -1;
        EXPECT_TRUE(database->Write(insert(100))) << "the next batch commits";
        std::vector<std::int64_t> stored;
        {
            std::string error;
            auto lease = database->Acquire(error);
            ASSERT_TRUE(lease);
            for (const auto& row : lease->Exec("SELECT n FROM scratch ORDER BY n").rows)
                stored.push_back(row.Int(0));
        }
        // 0 comes from the held batch and 100 from the one after the failure. Any number from 1 to
        // 8 would mean that part of the failed batch was kept.
        EXPECT_EQ(stored, (std::vector<std::int64_t>{0, 100}));
        // The database is closed before its directory is deleted.
        database.reset();
        std::filesystem::remove_all(dir);
    }
}

// The port in address stays zero, so bind lets the system pick a free one and getsockname reads it
// back. The probe is closed so that the server program can bind the port itself.
int FreePort() {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

// Returns once an empty login post is answered with 200, or after 400 tries with 50 ms between
// them, at least 20 seconds. The pid is returned either way, and the caller has to end the process
// and wait for it.
pid_t StartProgram(const std::string& dir, int port) {
    std::vector<std::string> args = {KELVORA_SERVER_PROGRAM,
                                     "serve",
                                     "--data",
                                     dir,
                                     "--listen",
                                     "127.0.0.1:" + std::to_string(port),
                                     "--no-request-log"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // list has to end with a null pointer.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (PostFrom("127.0.0.1", port, "login.jsp", {}).status == 200) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return pid;
}

// Kills the server while devices are posting, then checks the database file directly, and finally
// starts the program on the same directory and sends everything again. A report may be stored
// without an acknowledgement, but not acknowledged without being stored.
TEST(GroupCommitCrash, AServerKilledDuringABurstLosesNoAcknowledgedReport) {
    std::string dir = TempDir();
    std::string program = KELVORA_SERVER_PROGRAM;
    // The password reaches the program on its standard input. The command ends before the server
    // is started on the same directory.
    ASSERT_EQ(std::system(("printf 'admin-pass\\n' | '" + program +
                           "' admin create admin --data '" + dir + "' >/dev/null")
                              .c_str()),
              0);
    int port = FreePort();
    pid_t pid = StartProgram(dir, port);
    auto post = [&](const std::string& endpoint, const Fields& fields) {
        return PostFrom("127.0.0.1", port, endpoint, fields);
    };
    auto login = [&](const std::string& id, const std::string& password) {
        return Read<LoginReply>(
                   post("login.jsp", {{"userID", id}, {"password", password}, {"app", kApp}}))
            .token.value_or("");
    };
    std::string admin = login("admin", "admin-pass");
    ASSERT_FALSE(admin.empty());
    constexpr int kTrainees = 3, kDevices = 12, kEach = 5;
    std::vector<std::string> tokens;
    for (int t = 0; t < kTrainees; ++t) {
        std::string id = "k" + std::to_string(t);
        post(
            "register.jsp",
            {{"userID", id}, {"password", "12345"}, {"name", id}, {"app", kApp}, {"token", admin}});
        tokens.push_back(login(id, "12345"));
        ASSERT_FALSE(tokens.back().empty());
    }
    // Each device sends new reports until the server is gone, noting what was acknowledged.
    struct Device {
        // Every batch posted, including the last one, whose reply may never have come.
        std::vector<std::vector<std::string>> sent;
        std::map<std::string, std::int32_t> acknowledged;  // CreatedAt to the stored id
    };
    // Each thread works only on its own element, and the main thread reads them after the join, so
    // there is no lock.
    std::vector<Device> devices(kDevices);
    std::atomic<int> acknowledgements{0};
    auto sync = [&](int d, const std::vector<std::string>& keys) {
        return StoredIds(post("sync_answers.jsp", {{"data", ReportArray(keys)},
                                                   {"app", kApp},
                                                   {"courseID", "-1"},
                                                   {"token", tokens[d % kTrainees]}}),
                         keys.size());
    };
    std::vector<std::thread> threads;
    for (int d = 0; d < kDevices; ++d)
        threads.emplace_back([&, d] {
            // The bound ends the thread even if the server is never killed.
            for (int n = 0; n < 2000; ++n) {
                // n * 10 + i stays below 20,000, well inside the 100,000 numbers each device has.
                // Device 2 in round 3 with i = 4 sends 2000200034, and the largest key still fits
                // an int.
                std::vector<std::string> keys;
                for (int i = 0; i < kEach; ++i)
                    keys.push_back(std::to_string(2'000'000'000 + d * 100'000 + n * 10 + i));
                // Noted before the post, since the server may store a batch and die before its
                // reply gets out. The resend has to cover that batch too.
                devices[d].sent.push_back(keys);
                auto ids = sync(d, keys);
                if (!ids) return;  // the server is gone
                for (int i = 0; i < kEach; ++i) devices[d].acknowledged[keys[i]] = (*ids)[i];
                ++acknowledgements;
            }
        });
    // Waits at most about 30 seconds for 60 acknowledged batches, so that the kill comes with
    // plenty to check and devices still sending.
    for (int wait = 0; wait < 600 && acknowledgements < 60; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // SIGKILL cannot be caught, so the server gets no chance to finish a commit or close its
    // database.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // The threads end by themselves when their posts fail; only then may devices be read.
    for (auto& thread : threads) thread.join();
    // With fewer acknowledgements the checks below would prove little.
    ASSERT_GE(acknowledgements, 60);

    {
        // The inner block closes the database before the program opens it again.
        std::string error;
        auto db = OpenSqlite(dir + "/kelvora.db", error);
        ASSERT_TRUE(db) << error;
        auto check = db->Exec("PRAGMA integrity_check");
        ASSERT_EQ(check.rows.size(), 1u);
        EXPECT_EQ(check.rows[0].Text(0), "ok");
        // Looking up a key that is absent adds it with a count of 0, so a lost report fails the
        // comparison with 1.
        auto stored = StoredCreatedAts(*db);
        for (const auto& device : devices)
            for (const auto& [key, id] : device.acknowledged)
                EXPECT_EQ(stored[key], 1) << "acknowledged report " << key;
        // Reports that were not acknowledged may be here or not, but none may be here twice.
        for (const auto& [key, count] : stored) EXPECT_EQ(count, 1) << key;
    }

    // Started again, every device sends everything again: each report is known, an
    // acknowledged one by the id it was given, and in the end each is stored once.
    pid = StartProgram(dir, port);
    for (int d = 0; d < kDevices; ++d)
        for (const auto& keys : devices[d].sent) {
            auto ids = sync(d, keys);
            ASSERT_TRUE(ids) << "resend of device " << d;
            for (int i = 0; i < kEach; ++i) {
                // A report without an acknowledgement has no earlier id to compare; for it the
                // resend only has to succeed.
                auto known = devices[d].acknowledged.find(keys[i]);
                if (known != devices[d].acknowledged.end()) {
                    EXPECT_EQ((*ids)[i], known->second);
                }
            }
        }
    kill(pid, SIGTERM);
    // Waits for the process to be gone before the file is opened here.
    waitpid(pid, &status, 0);
    std::string error;
    auto db = OpenSqlite(dir + "/kelvora.db", error);
    ASSERT_TRUE(db) << error;
    auto stored = StoredCreatedAts(*db);
    // All keys differ, so the number of distinct stored ones must equal the number sent, 5 for
    // each batch.
    std::size_t sent = 0;
    for (const auto& device : devices) sent += device.sent.size() * kEach;
    EXPECT_EQ(stored.size(), sent);
    for (const auto& [key, count] : stored) EXPECT_EQ(count, 1) << key;
    db.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kelvora::test
