// The dashboard's pages over 10,000 trainees with 20 reports each (200,000 reports of 20
// answers) on SQLite: the server time of a request, from its head to its JSON reply, taken
// in-process through the dashboard's own front (session check included).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "accounts.h"
#include "crypto.h"
#include "dashboard.h"
#include "http_server.h"
#include "platform/json.h"
#include "records/report.h"
#include "reports.h"
#include "schema.h"

namespace {

// Read only while the database is being seeded, so a new value here or in kReportsEach does
// nothing as long as an earlier kelvora.db is still in the temporary folder.
constexpr int kTrainees = 10'000;
constexpr int kReportsEach = 20;
constexpr std::int64_t kNow = 1'800'000'000'000;
// The raw session value that travels in the cookie; the database row holds only its SHA-256, so
// both sides must be made from this one constant.
const std::string kSession(64, 'a');

// Builds the database once and returns its path. A file that already exists is returned as it is,
// so a change to the rows below or to the schema shows only after that file is deleted.
std::string Seeded() {
    std::string dir = std::filesystem::temp_directory_path() / "kelvora-dashboard-bench";
    std::string target = dir + "/kelvora.db";
    if (std::filesystem::exists(target)) return target;
    std::filesystem::create_directories(dir);
    std::string error;
    auto db = kelvora::OpenSqlite(target, error);
    kelvora::Migrate(*db, error);
    // One transaction holds all 210,001 inserts; without it SQLite would commit each of them on
    // its own and seeding would take far longer.
    db->Begin();
    db->Exec(
        "INSERT INTO users (user_key, user_id, name, role, password_hash, device_hash, "
        "need_change_pass, created_at) VALUES ('admin', 'admin', 'Office', 1, '-', '', 0, 0)");
    for (int t = 0; t < kTrainees; ++t) {
        std::string id = "t" + std::to_string(t);
        // 7919 shares no factor with 10,000, so the names use each number from 0 to 9,999 once but
        // in another order than the ids: t1 is "Trainee 7919" and t2 is "Trainee 5838". Sorting by
        // name and sorting by id therefore differ.
        auto user = db->Exec(
            "INSERT INTO users (user_key, user_id, name, role, password_hash, device_hash, "
            "need_change_pass, created_at) VALUES ($1, $1, $2, 0, '-', '', 0, 0) RETURNING id",
            {id, "Trainee " + std::to_string(t * 7919 % kTrainees)});
        std::int64_t ref = user.rows[0].Int(0);
        for (int r = 0; r < kReportsEach; ++r) {
            Report report;
            report.QuizType = r % 2;
            // Trainees lie 1,000 ms apart and their reports 1 ms apart, so no two reports share a
            // time: t = 2, r = 3 gives 1700000002003.
            report.CreatedAt = std::to_string(1'700'000'000'000LL + t * 1000LL + r);
            for (int q = 0; q < 20; ++q) {
                Question question;
                // With 68 signs and 20 consecutive values of q, no sign comes twice within one
                // report, and the sum with r and t shifts the range from report to report.
                question.text = "SGN:clips/sign" + std::to_string((q + r + t) % 68);
                question.answers = {"اسم " + std::to_string((q + r + t) % 68), "اسم آخر", "ثالث"};
                report.questions.push_back(question);
                ReportAnswer answer;
                answer.questionId = q;
                // The second option is picked at every third sum in even reports and at every
                // fourth in odd ones. For t = 0 that makes 7 of 20 questions in report 0 (q = 0, 3
                // … 18) and 5 in report 1 (q = 3, 7 … 19).
                answer.optionIndex = {(q + r + t) % (3 + r % 2) == 0 ? 1 : 0};
                report.Answers.push_back(answer);
            }
            // The row takes its key and data from what ReceiveReport returns, not from the JSON
            // passed in.
            auto received = kelvora::ReceiveReport(platform::ToJson(report), error);
            db->Exec(
                "INSERT INTO reports (user_ref, course_id, report_key, data, version, updated_at)"
                " VALUES ($1, -1, $2, $3, 1, $4)",
                {ref, received->key, received->data, kNow - 1000});
        }
    }
    db->Commit();
    return target;
}

// The dashboard is built from the database and the settings, and as the last member it is
// destroyed before them.
struct Fixture {
    Fixture() {
        std::string error;
        database = kelvora::Database::Open(Seeded(), error);
        // A fixed clock equal to the session's last_used keeps the session's age at zero, however
        // long the run takes or however old the database file is.
        settings.clock = [] { return kNow; };
        auto db = database->Acquire(error);
        // The file outlives the process, so the session of an earlier run would still be there.
        db->Exec("DELETE FROM dashboard_sessions");
        db->Exec(
            "INSERT INTO dashboard_sessions (session_hash, user_ref, created_at, last_used)"
            " SELECT $1, id, $2, $2 FROM users WHERE user_key = 'admin'",
            {kelvora::Sha256Hex(kSession), kNow});
        dashboard = std::make_unique<kelvora::Dashboard>(*database, settings, nullptr);
    }
    // Splits the route at the first '?': "trainees?q=t12" becomes the path /dashboard/api/trainees
    // and the query "q=t12". Without one, npos makes substr take the whole route.
    kelvora::Reply Get(const std::string& route) {
        kelvora::HttpRequest request;
        request.head.method = "GET";
        std::size_t question = route.find('?');
        request.head.path = "/dashboard/api/" + route.substr(0, question);
        if (question != std::string::npos) request.head.query = route.substr(question + 1);
        request.head.cookie = std::string("kd_session=") + kSession;
        request.peerAddress = "127.0.0.1";
        return dashboard->Handle(request);
    }

