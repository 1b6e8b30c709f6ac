// A process killed at any moment of its appends loses no report whose append had returned,
// and the file stays readable.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "platform/files.h"
#include "platform/temp_folder_test.h"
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

}  // namespace
