#include "cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "accounts.h"
#include "test_server.h"

namespace kelvora::test {
namespace {

struct CliRun {
    int status;
    std::string out, err;
};

CliRun Cli(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "kelvora-server");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::istringstream in(input);
    std::ostringstream out, err;
    int status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return {status, out.str(), err.str()};
}

TEST(CommandLine, HelpListsEveryCommand) {
    CliRun help = Cli({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"serve", "admin create", "admin exists", "user list",
                                "course create", "course list", "course enrol"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
}

TEST(CommandLine, MistakesExitWithStatusTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "Commands"},
        {{"launch"}, "unknown command launch"},
        {{"serve", "--data"}, "--data needs a value"},
        {{"serve", "--data", "/tmp/x", "--port", "1"}, "unknown option --port"},
        {{"serve", "--data", "/tmp/x", "--listen", "localhost"}, "HOST:PORT"},
        {{"serve", "--data", "/tmp/x", "--listen", "127.0.0.1:99999"}, "HOST:PORT"},
        {{"serve", "--data", "/tmp/x", "--tls-cert", "c.pem"}, "go together"},
        {{"serve", "--data", "/tmp/x", "--token-idle-hours", "0"}, "--token-idle-hours"},
        {{"serve"}, "--data DIR is required"},
        {{"admin", "create"}, "usage: admin"},
        {{"admin", "delete", "x", "--data", "/tmp/x"}, "unknown admin command"},
        {{"course", "enrol", "abc", "u1", "--data", "/tmp/x"}, "COURSE_ID"},
        {{"course", "create", "--data", "/tmp/x"}, "--title"},
        {{"serve", "--data", "/tmp/x", "--max-connections", "0"}, "--max-connections must be"},
        {{"serve", "--data", "/tmp/x", "--head-timeout", "x"}, "--head-timeout must be"},
    };
    for (const auto& c : cases) {
        CliRun run = Cli(c.args);
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

TEST(CommandLine, AdministratorAndCourseCommandsWorkOnTheDataFolder) {
    std::string dir = TempDir() + "/data";
    EXPECT_EQ(Cli({"admin", "exists", "boss", "--data", dir}).status, 1);
    EXPECT_EQ(Cli({"admin", "create", "boss", "--data", dir}, "\n").status, 1)
        << "an empty password is refused";
    CliRun created =
        Cli({"admin", "create", "boss", "--data", dir, "--name", "The Boss"}, "s3cret pass\n");
    EXPECT_EQ(created.status, 0) << created.err;
    EXPECT_EQ(created.out.find("s3cret"), std::string::npos);
    EXPECT_EQ(Cli({"admin", "exists", "BOSS", "--data", dir}).status, 0);
    EXPECT_EQ(Cli({"admin", "create", "boss", "--data", dir}, "other\n").status, 1)
        << "never recreated";

    CliRun course = Cli({"course", "create", "--title", "Basics", "--lesson", "Numbers", "--test",
                         "pretest", "--data", dir});
    ASSERT_EQ(course.status, 0) << course.err;
    std::string id = course.out.substr(0, course.out.find('\n'));
    EXPECT_EQ(Cli({"course", "enrol", id, "nobody", "--data", dir}).status, 1);
    EXPECT_EQ(Cli({"course", "enrol", "999", "boss", "--data", dir}).status, 1);
    EXPECT_NE(Cli({"course", "list", "--data", dir}).out.find("Basics"), std::string::npos);
    EXPECT_NE(Cli({"user", "list", "--data", dir}).out.find("boss\tadmin\tThe Boss"),
              std::string::npos);
    std::filesystem::remove_all(std::filesystem::path(dir).parent_path());
}

TEST(CommandLine, EveryCommandExplainsItselfAndItsOptions) {
    struct Case {
        std::vector<std::string> args;
        std::vector<const char*> mentions;
    } cases[] = {
        {{"serve", "--help"}, {"--listen", "--tls-cert", "--threads", "--no-request-log"}},
        {{"admin", "--help"}, {"admin create", "admin exists", "--name"}},
        {{"admin", "create", "x", "-h"}, {"admin create"}},
        {{"user", "--help"}, {"user list", "user create", "user reset-password"}},
        {{"course", "enrol", "--help"}, {"course create", "--lesson", "course enrol"}},
        {{"help", "user"}, {"user create"}},
    };
    for (const auto& c : cases) {
        CliRun run = Cli(c.args);
        EXPECT_EQ(run.status, 0) << c.args[0];
        for (const char* m : c.mentions) EXPECT_NE(run.out.find(m), std::string::npos) << m;
        EXPECT_EQ(run.out.find("Commands:"), std::string::npos) << "only the command's own help";
    }
}

TEST(CommandLine, CommandsThatReadRefuseAFolderWithoutADatabaseAndCreateNothing) {
    std::string dir = TempDir() + "/no-database";
    for (std::vector<std::string> args : {std::vector<std::string>{"user", "list"},
                                          {"course", "list"},
                                          {"admin", "exists", "admin"}}) {
        args.insert(args.end(), {"--data", dir});
        CliRun run = Cli(args);
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_NE(run.err.find("holds no database"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
    std::filesystem::remove_all(std::filesystem::path(dir).parent_path());
}

TEST(CommandLine, TraineesAreCreatedAndPasswordsResetWithoutADevice) {
    std::string dir = TempDir() + "/data";
    EXPECT_EQ(Cli({"user", "create", "t1", "--data", dir}).status, 2) << "--name is required";
    CliRun created =
        Cli({"user", "create", "t1", "--name", "Trainee One", "--data", dir}, "first pass\n");
    ASSERT_EQ(created.status, 0) << created.err;
    EXPECT_EQ(Cli({"user", "create", "T1", "--name", "Again", "--data", dir}, "x pass\n").status,
              1);
    EXPECT_NE(Cli({"user", "list", "--data", dir}).out.find("t1\ttrainee\tTrainee One"),
              std::string::npos);
    EXPECT_EQ(Cli({"user", "reset-password", "nobody", "--data", dir}, "new pass\n").status, 1);
    EXPECT_EQ(Cli({"user", "reset-password", "t1", "--data", dir}, "\n").status, 1)
        << "an empty password is refused";
    CliRun reset = Cli({"user", "reset-password", "t1", "--data", dir}, "second pass\n");
    ASSERT_EQ(reset.status, 0) << reset.err;
    EXPECT_EQ(reset.out.find("second"), std::string::npos);

    std::string error;
    auto db = Database::Open(dir + "/kelvora.db", error);
    ASSERT_TRUE(db) << error;
    EXPECT_EQ(Login(*db, "t1", "first pass", "127.0.0.1", 1).outcome, Outcome::Refused);
    LoginResult login = Login(*db, "t1", "second pass", "127.0.0.1", 2);
    EXPECT_EQ(login.outcome, Outcome::Ok);
    EXPECT_TRUE(login.account.needChangePass);
    std::filesystem::remove_all(std::filesystem::path(dir).parent_path());
}

}  // namespace
}  // namespace kelvora::test
