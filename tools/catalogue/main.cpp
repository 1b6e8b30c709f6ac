// catalogue: builds and checks the sign catalogue.
//
//   catalogue [--localization TABLE.tsv] [--out ASSET.json] NAMES.csv CLIPS_DIR
//   catalogue [--localization TABLE.tsv] --asset ASSET.json ASSETS_DIR
//
// The first form reads the names table and the clips folder and, with --out, writes the
// "VideosLocations" asset; the second checks an existing asset against an assets folder.
// Every problem is printed with its row; the asset is written only when there is none.
// Exit status: 0 sound, 1 problems found, 2 bad arguments.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "catalogue_check.h"
#include "names_table.h"
#include "platform/files.h"
#include "platform/log.h"

namespace fs = std::filesystem;
using VelkStandardExt::Localize::LocalizationTable;

namespace {

// Goes to standard error after a bad argument and to standard output ahead of kHelp, so the two
// command forms are spelled out once for both.
constexpr const char* kUsage =
    "usage: catalogue [--localization TABLE.tsv] [--out ASSET.json] NAMES.csv CLIPS_DIR\n"
    "       catalogue [--localization TABLE.tsv] --asset ASSET.json ASSETS_DIR\n";

constexpr const char* kHelp = R"(
Builds the sign catalogue (the "VideosLocations" asset) from a names table and a folder of
clips, or checks a finished asset against an assets folder. Every problem is printed with its
file and row on standard error.

  NAMES.csv             the names table: one sign a row (see assets-src/README.md)
  CLIPS_DIR             the folder the table's clip paths are relative to
  --out ASSET.json      write the asset there when there is no problem (the folder must
                        exist; a failed run leaves an existing asset as it was)
  --asset ASSET.json    check this finished asset instead of building one
  ASSETS_DIR            with --asset: the folder its clip paths are relative to
  --localization TABLE.tsv
                        also check that every Arabic category and sign name has a row in
                        the translation table, with a text in each of its languages
  --help                this text

Exit status: 0 sound, 1 problems found, 2 bad arguments.
)";

// An option that was not given stays an empty string, and the code tests for emptiness to tell, so
// an empty value on the command line counts as absent. A non-empty asset selects the checking
// form.
struct Options {
    std::string localization, out, asset;
    std::vector<std::string> positional;
};

// Returns nullopt once the reason is printed, which main turns into exit status 2. Options and
// positional arguments may come in any order, and the last use of a repeated option wins.
std::optional<Options> ParseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        std::string* value = argument == "--localization" ? &options.localization
                             : argument == "--out"        ? &options.out
                             : argument == "--asset"      ? &options.asset
                                                          : nullptr;
        // The next argument becomes the value whatever it looks like, and stepping i past it keeps
        // it from being read again as a positional argument.
        if (value) {
            if (i + 1 >= argc) {
                std::cerr << argument << " needs a value\n" << kUsage;
                return std::nullopt;
            }
            *value = argv[++i];
        } else if (argument == "--help" || argument == "-h") {
            // Leaves the program before the positional arguments are counted, so --help works on
            // its own.
            std::cout << kUsage << kHelp;
            std::exit(0);
        } else if (argument.starts_with("--")) {
            std::cerr << "unknown option " << argument << '\n' << kUsage;
            return std::nullopt;
        } else {
            options.positional.push_back(argument);
        }
    }
    // Building takes the names table and the clips folder; checking takes just the assets folder,
    // since the asset comes with its option. --out is refused beside --asset because that form
    // writes nothing.
    const std::size_t expected = options.asset.empty() ? 2 : 1;
    if (options.positional.size() != expected || (!options.asset.empty() && !options.out.empty())) {
        std::cerr << kUsage;
        return std::nullopt;
    }
    return options;
}

// Returns nullopt when the file cannot be opened, while an empty file gives an empty string, which
// the names table reader then reports as an empty table. Binary mode hands over the line endings
// as stored, and the reader strips a carriage return itself.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Synced and renamed over the target, so a failed run leaves the old asset.
platform::Status WriteAsset(const fs::path& path, const std::string& text) {
    return platform::WriteFileAtomically(path.string(), text);
}

// An unreadable table adds a problem and returns nullopt, so the translation check is skipped but
// the run still fails. A table with errors is returned all the same, with its errors added to the
// problems; its warnings are dropped.
std::optional<LocalizationTable> ReadTable(const std::string& path,
                                           std::vector<CatalogueProblem>& problems) {
    const auto text = ReadFile(path);
    if (!text) {
        problems.push_back({path, "cannot be read"});
        return std::nullopt;
    }
    auto table = VelkStandardExt::Localize::ParseLocalizationTable(*text);
    for (const auto& problem : table.problems) {
        if (!problem.warning)
            problems.push_back({path + ":" + std::to_string(problem.line), problem.message});
    }
    return table;
}

