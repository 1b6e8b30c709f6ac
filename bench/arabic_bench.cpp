// Shaping cost: one sentence without the cache, a cache hit, and line length against time.
#include <benchmark/benchmark.h>

#include <string>

#include "lib/arabic/char_set_control.h"
#include "lib/arabic/text_helpers.h"

namespace {

using VelkStandardArabic::CharSetControl;

// 40 characters: "The trainee learned the sign for number 25 in today's lesson".
const std::string kSentence = "تعلم المتدرب إشارة الرقم 25 في درس اليوم";

void BM_SentenceWithoutCache(benchmark::State& state) {
    const CharSetControl engine;
    for (auto _ : state) benchmark::DoNotOptimize(engine.Convert(kSentence));
    state.SetLabel(std::to_string(kSentence.size()) + " bytes");
}
BENCHMARK(BM_SentenceWithoutCache);

void BM_CacheHit(benchmark::State& state) {
    CharSetControl::FixArabicSymbols(kSentence);
    for (auto _ : state) benchmark::DoNotOptimize(&CharSetControl::FixArabicSymbols(kSentence));
}
BENCHMARK(BM_CacheHit);

void BM_CacheHitCopy(benchmark::State& state) {
    VelkStandardExt::UTILES::ToArabic(kSentence);
    for (auto _ : state) benchmark::DoNotOptimize(VelkStandardExt::UTILES::ToArabic(kSentence));
}
BENCHMARK(BM_CacheHitCopy);

// `characters` code points of `words` repeated.
std::string LineOf(size_t characters, const std::string& words) {
    std::string line;
    size_t count = 0;
    while (count < characters) {
        for (size_t i = 0; i < words.size() && count < characters;) {
            const auto lead = static_cast<unsigned char>(words[i]);
            const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            line.append(words, i, len);
            i += len;
            ++count;
        }
    }
    return line;
}

void BM_LineLength(benchmark::State& state) {
    const CharSetControl engine;
    const std::string line = LineOf(static_cast<size_t>(state.range(0)), kSentence + " ");
    for (auto _ : state) benchmark::DoNotOptimize(engine.Convert(line));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LineLength)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// A mix whose left-to-right group grows deep into the line: the slow path of the piece list.
void BM_LineLengthMixed(benchmark::State& state) {
    const CharSetControl engine;
    const std::string line = LineOf(static_cast<size_t>(state.range(0)), "بx1x");
    for (auto _ : state) benchmark::DoNotOptimize(engine.Convert(line));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LineLengthMixed)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace
