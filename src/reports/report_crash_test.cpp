// A process killed at any moment loses no report: during appends, during a
// synchronisation's hand-over from the offline to the online file, and during the merge of
// files named by spellings of one id.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "accounts/app_controller_network.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/temp_folder_test.h"
#include "platform/test_http_server.h"
#include "reports/report_file.h"
#include "reports/report_test_support.h"

namespace {

// Appends reports numbered from `first` until killed, writing each number to `done` once
// its append has returned.
[[noreturn]] void AppendForever(int first, int done) {
    Report report = reports_test::MadeReport(20, 11);
    for (int i = first;; ++i) {
        report.CreatedAt = std::to_string(i);
        if (!report_file::Append("r.json", report_file::Encode(report))) _exit(3);
        if (::write(done, &i, sizeof i) != sizeof i) _exit(4);
    }
}

TEST(ReportCrash, KilledAppendsLoseNoCompletedReport) {
    platform::test_support::TempFolder folder;
    platform::Files::SetDataPath(folder.path());
    std::mt19937 random(12345);
    std::set<int> completed;
    for (int round = 0; round < 40; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            AppendForever(round * 100000, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        int wanted = 1 + static_cast<int>(random() % 6);
        for (int got = 0; got < wanted;) {
            int index = 0;
            if (::read(pipeEnds[0], &index, sizeof index) != sizeof index) break;
            completed.insert(index);
            ++got;
        }
        // Somewhere inside a later append, or between two.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 400));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the appending child stopped by itself: " << status;
        // Numbers that reached the pipe before the kill count as completed too.
        int index = 0;
        while (::read(pipeEnds[0], &index, sizeof index) == sizeof index) completed.insert(index);
        ::close(pipeEnds[0]);
    }
    std::set<int> stored;
    for (const auto& entry : report_file::Read("r.json"))
        stored.insert(std::stoi(*entry.report.CreatedAt));
    for (int index : completed) EXPECT_TRUE(stored.count(index)) << "report " << index << " lost";
    EXPECT_GE(stored.size(), completed.size());
}

// --- Kill points -------------------------------------------------------------------------
//
// A child process runs an action under ptrace; the parent stops it at every system call and
// counts those that change something in the data folder (a write, sync, truncation, rename
// or removal there). Killed just before the n-th of them, the child leaves the folder as a
// crash at that point would (short of a lost disk cache).

// Whether `path` is the folder or inside it.
bool Inside(const std::string& path, const std::string& folder) {
    return path == folder || path.rfind(folder + "/", 0) == 0;
}

std::string LinkOf(const std::string& link) {
    std::error_code ec;
    auto target = std::filesystem::read_symlink(link, ec);
    return ec ? std::string() : target.string();
}

std::string StringAt(pid_t child, std::uint64_t address) {
    std::string text(4096, '\0');
    iovec local{text.data(), text.size()};
    iovec remote{reinterpret_cast<void*>(address), text.size()};
    ssize_t got = ::process_vm_readv(child, &local, 1, &remote, 1, 0);
    if (got <= 0) return "";
    text.resize(static_cast<size_t>(got));
    return text.substr(0, text.find('\0'));
}

// The path a call at `dirFd` and `address` names, made absolute.
std::string PathAt(pid_t child, std::int64_t dirFd, std::uint64_t address) {
    std::string path = StringAt(child, address);
    if (path.empty() || path.front() == '/') return path;
    std::string base =
        dirFd == AT_FDCWD
            ? LinkOf("/proc/" + std::to_string(child) + "/cwd")
            : LinkOf("/proc/" + std::to_string(child) + "/fd/" + std::to_string(dirFd));
    return base + "/" + path;
}

bool ChangesFolder(pid_t child, const __ptrace_syscall_info& call, const std::string& folder) {
    const auto* a = call.entry.args;
    auto fdPath = [&] {
        return LinkOf("/proc/" + std::to_string(child) + "/fd/" + std::to_string(a[0]));
    };
    switch (call.entry.nr) {
        case SYS_write:
        case SYS_pwrite64:
        case SYS_writev:
        case SYS_pwritev:
        case SYS_pwritev2:
        case SYS_fsync:
        case SYS_fdatasync:
        case SYS_ftruncate:
        case SYS_fallocate:
            return Inside(fdPath(), folder);
        case SYS_truncate:
        case SYS_rename:
        case SYS_unlink:
        case SYS_rmdir:
            return Inside(PathAt(child, AT_FDCWD, a[0]), folder);
        case SYS_renameat:
        case SYS_renameat2:
        case SYS_unlinkat:
            return Inside(PathAt(child, static_cast<std::int64_t>(a[0]), a[1]), folder);
        default:
            return false;
    }
}

struct KillRun {
    bool killed = false;
    int changes = 0;  // changes made (all of them when not killed)
};

constexpr int kNoTracing = 77;

// Runs prepare() and then act() in a child; kills it before its change number `killAt`
// (from 0) to `folder`. A child that cannot be traced ends with kNoTracing.
KillRun RunKilledAt(const std::string& folder, int killAt, const std::function<void()>& prepare,
                    const std::function<void()>& act) {
    KillRun run;
    pid_t child = ::fork();
    if (child == 0) {
        prepare();
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kNoTracing);
        ::raise(SIGSTOP);
        act();
        _exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFSTOPPED(status)) {
        run.changes = WIFEXITED(status) ? -WEXITSTATUS(status) : -1;
        return run;
    }
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
             reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    int signal = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(std::intptr_t(signal)));
        signal = 0;
        if (::waitpid(child, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) break;
        if (!WIFSTOPPED(status)) continue;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info call{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof call), &call) <=
                0 ||
            call.op != PTRACE_SYSCALL_INFO_ENTRY || !ChangesFolder(child, call, folder))
            continue;
        if (run.changes == killAt) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            run.killed = true;
            return run;
        }
        ++run.changes;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) run.changes = -WEXITSTATUS(status);
    return run;
}

// A report manager on the data folder, as after a start of the application.
struct Device {
    platform::Engine engine;
    ReportManager* manager = nullptr;
    std::shared_ptr<Users::User> user = std::make_shared<Users::Applicant>();

    Device(const std::string& data, const std::string& userId) {
        platform::Files::SetDataPath(data);
        (void)platform::Files::Init();
        platform::Prefs::Reload();
        user->id = userId;
        ReportManager::currentUser = [this] { return user; };
        manager = platform::SceneObject::Create("Managers")->AddComponent<ReportManager>();
        manager->SetFilePaths();
    }
    ~Device() { ReportManager::currentUser = {}; }
};

// The server stores a report once by its CreatedAt, as the training server does, and
// answers with its copy: an id of its own and the LastUpdatedAt "5" + CreatedAt, which the
// device keeps as the copy's CreatedAt.
std::int32_t ServerId(const std::string& createdAt) {
    return static_cast<std::int32_t>(std::hash<std::string>{}(createdAt) % 1000000007u) + 1;
}

std::string StoredCopies(const std::string& data) {
    std::string error;
    auto sent = platform::ParseJson(data, error);
    platform::Json reports = platform::Json::array();
    for (const auto& report : sent ? *sent : platform::Json::array()) {
        platform::Json copy = report;
        std::string created = report["CreatedAt"].get<std::string>();
        copy["ID"] = ServerId(created);
        copy["LastUpdatedAt"] = "5" + created;
        copy["version"] = 1;
        reports.push_back(copy);
    }
    return platform::DumpJson(
        platform::Json{{"Reports", reports}, {"Time", "77"}, {"Error", nullptr}});
}

// The device's name for a report wherever it is: its own CreatedAt.
std::string DeviceKey(const Report& report) {
    std::string created = report.CreatedAt.value_or("");
    return report.LastUpdatedAt ? created.substr(1) : created;
}

