// localization-build TABLE.tsv ASSET.json
//
// Checks the authoring table of the localization store and writes the store asset from it.
// Every problem is printed with its line; the asset is written only when there is none
// (warnings are printed and do not stop it). The written asset is read back through the
// store's own loader, so what ships is what the application accepts.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "lib/localize/localization.h"
#include "lib/localize/localization_table.h"
#include "platform/files.h"

namespace fs = std::filesystem;
using namespace VelkStandardExt::Localize;

namespace {

bool ReadFile(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Synced and renamed over the target, so a failed run leaves the old asset.
platform::Status WriteAsset(const fs::path& path, const std::string& text) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    return platform::WriteFileAtomically(path.string(), text);
}

constexpr const char* kUsage = "usage: localization-build TABLE.tsv ASSET.json\n";
constexpr const char* kHelp = R"(
Checks the translation table and writes the "Localization" asset from it.

  TABLE.tsv    the table: a header "key", then one column per language code, then
               "description"; one row per key (see assets-src/README.md)
  ASSET.json   where to write the asset; written only when the table has no error
               (warnings are printed and do not stop it)
  --help       this text

Every problem is printed with its line. Exit status: 0 written, 1 problems, 2 bad arguments.
)";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << kUsage << kHelp;
        return 0;
    }
    if (argc != 3) {
        std::cerr << kUsage;
        return 2;
    }
    const fs::path tablePath = argv[1];
    const fs::path assetPath = argv[2];
    std::string text;
    if (!ReadFile(tablePath, text)) {
        std::cerr << tablePath.string() << ": cannot be read\n";
        return 1;
    }
    const LocalizationTable table = ParseLocalizationTable(text);
    for (const auto& problem : table.problems) {
        std::cerr << tablePath.string() << ':' << problem.line << ": "
                  << (problem.warning ? "warning: " : "") << problem.message << '\n';
    }
    if (table.HasErrors()) return 1;

    const Localization store(table.languages, table.items);
    const std::string json = store.ToJson() + "\n";
    std::string error;
    if (!Localization::FromJson(json, error)) {
        std::cerr << "the generated asset does not load: " << error << '\n';
        return 1;
    }
    if (auto written = WriteAsset(assetPath, json); !written) {
        std::cerr << written.error() << '\n';
        return 1;
    }
    std::cout << assetPath.string() << ": " << store.Items().size() << " keys in "
              << store.languages().size() << " languages\n";
    return 0;
}
