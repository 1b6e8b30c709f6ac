// "report export" over 1,000,000 answers (50,000 reports of 20 answers) on SQLite, written to
// a stream that drops them; the peak resident set before and after shows the memory stays
// flat.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

#include "accounts.h"
#include "platform/json.h"
#include "report_export.h"
#include "reports.h"
#include "schema.h"

namespace {

// Answers are seeded into a database file in the temporary folder, then exported through a stream
// whose buffer discards everything while process memory is sampled around the loop. The buffer
// reports full success for each write, so the stream stays good and the export runs to its end.
struct NullBuffer : std::streambuf {
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    int overflow(int c) override { return c; }
};

// A high-water mark for the whole process: it never falls, so the second reading can only equal or
// exceed the first.
long PeakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string Seeded(int reports) {
    std::string dir = std::filesystem::temp_directory_path() / "kelvora-export-bench";
    std::string target = dir + "/kelvora.db";
    // An existing file is reused whatever `reports` says; a new count or new contents need the
    // folder removed first.
    if (std::filesystem::exists(target)) return target;
    std::filesystem::create_directories(dir);
    std::string error;
    auto database = kelvora::Database::Open(target, error);
    {
        // The inner scope gives this handle back before StoreReports works on the database itself.
        auto db = database->Acquire(error);
        kelvora::Migrate(*db, error);
        for (int t = 0; t < 1000; ++t)
            kelvora::CreateAccount(*db, "t" + std::to_string(t), "Trainee", "pass-pass",
                                   kelvora::kRoleTrainee, false, 1);
    }
    std::vector<kelvora::ReceivedReport> batch;
    for (int r = 0; r < reports; ++r) {
        Report report;
        report.QuizType = r % 2;
        report.CreatedAt = std::to_string(1700000000000LL + r);
        for (int q = 0; q < 20; ++q) {
            Question question;
            question.text = "SGN:clips/sign" + std::to_string((q + r) % 68);
            question.answers = {"اسم " + std::to_string(q), "اسم آخر", "ثالث"};
            report.questions.push_back(question);
            ReportAnswer answer;
            answer.questionId = q;
            // One answer in four takes option 1, which makes exactly 5 of the 20 in each report.
            answer.optionIndex = {(q + r) % 4 == 0 ? 1 : 0};
            report.Answers.push_back(answer);
        }
        auto json = platform::ToJson(report);
        batch.push_back(*kelvora::ReceiveReport(json, error));
        // Reports are stored only in full batches, so `reports` must be a multiple of 50. A batch
        // goes to one account, chosen by its last report: r = 49 gives t49, and so does r = 1049.
        // With 50,000 reports, 20 accounts receive 2,500 each.
        if (batch.size() == 50) {
            std::int64_t ref = 0;
            {
                auto db = database->Acquire(error);
                ref = kelvora::FindAccount(*db, "t" + std::to_string(r % 1000))->ref;
            }
            kelvora::StoreReports(*database, ref, -1, batch, 1000 + r);
            batch.clear();
        }
    }
    return target;
}

void BM_ExportMillionAnswers(benchmark::State& state) {
    std::string error;
    auto database = kelvora::Database::Open(Seeded(50000), error);
    auto db = database->Acquire(error);
    NullBuffer sink;
    std::ostream out(&sink), err(&sink);
    kelvora::DateRange all;
    // The widest range from zero up, so no seeded report is filtered out by its date.
    all.fromMs = 0;
    all.toMs = INT64_MAX;
    long before = PeakKib();
    for (auto _ : state) kelvora::ExportAnswers(*db, all, kelvora::ExportFormat::Csv, out, err);
    state.counters["peak_kib_before"] = static_cast<double>(before);
    state.counters["peak_kib_after"] = static_cast<double>(PeakKib());
}
BENCHMARK(BM_ExportMillionAnswers)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