TEST(ReportCrash, AKilledSynchronisationLeavesEveryReportOnTheDeviceOnce) {
    for (int waiting : {2, 10}) {
        SCOPED_TRACE(std::to_string(waiting) + " reports waiting");
        std::set<std::string> expected;
        int points = -1;
        for (int killAt = 0; points < 0 || killAt < points; ++killAt) {
            platform::test_support::TempFolder folder;
            std::string data = folder / "data";
            std::filesystem::create_directories(data);
            platform::Files::SetDataPath(data);
            for (int i = 0; i < waiting; ++i) {
                Report r = reports_test::MadeReport(4, i % 4);
                r.CreatedAt = std::to_string(100 + i);
                ASSERT_TRUE(report_file::Append("u7_report_offline.json", report_file::Encode(r)));
            }
            std::unique_ptr<platform::test_support::TestHttpServer> server;
            std::unique_ptr<Device> device;
            std::unique_ptr<platform::LogCapture> quiet;
            auto prepare = [&] {
                quiet = std::make_unique<platform::LogCapture>();
                server = std::make_unique<platform::test_support::TestHttpServer>();
                server->Handle("/Kelvora/sync_answers.jsp", [](const auto& request) {
                    std::string sent;
                    for (auto& [key, value] : request.Form())
                        if (key == "data") sent = value;
                    return platform::test_support::ScriptedReply::Json(StoredCopies(sent));
                });
                device = std::make_unique<Device>(data, "u7");
                auto* network =
                    platform::SceneObject::Create("Network")->AddComponent<AppControllerNetwork>();
                AppControllerNetwork::defaultServerURL = server->base() + "/Kelvora/";
                network->SetToken("t0k", "u7");  // a token of the user who took them
            };
            auto act = [&] {
                device->manager->SubmitReport(reports_test::MadeReport(5, 3));
                for (int frame = 0, idle = 0; frame < 5000 && idle < 10; ++frame) {
                    device->engine.Step(1.0 / 60);
                    idle = platform::Http::activeRequests() == 0 ? idle + 1 : 0;
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            };
            KillRun run = RunKilledAt(data, points < 0 ? 1 << 30 : killAt, prepare, act);
            if (run.changes == -kNoTracing) GTEST_SKIP() << "this system does not allow ptrace";
            ASSERT_GE(run.changes, 0) << "the child failed";
            if (points < 0) {
                // The run without a kill: it counts the points and shows the end state.
                ASSERT_FALSE(run.killed);
                points = run.changes;
                Device after(data, "u7");
                EXPECT_FALSE(platform::Files::Exists("u7_report_offline.json"));
                for (const auto& r : after.manager->LoadReports()) expected.insert(DeviceKey(r));
                ASSERT_EQ(expected.size(), static_cast<size_t>(waiting + 1));
                killAt = -1;
                continue;
            }
            SCOPED_TRACE("killed before change " + std::to_string(killAt) + " of " +
                         std::to_string(points));
            ASSERT_TRUE(run.killed);
            // Before anything reads the files again: every waiting report is in one of them.
            std::set<std::string> present;
            for (const auto& r : ReportManager::LoadFromFile("u7_report_offline.json"))
                present.insert(DeviceKey(r));
            for (const auto& r : ReportManager::LoadFromFile("u7_report_online.json"))
                present.insert(DeviceKey(r));
            for (int i = 0; i < waiting; ++i)
                EXPECT_TRUE(present.count(std::to_string(100 + i))) << "report " << 100 + i;
            // After a start: each report listed once, none both waiting and online.
            Device after(data, "u7");
            std::map<std::string, int> listed;
            for (const auto& r : after.manager->LoadReports()) ++listed[DeviceKey(r)];
            for (auto& [key, count] : listed) EXPECT_EQ(count, 1) << "report " << key;
            std::set<std::string> online;
            for (const auto& r : ReportManager::LoadFromFile(after.manager->onlineFile))
                online.insert(DeviceKey(r));
            for (const auto& r : ReportManager::LoadFromFile(after.manager->offlineFile))
                EXPECT_FALSE(online.count(DeviceKey(r))) << "sent again: " << DeviceKey(r);
            EXPECT_GE(listed.size(), static_cast<size_t>(waiting + (killAt >= 2 ? 1 : 0)));
            if (HasFailure()) return;
        }
        EXPECT_GT(points, 10);
    }
}

// Files of "T1" and "t1" become the files of "t1", whatever the point of a kill.
TEST(ReportCrash, AKilledMergeOfSpellingsOfAnIdLosesAndDoublesNothing) {
    auto line = [](int created, std::int32_t id = 0, int version = 0) {
        Report r = reports_test::MadeReport(3, created % 3);
        r.CreatedAt = std::to_string(created);
        if (id != 0) r.LastUpdatedAt = r.CreatedAt;
        r.ID = id;
        r.version = version;
        return report_file::Encode(r) + "\n";
    };
    std::string offlineUpper, offlineLower = line(200) + line(201);
    for (int i = 100; i < 105; ++i) offlineUpper += line(i) + (i == 102 ? "@@@\n" : "");
    std::string onlineUpper = line(5300, 1) + line(5301, 2) + line(5302, 3);
    std::string onlineLower = line(5302, 3, 2) + line(5303, 4);
    const std::set<std::string> all = {"100", "101", "102", "103", "104", "200",
                                       "201", "300", "301", "302", "303"};
    int points = -1;
    for (int killAt = 0; points < 0 || killAt < points; ++killAt) {
        platform::test_support::TempFolder folder;
        std::string data = folder / "data";
        folder.Write("data/T1_report_offline.json", offlineUpper);
        folder.Write("data/T1_report_offline.json.damaged", "old damage\n");
        folder.Write("data/t1_report_offline.json", offlineLower);
        folder.Write("data/T1_report_online.json", onlineUpper);
        folder.Write("data/t1_report_online.json", onlineLower);
        folder.Write("data/T10_report_offline.json", line(900));
        std::unique_ptr<platform::LogCapture> quiet;
        std::unique_ptr<Device> device;
        KillRun run = RunKilledAt(
            data, points < 0 ? 1 << 30 : killAt,
            [&] { quiet = std::make_unique<platform::LogCapture>(); },
            [&] { device = std::make_unique<Device>(data, "T1"); });
        if (run.changes == -kNoTracing) GTEST_SKIP() << "this system does not allow ptrace";
        ASSERT_GE(run.changes, 0) << "the child failed";
        if (points < 0) {
            points = run.changes;
            killAt = -1;
        } else {
            ASSERT_TRUE(run.killed);
        }
        SCOPED_TRACE("killed before change " + std::to_string(killAt) + " of " +
                     std::to_string(points));
        platform::Files::SetDataPath(data);
        std::set<std::string> present;
        for (const char* name : {"T1_report_offline.json", "t1_report_offline.json",
                                 "T1_report_online.json", "t1_report_online.json"})
            for (const auto& r : ReportManager::LoadFromFile(name)) present.insert(DeviceKey(r));
        EXPECT_EQ(present, all);
        // Either spelling finds the merged files.
        Device after(data, "t1");
        std::map<std::string, int> listed;
        for (const auto& r : after.manager->LoadReports()) ++listed[DeviceKey(r)];
        std::set<std::string> keys;
        for (auto& [key, count] : listed) {
            EXPECT_EQ(count, 1) << "report " << key;
            keys.insert(key);
        }
        EXPECT_EQ(keys, all);
        EXPECT_FALSE(platform::Files::Exists("T1_report_offline.json"));
        EXPECT_FALSE(platform::Files::Exists("T1_report_offline.json.damaged"));
        EXPECT_FALSE(platform::Files::Exists("T1_report_online.json"));
        EXPECT_EQ(folder.Read("data/t1_report_offline.json.damaged"), "@@@\nold damage\n");
        EXPECT_EQ(folder.Read("data/T10_report_offline.json"), line(900));
        if (HasFailure()) return;
    }
    EXPECT_GT(points, 5);
}

}  // namespace