// Problems of one file in the order of its rows; files, and places without a row number, in
// the order they were first reported.
void SortByRow(std::vector<CatalogueProblem>& problems) {
    std::map<std::string, std::size_t> fileOrder;
    // Splits a trailing row number off the place: "names.csv:12" sorts as file "names.csv", row
    // 12. "a.json: videos[2]" has more than digits after its colon, so the whole text counts as a
    // file with row 0. Comparing rows as numbers puts row 9 before row 12.
    auto key = [&](const CatalogueProblem& problem) {
        const auto colon = problem.where.rfind(':');
        std::string file = problem.where;
        long row = 0;
        if (colon != std::string::npos && colon + 1 < problem.where.size() &&
            problem.where.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
            file = problem.where.substr(0, colon);
            row = std::stol(problem.where.substr(colon + 1));
        }
        const auto order = fileOrder.emplace(file, fileOrder.size()).first->second;
        return std::pair(order, row);
    };
    // Numbers the files in reporting order before sorting. Without this pass the numbers would be
    // handed out during the sort, in whatever order it happens to compare elements.
    for (const auto& problem : problems) key(problem);
    std::stable_sort(problems.begin(), problems.end(),
                     [&](const auto& a, const auto& b) { return key(a) < key(b); });
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = ParseArguments(argc, argv);
    if (!options) return 2;
    // The decoders' own notes; every problem is printed below with its row.
    platform::Log::SetQuiet(true);
    av_log_set_level(AV_LOG_QUIET);

    std::vector<CatalogueProblem> problems;
    std::optional<LocalizationTable> table;
    if (!options->localization.empty()) table = ReadTable(options->localization, problems);

    // Each of these would otherwise show as one problem per row.
    const fs::path folder = options->positional.back();
    std::error_code ec;
    // The folder is the last positional argument in both forms, and ParseArguments has made sure
    // there is one. The error_code overload returns false on a failed lookup instead of throwing.
    if (!fs::is_directory(folder, ec)) {
        std::cerr << folder.string() << ": no such folder\n";
        return 1;
    }
    if (!options->out.empty()) {
        const fs::path parent = fs::path(options->out).parent_path();
        // A bare file name such as "asset.json" has an empty parent and means the current folder,
        // so it needs no check.
        if (!parent.empty() && !fs::is_directory(parent, ec)) {
            std::cerr << options->out << ": the folder " << parent.string() << " does not exist\n";
            return 1;
        }
    }

    const std::string source = options->asset.empty() ? options->positional[0] : options->asset;
    const auto text = ReadFile(source);
    if (!text) {
        std::cerr << source << ": cannot be read\n";
        return 1;
    }
    // Both readers fill the same structure and append to the same list, so everything below works
    // alike for a table and a finished asset.
    const AuthoredCatalogue authored = options->asset.empty()
                                           ? ReadNamesTable(*text, source, folder, problems)
                                           : ReadCatalogueAsset(*text, source, folder, problems);
    // Runs even when reading found problems, so one run can report both kinds. A refused row is
    // absent from the catalogue here: a subject of four signs with one row refused is checked with
    // three, below kMinimumSignsPerSubject.
    CheckCatalogue(authored, table ? &*table : nullptr, problems);

    SortByRow(problems);
    for (const auto& problem : problems)
        std::cerr << problem.where << ": " << problem.message << '\n';
    if (!problems.empty()) {
        std::cerr << problems.size() << (problems.size() == 1 ? " problem\n" : " problems\n");
        return 1;
    }
    std::size_t signs = 0;
    for (const auto& subject : authored.catalogue.videos) signs += subject.videos.size();
    const std::string summary = std::to_string(authored.catalogue.videos.size()) + " categories, " +
                                std::to_string(signs) + " signs";
    if (!options->out.empty()) {
        const auto json = authored.catalogue.ToJson();
        // Passes the asset through text and the loader before the file is touched, so an asset
        // that FromJson rejects never replaces the existing one.
        if (auto back = VideosLocations::FromJson(nlohmann::json::parse(json.dump())); !back) {
            std::cerr << "the generated asset does not load: " << back.error() << '\n';
            return 1;
        }
        // Indents by one tab a level; the values are those just read back from the compact form.
        // dump ends without a newline, so one is added.
        if (auto written = WriteAsset(options->out, json.dump(1, '\t') + "\n"); !written) {
            std::cerr << written.error() << '\n';
            return 1;
        }
        std::cout << options->out << ": " << summary << '\n';
    } else {
        std::cout << source << ": " << summary << ", no problems\n";
    }
    return 0;
}
