// What counting a request for /metrics costs on the request path, alone and with threads
// counting at once, and what a scrape costs.
#include <benchmark/benchmark.h>

#include <chrono>

#include "metrics.h"

namespace {

kelvora::Metrics& Shared() {
    static kelvora::Metrics metrics;
    return metrics;
}

void BM_ObserveRequest(benchmark::State& state) {
    kelvora::Metrics& metrics = Shared();
    std::chrono::nanoseconds elapsed{1'300'000};
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        metrics.Observe("/Kelvora/sync_answers.jsp", 200,
                        std::chrono::steady_clock::now() - start + elapsed);
    }
}
BENCHMARK(BM_ObserveRequest)->Threads(1)->Threads(8)->UseRealTime();

void BM_Scrape(benchmark::State& state) {
    kelvora::Metrics& metrics = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(metrics.Render(42));
}
BENCHMARK(BM_Scrape);

}  // namespace
