// The question pool of the whole shipped catalogue, and one test drawn from it.
#include <benchmark/benchmark.h>

#include "platform/log.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "signs/videos_locations.h"
#include "tests/signs_quis_pool.h"
#include "tests/user_game_data.h"

namespace {

// Real catalogue data is loaded outside the timing and handed to both benchmarks as a pointer into
// the VideosLocations instance. A failed load marks the state as skipped and gives null, on which
// the callers return before their loops.
const std::vector<VideosSubject>* Catalogue(benchmark::State& state) {
    platform::Log::SetQuiet(true);
    (void)platform::Resources::Init();
    // The answer texts are looked at only once the catalogue has loaded.
    if (!VideosLocations::LoadOrError() || SignsQuisPool::staticAnswers().size() < 5) {
        state.SkipWithError("the shipped catalogue or the static answer texts did not load");
        return nullptr;
    }
    return &VideosLocations::Instance()->videos;
}

void BM_PoolOfTheWholeCatalogue(benchmark::State& state) {
    const auto* subjects = Catalogue(state);
    if (!subjects) return;
    // Seeded once, not per round: rounds draw differently, but the sequence starts from the same
    // state in each run.
    platform::Random::InitState(1);
    size_t questions = 0;
    for (auto _ : state) {
        auto pool = SignsQuisPool::GetQuestions(*subjects);
        // Reset so the counter shows the last pool, not a sum over all rounds.
        questions = 0;
        for (const auto& s : pool) questions += s.questions.size();
        benchmark::DoNotOptimize(pool);
    }
    state.counters["questions"] = static_cast<double>(questions);
}
BENCHMARK(BM_PoolOfTheWholeCatalogue)->Unit(benchmark::kMicrosecond);

void BM_GenerateTest(benchmark::State& state) {
    const auto* subjects = Catalogue(state);
    if (!subjects) return;
    platform::Random::InitState(1);
    auto pool = SignsQuisPool::GetQuestions(*subjects);
    for (auto _ : state) {
        auto test = UserGameData::GenerateTest(pool);
        benchmark::DoNotOptimize(test);
    }
}
BENCHMARK(BM_GenerateTest)->Unit(benchmark::kMicrosecond);

}  // namespace
