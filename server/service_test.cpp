// Running the server as a service: the settings file, a clean stop on SIGTERM, and backups
// of the SQLite database taken while it serves.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "accounts.h"
#include "backup.h"
#include "cli.h"
#include "form.h"
#include "records/login_reply.h"
#include "records/report.h"
#include "records/report_replies.h"
#include "schema.h"
#include "test_server.h"

// Tests the server the way an operator runs it. Cli calls the command line inside the test
// process, Program starts the real executable, and TestServer serves while a backup is taken. The
// tests check the messages for faulty settings files, a SIGTERM that arrives in the middle of a
// request, and that a restored backup holds the reports acknowledged before it began. Each test
// makes a folder with TempDir and removes it at its end.
extern char** environ;

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

// The tests expect status 0 for success, 1 for a job that was refused, and 2 for a wrong command
// line or settings file.
struct CliRun {
    int status;
    std::string out, err;
};

// Runs the command in this process with empty input and captured output. The pointers in argv
// borrow from args, so args must not change once they are collected.
CliRun Cli(std::vector<std::string> args) {
    // The program's name takes the first place, as it does in the arguments of main.
    args.insert(args.begin(), "kelvora-server");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::istringstream in;
    std::ostringstream out, err;
    int status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return {status, out.str(), err.str()};
}

void WriteFile(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next command reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// A short report, graded as a device grades it, known by createdAt.
std::string ReportData(const std::string& createdAt) {
    Report report;
    report.CreatedAt = createdAt;
    report.Score = 100;
    // Every question has option 0 as its right answer and option 0 chosen, which agrees with the
    // score of 100 set above.
    for (int i = 0; i < 3; ++i) {
        Question q;
        q.text = "SGN:Numbers/" + std::to_string(i);
        q.correctAnswer = 0;
        q.answers = {"one", "two"};
        report.questions.push_back(q);
        report.Answers.push_back(ReportAnswer{i, {0}, true, 0, 0, 0});
    }
    // The brackets make a list holding one report, the form in which the tests send the data
    // field.
    return "[" + platform::WriteJson(report) + "]";
}

// Gives an empty string when the reply carries no token, so callers check for that before using
// it.
std::string Login(int port, const std::string& id, const std::string& password) {
    return Read<LoginReply>(PostFrom("127.0.0.1", port, "login.jsp",
                                     {{"userID", id}, {"password", password}, {"app", "Mirelune"}}))
        .token.value_or("");
}

TEST(SettingsFile, RefusesWhatItDoesNotKnowWithTheLine) {
    const std::string dir = TempDir();
    const std::string conf = dir + "/kelvora-server.conf";
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"# a comment\n\nlisten = 127.0.0.1:0\nlisen = 127.0.0.1:0\n",
         "line 4: unknown setting lisen"},
        {"data = /tmp/x\nthreads = 0\n", "--threads must be 1 to 4096 (" /* file */},
        {"data = /tmp/x\n\nlisten = nowhere\n", "line 3)"},
        {"data /tmp/x\n", "line 1: expected key = value"},
        {"data = /tmp/x\ndata = /tmp/y\n", "line 2: data is set twice"},
        {"open-user-list = maybe\n", "line 1: open-user-list must be yes or no"},
        {"title = Course\n", "line 1: unknown setting title"},
        {"tls-cert =\n", "line 1: tls-cert needs a value"},
        {"= x\n", "line 1: a value without a key"},
    };
    // The message must also name the file, not just the line. The title case shows that an option
    // of "course create" is not accepted as a setting.
    for (const Case& c : cases) {
        WriteFile(conf, c.text);
        CliRun run = Cli({"serve", "--config", conf});
        EXPECT_EQ(run.status, 2) << c.text;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.text << " -> " << run.err;
        EXPECT_NE(run.err.find(conf), std::string::npos) << run.err;
    }
    // A settings file named on the command line must exist; it is not skipped when missing.
    EXPECT_EQ(Cli({"serve", "--config", dir + "/missing.conf"}).status, 2);
    // A value given on the command line is the one checked: the file's is overridden.
    WriteFile(conf, "threads = 0\n");
    CliRun overridden = Cli({"serve", "--config", conf, "--threads", "5000"});
    EXPECT_NE(overridden.err.find("--threads must be"), std::string::npos);
    EXPECT_EQ(overridden.err.find("line 1"), std::string::npos) << overridden.err;
    // Other commands take where the data is from it.
    WriteFile(conf, "data = " + dir + "/data\nlisten = 127.0.0.1:8080\nthreads = 4\n");
    // The file also holds listen and threads, which must not make a command that does not serve
    // fail.
    EXPECT_EQ(Cli({"course", "create", "--title", "T", "--config", conf}).status, 0);
    EXPECT_TRUE(fs::exists(dir + "/data/kelvora.db"));
    fs::remove_all(dir);
}