    std::unique_ptr<kelvora::Database> database;
    kelvora::Settings settings;
    std::unique_ptr<kelvora::Dashboard> dashboard;
};

// Built on the first call and shared by the benchmarks after it. Callers fetch it before their
// timed loop, which keeps seeding out of the figures.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void Page(benchmark::State& state, const std::string& route) {
    Fixture& f = Shared();
    // This untimed request also does the work that only a first request has to do, so the loop
    // measures repeated ones. After SkipWithError the loop body does not run.
    if (f.Get(route).status != 200) state.SkipWithError("the page failed");
    for (auto _ : state) benchmark::DoNotOptimize(f.Get(route));
}

void BM_TraineesFirstPage(benchmark::State& state) { Page(state, "trainees"); }
void BM_TraineesByGain(benchmark::State& state) { Page(state, "trainees?sort=gain&dir=desc"); }
void BM_TraineesByLastActivity(benchmark::State& state) {
    Page(state, "trainees?sort=lastActivity&dir=desc&page=3");
}
void BM_TraineesSearch(benchmark::State& state) { Page(state, "trainees?q=t12"); }
void BM_Trainee(benchmark::State& state) { Page(state, "trainees/t4321"); }
void BM_SignsPage(benchmark::State& state) { Page(state, "signs"); }
void BM_Overview(benchmark::State& state) { Page(state, "overview"); }
void BM_SignTrainees(benchmark::State& state) { Page(state, "signs/clips/sign5/trainees"); }

// What a server pays once after it starts (the signs page's first request) or after an
// upgrade (every report's figures filled in).
void BM_SignsPageFirstRequest(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        // Only the dashboard object is new; the database stays open with its contents.
        // Construction is part of the measured time.
        f.dashboard = std::make_unique<kelvora::Dashboard>(*f.database, f.settings, nullptr);
        benchmark::DoNotOptimize(f.Get("signs"));
    }
}
void BM_FiguresFirstFill(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        // Emptying the table is left out of the time; the request that follows has to fill it
        // again.
        state.PauseTiming();
        std::string error;
        f.database->Acquire(error)->Exec("DELETE FROM report_figures");
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.Get("trainees"));
    }
}

BENCHMARK(BM_TraineesFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraineesByGain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraineesByLastActivity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraineesSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Trainee)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignsPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Overview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignTrainees)->Unit(benchmark::kMillisecond);
// A single iteration, as this cost is paid once per start.
BENCHMARK(BM_SignsPageFirstRequest)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FiguresFirstFill)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
