// Report files on this machine's disk: one durable append, and reading 10,000 reports back.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/log.h"
#include "reports/report_file.h"
#include "reports/report_manager.h"

namespace {

// A finished 20-question test as the test run hands it over.
Report TwentyQuestionReport() {
    Report r;
    for (int i = 0; i < 20; ++i) {
        Question q;
        q.text = "SGN:clips/numbers/" + std::to_string(i);
        q.answers = {"واحد", "اثنان", "ثلاثة", "لا شيء مما سبق"};
        q.weaponIndex = 0;
        r.questions.push_back(q);
        ReportAnswer a;
        a.questionId = i;
        // The chosen option cycles with the question through 0, 1 and 2: question 4 picks option
        // 1, and the fourth option is never picked.
        a.optionIndex = {i % 3};
        r.Answers.push_back(a);
    }
    // The questions and answers have to be complete before this call, which has only the report to
    // work from.
    ReportManager::Evaluate(r);
    r.CreatedAt = "1767000000000";
    return r;
}

// A fresh folder beside the build, on the machine's disk rather than a memory file system.
std::string DiskFolder() {
    // mkdtemp replaces the six X characters in the buffer itself, so the string must be writable
    // and holds the created folder's name afterwards.
    std::string pattern = (std::filesystem::current_path() / "report-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

void BM_AppendReportDurably(benchmark::State& state) {
    platform::Log::SetQuiet(true);
    std::string folder = DiskFolder();
    platform::Files::SetDataPath(folder);
    // Encoded once before the loop, so the timing covers the append and not the JSON work.
    std::string line = report_file::Encode(TwentyQuestionReport());
    for (auto _ : state) {
        if (!report_file::Append("u_report_offline.json", line)) {
            state.SkipWithError("append failed");
            break;
        }
    }
    state.counters["line bytes"] = static_cast<double>(line.size());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AppendReportDurably)->Unit(benchmark::kMillisecond);

void BM_Read10000Reports(benchmark::State& state) {
    platform::Log::SetQuiet(true);
    std::string folder = DiskFolder();
    platform::Files::SetDataPath(folder);
    // The newline is added by hand because the file is written in one piece here, not line by line
    // through report_file::Append.
    std::string line = report_file::Encode(TwentyQuestionReport()) + "\n";
    std::string text;
    for (int i = 0; i < 10000; ++i) text += line;
    if (!platform::Files::WriteAllText("u_report_online.json", text)) {
        state.SkipWithError("the file could not be written");
        return;
    }
    for (auto _ : state) {
        auto reports = ReportManager::LoadFromFile("u_report_online.json");
        // A reader that dropped lines would look faster than it is, so the count is checked on
        // every pass; comparing a size costs next to nothing beside the reading.
        if (reports.size() != 10000) state.SkipWithError("not every report was read");
        benchmark::DoNotOptimize(reports);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Read10000Reports)->Unit(benchmark::kMillisecond);

}  // namespace
