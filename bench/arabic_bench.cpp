// Shaping cost: one sentence without the cache, a cache hit, line length against time, and
// 200,000 distinct words shaped in bulk beside ICU's u_shapeArabic on the same words.
#include <benchmark/benchmark.h>
#include <unicode/ushape.h>
#include <unicode/ustring.h>

#include <string>
#include <vector>

#include "lib/arabic/char_set_control.h"
#include "lib/arabic/sample_words.h"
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

const std::vector<std::string>& Words() {
    static const std::vector<std::string> words = VelkStandardArabic::SampleWords(200'000);
    return words;
}

void CountWords(benchmark::State& state) {
    size_t bytes = 0;
    for (const std::string& word : Words()) bytes += word.size();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Words().size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

// What `arabize` does: each word shaped into one reused string, nothing kept.
void BM_WordsShaped(benchmark::State& state) {
    const CharSetControl engine;
    std::string out;
    for (auto _ : state) {
        for (const std::string& word : Words()) {
            engine.Shape(word, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    CountWords(state);
}
BENCHMARK(BM_WordsShaped)->Unit(benchmark::kMillisecond);

// ICU on the same words: UTF-8 in, letters shaped, UTF-8 out.
void BM_WordsIcu(benchmark::State& state) {
    std::vector<UChar> in(64), shaped(64);
    std::string out;
    for (auto _ : state) {
        for (const std::string& word : Words()) {
            UErrorCode error = U_ZERO_ERROR;
            int32_t length = 0;
            u_strFromUTF8(in.data(), static_cast<int32_t>(in.size()), &length, word.data(),
                          static_cast<int32_t>(word.size()), &error);
            length =
                u_shapeArabic(in.data(), length, shaped.data(), static_cast<int32_t>(shaped.size()),
                              U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL, &error);
            out.resize(static_cast<size_t>(length) * 3);
            int32_t bytes = 0;
            u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &bytes, shaped.data(), length,
                        &error);
            out.resize(static_cast<size_t>(bytes));
            if (U_FAILURE(error)) state.SkipWithError(u_errorName(error));
            benchmark::DoNotOptimize(out.data());
        }
    }
    CountWords(state);
}
BENCHMARK(BM_WordsIcu)->Unit(benchmark::kMillisecond);

// The words through the conversion cache, as bulk callers used to: every word a miss, an
// insert and an eviction once the cache is full.
void BM_WordsThroughTheCache(benchmark::State& state) {
    for (auto _ : state) {
        CharSetControl engine;
        for (const std::string& word : Words())
            benchmark::DoNotOptimize(engine.IFixArabicSymbols(word).convStr.data());
    }
    CountWords(state);
}
BENCHMARK(BM_WordsThroughTheCache)->Unit(benchmark::kMillisecond);

}  // namespace
