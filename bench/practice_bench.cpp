// Practice: the due list of a trainee with 1,000 reports on the device, as the menu builds it
// each time it is shown (the schedule file read, both report files read, the reports merged,
// "My signs" read and the list ordered).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/log.h"
#include "reports/report_file.h"
#include "reports/report_file_name.h"
#include "tests/practice_round.h"
#include "tests/practice_schedule.h"

namespace {

constexpr int kReports = 1000;
constexpr int kCourseSigns = 500;

std::string Sign(int i) { return "clips/Course/sign" + std::to_string(i % kCourseSigns); }

// A 20-question test, every fifth answer wrong, each report with a time of its own.
Report MadeReport(int n) {
    Report r;
    r.QuizType = n % 2;
    for (int i = 0; i < 20; ++i) {
        Question q;
        q.text = (i % 2 ? "SGY:" : "SGN:") + Sign(n * 7 + i);
        q.answers = {"واحد", "اثنان", "ثلاثة", "لا شيء مما سبق"};
        r.questions.push_back(q);
        ReportAnswer a;
        a.questionId = i;
        a.optionIndex = {i % 5 == 0 ? 1 : 0};
        a.correct = i % 5 != 0;
        r.Answers.push_back(a);
    }
    r.CreatedAt = std::to_string(1767000000000LL + n * 60000LL);
    return r;
}

std::string DiskFolder() {
    std::string pattern = (std::filesystem::current_path() / "practice-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

struct Device {
    std::string folder = DiskFolder();
    std::vector<std::string> course;
    Device() {
        platform::Log::SetQuiet(true);
        platform::Files::SetDataPath(folder);
        std::string offline, online;
        for (int n = 0; n < kReports; ++n)
            (n < kReports / 10 ? offline : online) += report_file::Encode(MadeReport(n)) + "\n";
        (void)platform::Files::WriteAllText(ReportFileName("t1", "report_offline.json"), offline);
        (void)platform::Files::WriteAllText(ReportFileName("t1", "report_online.json"), online);
        for (int i = 0; i < kCourseSigns; ++i) course.push_back(Sign(i));
    }
    ~Device() { std::filesystem::remove_all(folder); }
};

const int kToday = *practice::ParseDay("2026-01-10");

// The first time: no schedule on the device, every report counted.
void BM_DueListFrom1000ReportsFirstTime(benchmark::State& state) {
    Device device;
    for (auto _ : state) {
        auto plan = PracticeRound::PlanFor("T1", device.course, kToday);
        if (plan.due.empty()) state.SkipWithError("nothing due");
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(BM_DueListFrom1000ReportsFirstTime)->Unit(benchmark::kMillisecond);

// Every later time: the saved schedule already counts the reports.
void BM_DueListFrom1000Reports(benchmark::State& state) {
    Device device;
    auto first = PracticeRound::PlanFor("T1", device.course, kToday);
    first.schedule.Answer(first.due.front(), true, kToday);
    if (!practice::Save("T1", first.schedule)) state.SkipWithError("the schedule was not saved");
    for (auto _ : state) {
        auto plan = PracticeRound::PlanFor("T1", device.course, kToday);
        if (plan.due.empty()) state.SkipWithError("nothing due");
        benchmark::DoNotOptimize(plan);
    }
    state.counters["due"] = static_cast<double>(first.due.size());
}
BENCHMARK(BM_DueListFrom1000Reports)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Of which: reading the two report files alone.
void BM_Read1000ReportsOfATrainee(benchmark::State& state) {
    Device device;
    for (auto _ : state) {
        auto reports = practice::ReportsOf("T1");
        if (reports.size() != kReports) state.SkipWithError("not every report was read");
        benchmark::DoNotOptimize(reports);
    }
}
BENCHMARK(BM_Read1000ReportsOfATrainee)->Unit(benchmark::kMillisecond);

}  // namespace
