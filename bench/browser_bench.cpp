// The administrator's report browser: ordering the list of 1,000 trainees with 20 reports
// each, building its rows, and the figures per sign over the same reports: their answer table,
// made once, and the figures counted over it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "reports/browser_lists.h"
#include "reports/play_fab_manager.h"

namespace {

// Reports are synthesised before each timing loop, and each figure comes from the loop indices t,
// r and q alone, so every run measures the same input. The list benchmarks take the users through
// OrderForOverview and then through the row texts, while the figures go from the users through
// AnswersOf into a table that SignFigures counts over. Only the ordering benchmark changes its
// input while measuring, so it keeps an untouched source and copies it for each round.
std::vector<UserReport> Trainees(int trainees, int reports) {
    std::vector<UserReport> users;
    for (int t = 0; t < trainees; ++t) {
        UserReport u;
        u.userID = "t" + std::to_string(t);
        u.userName = "Trainee " + std::to_string(t);
        for (int r = 0; r < reports; ++r) {
            Answers a;
            // Unique across all trainees: with 20 reports each, report 4 of trainee 3 gets 3 * 20
            // + 4 = 64.
            a.id = t * reports + r;
            a.data.QuizType = r % 2;
            // Milliseconds as text, scattered over 1,000 seconds so that reports are not all in
            // time order: for trainee 9, report 7 lands at offset 997994 and report 8 wraps round
            // to 5913.
            a.data.CreatedAt = std::to_string(1700000000000LL + (r * 7919 + t * 104729) % 1000000);
            for (int q = 0; q < 20; ++q) {
                Question question;
                // Steps of 7 modulo 68 give 20 different signs within one report.
                int sign = (q * 7 + r + t) % 68;
                question.text = "SGN:clips/sign" + std::to_string(sign);
                question.answers = {"name" + std::to_string(sign),
                                    "name" + std::to_string(sign + 1),
                                    "name" + std::to_string(sign + 2)};
                a.data.questions.push_back(question);
                ReportAnswer answer;
                answer.questionId = q;
                // Option 1 is picked when the sum divides by 3, otherwise option 0, which carries
                // the sign's own number.
                answer.optionIndex = {(q + r + t) % 3 == 0 ? 1 : 0};
                a.data.Answers.push_back(answer);
            }
            u.answers.push_back(std::move(a));
        }
        users.push_back(std::move(u));
    }
    return users;
}

void BM_UserListOrder(benchmark::State& state) {
    const auto source = Trainees(1000, 20);
    std::vector<UserReport> users, done;
    for (auto _ : state) {
        state.PauseTiming();
        done = std::move(users);  // freed outside the timing
        done.clear();
        // The ordering changes users in place; without a new copy, later rounds would time an
        // already ordered list.
        users = source;
        state.ResumeTiming();
        admin_browser::OrderForOverview(users);
        benchmark::DoNotOptimize(users.data());
    }
}
BENCHMARK(BM_UserListOrder)->Unit(benchmark::kMillisecond);

void BM_UserListTexts(benchmark::State& state) {
    auto users = Trainees(1000, 20);
    // Has to come before the loop: Trainees never assigns lastActiveTime, which the loop
    // dereferences.
    admin_browser::OrderForOverview(users);
    for (auto _ : state) {
        std::size_t total = 0;
        for (const auto& u : users)
            total += admin_browser::ShownText(*u.userName).size() +
                     admin_browser::LocalDateText(*u.lastActiveTime).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_UserListTexts)->Unit(benchmark::kMillisecond);

// Once, when the reports are read.
void BM_AnswerTable(benchmark::State& state) {
    const auto users = Trainees(1000, 20);
    for (auto _ : state) {
        auto table = AnswersOf(users);
        benchmark::DoNotOptimize(table.get());
    }
}
BENCHMARK(BM_AnswerTable)->Unit(benchmark::kMillisecond);

// Each time the figures are shown.
void BM_SignFigures(benchmark::State& state) {
    const auto table = AnswersOf(Trainees(1000, 20));
    for (auto _ : state) {
        // Built inside the loop, so a round covers the construction as well as the four queries.
        SignFigures figures(*table);
        auto gain = figures.PerSign();
        auto trainees = figures.PerTrainee();
        auto confusions = figures.TopConfusions(10);
        auto missed = figures.MostMissed();
        benchmark::DoNotOptimize(gain.data());
        benchmark::DoNotOptimize(trainees.data());
        benchmark::DoNotOptimize(confusions.data());
        benchmark::DoNotOptimize(missed.data());
    }
}
BENCHMARK(BM_SignFigures)->Unit(benchmark::kMillisecond);

}  // namespace
