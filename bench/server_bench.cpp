// The training server's report work without HTTP: reading a "data" field and writing the
// report list.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "database.h"
#include "platform/json.h"
#include "records/report.h"
#include "report_reader.h"
#include "reports.h"
#include "schema.h"

namespace {

// Times the parsing of a JSON array of reports and the writing of the report list from an SQLite
// database. SampleReport makes the JSON text of one 20-question report. BM_ReadReports joins 1 or
// 100 of these into an array, while BM_ReportList sends one through ReadReportArray and stores the
// text it keeps in every row. Filling the database and removing its files stay outside the timed
// loop.
std::string SampleReport(int createdAt) {
    Report report;
    report.Score = 50;
    report.CreatedAt = std::to_string(createdAt);
    for (int i = 0; i < 20; ++i) {
        Question q;
        q.text = "SGN:Numbers/" + std::to_string(i);
        q.correctAnswer = 0;
        q.weaponIndex = 0;
        q.answers = {"واحد", "اثنان", "ثلاثة", "لا شيء مما سبق"};
        report.questions.push_back(q);
        // Even questions pick option 0, the correct one, and odd questions pick option 1: ten of
        // twenty are right, in keeping with the Score of 50.
        report.Answers.push_back(ReportAnswer{i, {i % 2}, i % 2 == 0, 0, 0, 0});
    }
    return platform::WriteJson(report);
}

void BM_ReadReports(benchmark::State& state) {
    std::string data = "[";
    for (int i = 0; i < state.range(0); ++i) {
        if (i > 0) data += ',';
        data += SampleReport(i);
    }
    data += ']';
    for (auto _ : state) {
        auto read = kelvora::ReadReportArray(data);
        benchmark::DoNotOptimize(read.reports.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_ReadReports)->Arg(1)->Arg(100);

// 1,000 trainees with 20 reports each.
void BM_ReportList(benchmark::State& state) {
    std::string path = (std::filesystem::temp_directory_path() / "kelvora-list-bench.db").string();
    // SQLite's write-ahead log lives in the -wal and -shm files. Leftovers of an interrupted run
    // go together with the database, so the inserts below meet no old rows.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    std::string error;
    auto db = kelvora::OpenSqlite(path, error);
    if (!db || !kelvora::Migrate(*db, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::string json = SampleReport(1);
    json.insert(json.begin(), '[');
    json += ']';
    std::string kept = kelvora::ReadReportArray(json).reports.at(0).data;
    // One transaction holds all 21,000 inserts; committing each by itself would make the setup far
    // slower.
    db->Begin();
    for (int u = 1; u <= 1000; ++u) {
        db->Exec(
            "INSERT INTO users (id, user_key, user_id, name, role, password_hash, device_hash,"
            " need_change_pass, created_at) VALUES ($1, $2, $2, $2, 0, 'x', '', 0, 0)",
            {std::int64_t{u}, "trainee" + std::to_string(u)});
        // Report keys 0 to 19 repeat for every trainee; user_ref tells the rows apart.
        for (int r = 0; r < 20; ++r)
            db->Exec(
                "INSERT INTO reports (user_ref, course_id, report_key, data, version, "
                "updated_at) VALUES ($1, -1, $2, $3, 1, 5)",
                {std::int64_t{u}, std::to_string(r), kept});
    }
    db->Commit();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new string each time, because the list is appended to what is already there.
        std::string out;
        kelvora::AppendReportList(*db, 0, out);
        bytes = out.size();
    }
    state.counters["reply_MB"] = static_cast<double>(bytes) / 1e6;
    // Closes the database before its files are removed.
    db.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}
BENCHMARK(BM_ReportList)->Unit(benchmark::kMillisecond);

}  // namespace
