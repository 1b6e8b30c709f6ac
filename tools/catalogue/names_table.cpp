/*
 * Turns either a names table or a finished asset into one AuthoredCatalogue, so that later checks
 * need not know which it came from. Beside the catalogue run lists of places and clip files that
 * share its indexes: entry [subject][sign] in each describes the same sign, so they must grow
 * together. Problems are appended and reading goes on where it can; a table row that cannot be
 * used is left out, while an asset that does not parse or load gives an empty catalogue. Clips are
 * only located here, not opened.
 */
#include "names_table.h"

#include <map>
#include <nlohmann/json.hpp>

#include "lib/arabic/utf8.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "englishCategory,category,text,clip";

// A lookup that fails, for instance for lack of permission, counts as no file instead of throwing.
bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// SortByRow in the tool's main takes this "file:line" form apart to order the problems, so the
// number must stay last.
std::string Location(const std::string& file, int line) {
    return file + ":" + std::to_string(line);
}

// Finds the subject for a row, opening a new one when the category starts here. A category
// that comes back after another one has started is refused: display order would be unclear.
int SubjectFor(AuthoredCatalogue& out, const std::vector<std::string>& cells,
               const std::string& where, std::map<std::string, int>& seen,
               std::vector<CatalogueProblem>& problems) {
    auto& subjects = out.catalogue.videos;
    if (!subjects.empty() && subjects.back().englishCategory == cells[0]) {
        // A differing name is reported, but the row still joins the subject, which keeps the name
        // from its first row.
        if (subjects.back().category != cells[1]) {
            problems.push_back({where, "category \"" + cells[0] + "\" is named \"" +
                                           subjects.back().category + "\" above, not \"" +
                                           cells[1] + "\""});
        }
        return static_cast<int>(subjects.size()) - 1;
    }
    // For rows of categories A, B, A the third finds A at index 0: it is reported, yet its sign is
    // still added there. B stays the last subject, so another A row straight after is reported
    // too.
    if (const auto at = seen.find(cells[0]); at != seen.end()) {
        problems.push_back({where, "category \"" + cells[0] +
                                       "\" continues after another one; "
                                       "keep its rows together (it starts on " +
                                       out.subjectWhere[static_cast<std::size_t>(at->second)] +
                                       ")"});
        return at->second;
    }
    VideosSubject subject;
    subject.englishCategory = cells[0];
    subject.category = subject.arabicCategory = subject.text = cells[1];
    // The subject and its three side entries are added together, which keeps one index valid for
    // all four lists.
    subjects.push_back(std::move(subject));
    out.subjectWhere.push_back(where);
    out.signWhere.emplace_back();
    out.clipFile.emplace_back();
    const int index = static_cast<int>(subjects.size()) - 1;
    seen.emplace(cells[0], index);
    return index;
}

}  // namespace

// Gives at least one cell, so an empty line yields one empty cell and a trailing comma yields an
// empty last cell. Spaces are kept. The record a,"b, ""c""" splits into a and b, "c".
std::vector<std::string> SplitCsvRecord(std::string_view line) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Must be tested before the closing quote, or the first half of a doubled quote would
            // end the quoted part.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cells.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

