// Reverse lookup of catalogue texts over a table of 2,000 entries, and a plain lookup.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lib/localize/localization.h"

using namespace VelkStandardExt::Localize;

namespace {

// Times reverse lookups that find their text, reverse lookups of a text the table does not hold,
// and a reverse lookup followed by a plain one. Each benchmark builds its table before the timed
// loop. Table and matching queries both come from ArabicText, so the query for index i equals the
// Arabic text of entry i.
constexpr int kEntries = 2000;

// Arabic-looking texts of catalogue length (two words), distinct per entry.
std::string ArabicText(int i) {
    static const char* const letters[] = {"ا", "ب", "ت", "ث", "ج", "ح", "خ", "د", "ر", "س"};
    std::string text = "إشارة ";
    // Adding 1000 gives every entry four digits, and the lowest is appended first: entry 7 becomes
    // 1007 and takes the letters at 7, 0, 0, 1.
    for (int n = i + 1000; n > 0; n /= 10) text += letters[n % 10];
    return text;
}

Localization MakeTable() {
    std::vector<LocalizationItem> items;
    for (int i = 0; i < kEntries; ++i) {
        const std::string key = "Sign number " + std::to_string(i);
        items.push_back({key, {key, ArabicText(i), key, key, key}, ""});
    }
    return Localization(Localization::DefaultLanguages(), std::move(items));
}

void BM_GetKeyFromArabic(benchmark::State& state) {
    const Localization table = MakeTable();
    std::vector<std::string> queries;
    // Every seventh entry, 0 to 1995, makes 286 queries spread over the whole table, so no single
    // position sets the time.
    for (int i = 0; i < kEntries; i += 7) queries.push_back(ArabicText(i));
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.GetKeyFromArabic(queries[next]));
        next = next + 1 == queries.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_GetKeyFromArabic);

void BM_GetKeyFromArabicMiss(benchmark::State& state) {
    const Localization table = MakeTable();
    const std::string query = "نص غير موجود في الجدول";
    for (auto _ : state) benchmark::DoNotOptimize(table.GetKeyFromArabic(query));
}
BENCHMARK(BM_GetKeyFromArabicMiss);

void BM_GetStringThenReverse(benchmark::State& state) {
    Localization table = MakeTable();
    const std::string query = ArabicText(1234);
    for (auto _ : state) {
        // Entry 1234 lies below kEntries, so the table holds this text and the result can be
        // dereferenced.
        const auto key = table.GetKeyFromArabic(query);
        benchmark::DoNotOptimize(table.GetStringImp(*key, "", LanguageCode::EN, true));
    }
}
BENCHMARK(BM_GetStringThenReverse);

}  // namespace