// The program itself, started with a settings file, its standard error read line by line.
class Program {
  public:
    // Starts the program with its standard error going into a pipe that this object reads. The
    // strings in all must stay unchanged while argv points into them, and posix_spawn expects that
    // array to end with a null pointer.
    explicit Program(const std::vector<std::string>& args) {
        int pipeFds[2];
        EXPECT_EQ(pipe(pipeFds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, descriptor 2 becomes the writing end of the pipe, and the reading end,
        // which only the parent needs, is closed.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<std::string> all = {KELVORA_SERVER_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to close its own copy of the writing end; otherwise the pipe would never
        // reach its end and ReadUntil would block after the child had exited.
        close(pipeFds[1]);
        err_ = fdopen(pipeFds[0], "r");
    }
    ~Program() {
        // Reached with a live child when a test ends before calling Wait. The child is killed and
        // then reaped, so that neither a server nor a zombie stays behind.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (err_) fclose(err_);
    }
    // Reads standard error up to a line holding text; false at its end.
    bool ReadUntil(const std::string& text, std::string* line = nullptr) {
        char buffer[4096];
        // Blocks until a line arrives or the child closes its standard error. Lines passed over
        // are gone, so successive calls must ask for texts in the order the program prints them.
        while (fgets(buffer, sizeof buffer, err_)) {
            if (std::string(buffer).find(text) != std::string::npos) {
                if (line) *line = buffer;
                return true;
            }
        }
        return false;
    }
    // Returns the exit code, or 128 plus the signal number when a signal ended the program:
    // SIGKILL, number 9, gives 137. Call it once only, since pid_ is -1 afterwards and waitpid
    // would take that to mean any child.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        // Marks the child as reaped, so the destructor does not signal a process id that the
        // system may have given to another process.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    FILE* err_ = nullptr;
};

int ConnectTo(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Reading gives up after 20 seconds, so a server that never answers fails the test instead of
    // hanging it.
    timeval timeout{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

void SendAll(int fd, const std::string& bytes) {
    // MSG_NOSIGNAL turns a connection closed by the server into a failed expectation; without it
    // SIGPIPE would end the test process. The whole text is expected to go out in one call, which
    // suits these small requests.
    EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
}

TEST(Service, SigtermAnswersTheRequestInFlightAndClosesTheDatabase) {
    const std::string dir = TempDir();
    {
        // The database is prepared in a scope of its own, so this connection is closed before the
        // program opens the same file.
        std::string error;
        auto db = OpenSqlite(dir + "/kelvora.db", error);
        ASSERT_TRUE(db && Migrate(*db, error)) << error;
        ASSERT_EQ(CreateAccount(*db, "t1", "Trainee", "12345", kRoleTrainee, false, 0),
                  Outcome::Ok);
    }
    // The file's address is one nobody can listen on; the command line's wins.
    WriteFile(dir + "/kelvora-server.conf", "# as installed\ndata = " + dir +
                                                "\nlisten = 192.0.2.1:80\nthreads = 2\n"
                                                "no-request-log = yes\n");
    // Port 0 lets the system choose a free port, which the test then learns from the program's
    // output.
    Program server({"serve", "--config", dir + "/kelvora-server.conf", "--listen", "127.0.0.1:0"});
    std::string serving;
    ASSERT_TRUE(server.ReadUntil("serving http://", &serving));
    const int port = std::stoi(serving.substr(serving.rfind(':') + 1));
    const std::string token = Login(port, "t1", "12345");
    ASSERT_FALSE(token.empty());

    // Half a request is on its way when SIGTERM comes; the rest follows after it.
    const std::string body = Form::Encode({{"data", ReportData("in-flight")},
                                           {"app", "Mirelune"},
                                           {"courseID", "-1"},
                                           {"token", token}});
    int fd = ConnectTo(port);
    // Content-Length announces the whole body but only the first half is sent, so the server has
    // to keep the request open. For a body of 301 bytes that is 150 now and 151 later.
    SendAll(fd,
            "POST /Kelvora/sync_answers.jsp HTTP/1.1\r\nHost: x\r\nContent-Type: "
            "application/x-www-form-urlencoded\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, body.size() / 2));
    // Gives the server time to take in the first half, so that the request is really in flight
    // when the signal arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(server.pid(), SIGTERM);
    // Waiting for this line ensures that the second half is sent after the stop has begun.
    ASSERT_TRUE(server.ReadUntil("stopping"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    SendAll(fd, body.substr(body.size() / 2));
    std::string reply;
    char buffer[4096];
    // Reads until the server closes the connection. The request did not ask for that, and HTTP/1.1
    // keeps connections open by default, so the end comes from the server's stopping.
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, n);
    close(fd);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    // Status 200 alone would not do, since a refusal can be carried in the body.
    EXPECT_NE(reply.find("\"Error\":null"), std::string::npos) << reply;
    // A program simply killed by SIGTERM would give 128 + 15 = 143 here; 0 means that it handled
    // the signal and left by itself.
    EXPECT_EQ(server.Wait(), 0);

    // Closed cleanly: the log is folded into the database, which is whole and holds the report.
    EXPECT_FALSE(fs::exists(dir + "/kelvora.db-wal"));
    sqlite3* db = nullptr;
    // Opened read-only, so the check examines what the server left without changing it or creating
    // a missing file.
    ASSERT_EQ(sqlite3_open_v2((dir + "/kelvora.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    std::string check, reports;
    // SQLite takes a plain function pointer, so the lambda cannot capture anything; the string to
    // fill travels through the void pointer.
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &check, nullptr);
    // "in-flight" is the CreatedAt given to the report above, so exactly one stored row must
    // contain it: not lost, and not stored twice.
    sqlite3_exec(
        db, "SELECT COUNT(*) FROM reports WHERE data LIKE '%in-flight%'",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &reports, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(check, "ok");
    EXPECT_EQ(reports, "1");
    fs::remove_all(dir);
}

TEST(Backup, HoldsEveryReportAcknowledgedBeforeItBeganWhileSixteenClientsSend) {
    const std::string dir = TempDir();
    const std::string copy = dir + "/copies/kelvora.backup";
    fs::create_directories(dir + "/copies");
    fs::create_directories(dir + "/data");
    // Held by pointer so that the test can stop the server with reset and later start another on
    // the same folder.
    auto server = std::make_unique<TestServer>("sqlite", dir + "/data");
    constexpr int kClients = 16;
    ASSERT_EQ(
        CreateAccount(server->db(), "admin", "Admin", "admin-pass", kRoleAdministrator, false, 0),
        Outcome::Ok);
    std::vector<std::string> tokens;
    for (int c = 0; c < kClients; ++c) {
        const std::string id = "t" + std::to_string(c);
        ASSERT_EQ(CreateAccount(server->db(), id, "Trainee " + id, "12345", kRoleTrainee, false, 0),
                  Outcome::Ok);
        // Everyone logs in before the threads start, so tokens is only read from then on; entry c
        // belongs to trainee "t" + c.
        tokens.push_back(Login(server->port(), id, "12345"));
        ASSERT_FALSE(tokens.back().empty());
    }

    // Guards acknowledged, which all client threads write while the main thread counts and copies
    // it.
    std::mutex mutex;
    std::set<std::pair<std::string, std::string>> acknowledged;  // trainee, CreatedAt
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            // The limit of 400 reports ends a client even if stop is never set.
            for (int i = 0; i < 400 && !stop; ++i) {
                // Client and round together make each CreatedAt unique, "c3-17" for example, so
                // every report can be recognised after the restore.
                const std::string key = "c" + std::to_string(c) + "-" + std::to_string(i);
                auto reply = Read<SyncReportReply>(
                    PostFrom("127.0.0.1", server->port(), "sync_answers.jsp",
                             {{"data", ReportData(key)},
                              {"app", "Mirelune"},
                              {"courseID", "-1"},
                              {"token", tokens[static_cast<std::size_t>(c)]}}));
                // Only a report the server confirmed is recorded. One without a confirmation
                // promises nothing, so the backup is not held to it.
                if (reply.Error || !reply.Reports) continue;
                std::lock_guard lock(mutex);
                acknowledged.emplace("t" + std::to_string(c), key);
            }
        });
    auto acknowledgedCount = [&] {
        std::lock_guard lock(mutex);
        return acknowledged.size();
    };
    // Waits for 48 confirmed reports, so that the backup starts while there is data and the
    // clients are busy.
    while (acknowledgedCount() < 3 * kClients)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::set<std::pair<std::string, std::string>> before;
    {
        std::lock_guard lock(mutex);
        // Copied before the backup command starts. These reports are the ones the copy must hold;
        // later ones may be in it or not.
        before = acknowledged;
    }
    CliRun backup = Cli({"backup", "--data", dir + "/data", "--out", copy});
    EXPECT_EQ(backup.status, 0) << backup.err;
    const std::size_t atBackup = acknowledgedCount();
    // Waits for 16 more confirmations to show that the server still takes reports after the
    // backup. The second condition ends the wait if the clients have already used up all 6400
    // reports.
    while (acknowledgedCount() < atBackup + kClients && acknowledgedCount() < 400u * kClients)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop = true;
    for (auto& client : clients) client.join();
    EXPECT_EQ(backup.out.find("backup written to " + copy), 0u) << backup.out;
    // Nothing of the copy in progress is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/copies"), fs::directory_iterator{}), 1);

    // The data folder is in use while the server runs.
    CliRun refused = Cli({"restore", "--data", dir + "/data", "--from", copy});
    // Restoring over a running server must be refused, and the same command is tried again once
    // the server has stopped.
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("is in use"), std::string::npos) << refused.err;
    server.reset();

    CliRun restored = Cli({"restore", "--data", dir + "/data", "--from", copy});
    ASSERT_EQ(restored.status, 0) << restored.err;
    // The database that was replaced is kept under this name beside the restored one.
    EXPECT_TRUE(fs::exists(dir + "/data/kelvora.db.before-restore"));
    // A new server on the restored folder gives the reports back over HTTP, so the copy is checked
    // as clients would see it and not just as a file.
    server = std::make_unique<TestServer>("sqlite", dir + "/data");
    const std::string admin = Login(server->port(), "admin", "admin-pass");
    auto list =
        Read<UserReportReply>(PostFrom("127.0.0.1", server->port(), "list_report.jsp",
                                       {{"period", "1"}, {"app", "Mirelune"}, {"token", admin}}));
    std::set<std::pair<std::string, std::string>> served;
    for (const UserReport& user : list.result.value_or(std::vector<UserReport>{}))
        for (const Answers& answers : user.answers)
            served.emplace(user.userID.value_or(""), answers.data.CreatedAt.value_or(""));
    // The central promise: whatever was confirmed before the backup began is there after the
    // restore.
    for (const auto& report : before)
        EXPECT_TRUE(served.count(report)) << report.first << " " << report.second;
    EXPECT_GE(served.size(), before.size());
    // Reports confirmed while the backup ran may be included, but there cannot be more than were
    // confirmed by the time the clients finished.
    EXPECT_LE(served.size(), acknowledgedCount());
    server.reset();
    fs::remove_all(dir);
}

TEST(Backup, RestoreRefusesWhatIsNotABackupOfThisSchema) {
    const std::string dir = TempDir();
    fs::create_directories(dir + "/data");
    {
        std::string error;
        auto db = OpenSqlite(dir + "/data/kelvora.db", error);
        ASSERT_TRUE(db && Migrate(*db, error)) << error;
        ASSERT_EQ(CreateAccount(*db, "admin", "Admin", "admin-pass", kRoleAdministrator, false, 0),
                  Outcome::Ok);
    }
    // A proper backup to start from; the faulty files below are mostly copies of it with a single
    // thing changed.
    ASSERT_EQ(Cli({"backup", "--data", dir + "/data", "--out", dir + "/good"}).status, 0);
    // Changes a file directly through SQLite, bypassing the server's own code, to make backups
    // that the program itself would not write.
    auto sql = [](const std::string& file, const std::string& statement) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    WriteFile(dir + "/text", "users,reports\n1,2\n");
    fs::copy_file(dir + "/data/kelvora.db", dir + "/plain");  // the database, not a backup
    fs::copy_file(dir + "/good", dir + "/newer");
    // One version above what this program knows: if SchemaVersion() were 4, the file would claim
    // 5.
    sql(dir + "/newer",
        "UPDATE schema_version SET version = " + std::to_string(SchemaVersion() + 1));
    fs::copy_file(dir + "/good", dir + "/unversioned");
    sql(dir + "/unversioned", "DROP TABLE schema_version");
    // Each file must be refused for its own reason. Nothing creates "missing", so that case covers
    // a path that does not exist.
    struct Case {
        const char* file;
        const char* says;
    } cases[] = {
        {"text", "is not an SQLite database"},
        {"plain", "is not a kelvora-server backup"},
        {"newer", "has schema version"},
        {"unversioned", "holds no schema version"},
        {"missing", "cannot read"},
    };
    for (const Case& c : cases) {
        CliRun run = Cli({"restore", "--data", dir + "/data", "--from", dir + "/" + c.file});
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.file << " -> " << run.err;
    }
    // Nothing was touched by the refusals.
    EXPECT_FALSE(fs::exists(dir + "/data/kelvora.db.before-restore"));
    // The untouched backup is then accepted for the same folder, which shows that the refusals
    // were due to the files and not to the folder.
    EXPECT_EQ(Cli({"restore", "--data", dir + "/data", "--from", dir + "/good"}).status, 0);

    // Backup covers SQLite only; for PostgreSQL the command is refused as a usage error, with a
    // message that points to pg_dump.
    CliRun postgres = Cli({"backup", "--database", "postgresql://k@127.0.0.1/k", "--out", "x"});
    EXPECT_EQ(postgres.status, 2);
    EXPECT_NE(postgres.err.find("pg_dump"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kelvora::test