AuthoredCatalogue ReadNamesTable(std::string_view text, const std::string& tableName,
                                 const fs::path& clipsFolder,
                                 std::vector<CatalogueProblem>& problems) {
    AuthoredCatalogue out;
    // Keeps the file name alone, so the asset does not depend on the folder the table was read
    // from.
    out.catalogue.namesTableText = fs::path(tableName).filename().string();
    out.catalogue.signVideosLocations = "clips";
    std::map<std::string, int> seen;
    int lineNo = 0;
    bool header = true;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Without a final newline this puts start past the end, which stops the loop; with one, no
        // extra empty row is read.
        start = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A byte order mark would otherwise make a correct header fail the comparison below.
        if (lineNo == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
        const std::string where = Location(tableName, lineNo);
        // The first line is used up as the header even when it is wrong, so that gives one problem
        // and the rows below are still read.
        if (header) {
            header = false;
            if (line != kHeader) {
                problems.push_back({where, "the header must be \"" + std::string(kHeader) + "\""});
            }
            continue;
        }
        if (line.empty()) continue;
        // Accepts a row only if decoding and encoding it gives the same bytes back. Writing the
        // asset relies on this, since the JSON library's dump throws on text that is not UTF-8.
        if (VelkStandardArabic::EncodeUtf8(VelkStandardArabic::DecodeUtf8(line)) != line) {
            problems.push_back({where, "the row is not valid UTF-8"});
            continue;
        }
        const auto cells = SplitCsvRecord(line);
        if (cells.size() != 4) {
            problems.push_back(
                {where, "the row has " + std::to_string(cells.size()) + " columns, expected 4"});
            continue;
        }
        bool complete = true;
        const char* names[] = {"englishCategory", "category", "text", "clip"};
        for (std::size_t i = 0; i < 4; ++i) {
            if (cells[i].empty()) {
                problems.push_back({where, std::string("the row has no ") + names[i]});
                complete = false;
            }
        }
        // Each missing cell has been reported by now; stopping before SubjectFor keeps an empty
        // category from opening a subject.
        if (!complete) continue;
        const auto subject =
            static_cast<std::size_t>(SubjectFor(out, cells, where, seen, problems));
        // Normalising first shows where the path really leads: "a/../b.mp4" becomes "b.mp4" and is
        // accepted, "a/../../b.mp4" becomes "../b.mp4" and is refused.
        const fs::path clip = fs::path(cells[3]).lexically_normal();
        if (clip.is_absolute() || (!clip.empty() && *clip.begin() == "..")) {
            problems.push_back({where, "clip \"" + cells[3] + "\" is outside the clips folder"});
            continue;
        }
        VideoContact sign;
        sign.text = cells[2];
        // The clip "animals/cat.mp4" gets resourcePath "clips/animals/cat" and orginalPath
        // "clips/animals/cat.mp4", with forward slashes on every platform. Clips that differ only
        // in extension get the same resourcePath.
        sign.resourcePath = ("clips" / fs::path(clip).replace_extension()).generic_string();
        sign.orginalPath = ("clips" / clip).generic_string();
        out.catalogue.videos[subject].videos.push_back(std::move(sign));
        out.signWhere[subject].push_back(where);
        out.clipFile[subject].push_back((clipsFolder / clip).lexically_normal());
    }
    // Still set only when the text had no line at all.
    if (header) problems.push_back({Location(tableName, 1), "the table is empty"});
    return out;
}

namespace {

fs::path FindClip(const fs::path& assetsFolder, const std::string& path) {
    if (path.empty()) return {};
    const fs::path relative = fs::path(path).lexically_normal();
    // The test for an empty path above matters here, since begin() of an empty path must not be
    // dereferenced.
    if (relative.is_absolute() || *relative.begin() == "..") return {};
    const fs::path base = assetsFolder / relative;
    if (IsFile(base)) return base;
    for (const char* extension : {".mp4", ".webm", ".mov", ".mkv", ".avi"}) {
        fs::path candidate = base;
        // Appends instead of replacing, so "clips/cat.v2" is tried as "clips/cat.v2.mp4" and not
        // as "clips/cat.mp4".
        candidate += extension;
        if (IsFile(candidate)) return candidate;
    }
    return {};
}

}  // namespace

AuthoredCatalogue ReadCatalogueAsset(std::string_view text, const std::string& assetName,
                                     const fs::path& assetsFolder,
                                     std::vector<CatalogueProblem>& problems) {
    AuthoredCatalogue out;
    // The false argument turns off exceptions; bad input comes back as a discarded value.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        problems.push_back({assetName, "is not valid JSON"});
        return out;
    }
    auto read = VideosLocations::FromJson(json);
    if (!read) {
        problems.push_back({assetName, read.error()});
        return out;
    }
    out.catalogue = std::move(*read);
    for (std::size_t s = 0; s < out.catalogue.videos.size(); ++s) {
        const std::string subject = assetName + ": videos[" + std::to_string(s) + "]";
        out.subjectWhere.push_back(subject);
        out.signWhere.emplace_back();
        out.clipFile.emplace_back();
        for (std::size_t v = 0; v < out.catalogue.videos[s].videos.size(); ++v) {
            const auto& sign = out.catalogue.videos[s].videos[v];
            out.signWhere[s].push_back(subject + ".videos[" + std::to_string(v) + "]");
            fs::path clip = FindClip(assetsFolder, sign.resourcePath);
            if (clip.empty()) clip = FindClip(assetsFolder, sign.orginalPath);
            // When neither path leads to a file, the place where resourcePath points is stored, so
            // the entry still names a location.
            out.clipFile[s].push_back(
                (clip.empty() ? assetsFolder / sign.resourcePath : clip).lexically_normal());
        }
    }
    return out;
}
