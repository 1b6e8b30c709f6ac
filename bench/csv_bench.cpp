// Both CSV readers over a 10 MB table of quoted and plain fields.
#include <benchmark/benchmark.h>

#include <string>

#include "lib/utils/csv_loader.h"
#include "lib/utils/mini_csv_parser.h"

namespace {

// Both readers parse the same text, built on the first call and kept for the whole process, so
// their bytes per second compare directly. Each pass parses the complete table again.
const std::string& Table() {
    static const std::string table = [] {
        std::string text;
        // The size is tested before a row is added, so the text ends with a whole row just past 10
        // MiB. Each row has six fields, with a comma inside the quoted second one and nothing in
        // the fifth.
        for (int i = 0; text.size() < (10u << 20); ++i)
            text += std::to_string(i) + ",\"Colours, " + std::to_string(i % 97) +
                    "\",أحمر,red,,https://example.invalid/clip" + std::to_string(i) + ".mp4\r\n";
        return text;
    }();
    return table;
}

void CSVLoaderLoadAndReadRows(benchmark::State& state) {
    size_t fields = 0;
    for (auto _ : state) {
        // A new loader per pass, so no rows carry over.
        VelkStandardExt::Utiles::CSVLoader table;
        table.Load(Table(), true);
        for (int i = 0; i < table.rowsCount(); ++i) fields += table.GetRow(i).size();
    }
    benchmark::DoNotOptimize(fields);
    state.SetBytesProcessed(state.iterations() * Table().size());
}
BENCHMARK(CSVLoaderLoadAndReadRows)->Unit(benchmark::kMillisecond);

void MiniCSVParserParseList(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(VelkStandardExt::MiniCSVParser::ParseList(Table()));
    state.SetBytesProcessed(state.iterations() * Table().size());
}
BENCHMARK(MiniCSVParserParseList)->Unit(benchmark::kMillisecond);

}  // namespace
