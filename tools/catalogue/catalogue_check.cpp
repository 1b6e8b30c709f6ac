/*
 * Checks an authored catalogue of sign clips and adds every problem to the caller's list, with the
 * place it was found, rather than stopping at the first. CheckCatalogue walks the subjects and
 * their signs, looking at sign counts, repeated resource paths, clip files and, when a table is
 * given, translations. ClipProblem and TranslationCheck answer with an empty string when nothing
 * is wrong. The subjectWhere, signWhere and clipFile lists are read with the same indices as the
 * subjects and their videos, so their sizes must match.
 */
#include "catalogue_check.h"

#include <map>
#include <optional>
#include <string>

#include "lib/localize/language_code.h"
#include "platform/video_decoder.h"

namespace fs = std::filesystem;
using VelkStandardExt::Localize::LocalizationTable;

namespace {

// Opening reads the headers only; decoding one frame shows the stream itself is sound.
std::string ClipProblem(const fs::path& clip) {
    std::error_code ec;
    // With an error code, a path that cannot be examined gives a problem line instead of an
    // exception. A directory is reported in the same way.
    if (!fs::is_regular_file(clip, ec)) return "clip " + clip.string() + " does not exist";
    auto decoder = platform::VideoDecoder::Open(clip.string());
    // The decoder's reason starts with the file when it names it.
    if (!decoder) {
        const std::string& error = decoder.error();
        return error.starts_with(clip.string())
                   ? "clip does not decode: " + error
                   : "clip " + clip.string() + " does not decode: " + error;
    }
    // No frame and no error text means that the stream ended before its first frame.
    if (!(*decoder)->DecodeNext()) {
        const std::string reason =
            (*decoder)->LastError().empty() ? "it holds no frame" : (*decoder)->LastError();
        return "clip " + clip.string() + " does not decode: " + reason;
    }
    return {};
}

// Finds rows by their Arabic text, which is entry 1 of Strings. Only a reference to the table is
// kept, so the table must outlive the check.
class TranslationCheck {
  public:
    explicit TranslationCheck(const LocalizationTable& table) : table_(table) {
        for (std::size_t i = 0; i < table.items.size(); ++i) {
            const auto& strings = table.items[i].Strings;
            // Rows too short to hold an Arabic text are left out. If two rows share one, emplace
            // keeps the first.
            if (strings.size() > 1) byArabic_.emplace(strings[1], i);
        }
    }

    // Empty when the name has a row whose Arabic text it is, with a text in every language.
    std::string Problem(const std::string& what, const std::string& name) const {
        const auto found = byArabic_.find(name);
        if (found == byArabic_.end()) {
            return what + " \"" + name + "\" has no row in the localization table";
        }
        const auto& item = table_.items[found->second];
        for (std::size_t i = 0; i < table_.languages.size(); ++i) {
            // A row with fewer texts than there are languages counts as missing the rest: two
            // texts for three languages reports the third. Only the first gap is named.
            if (i >= item.Strings.size() || item.Strings[i].empty()) {
                return what + " \"" + name + "\" has no " +
                       std::string(
                           VelkStandardExt::Localize::LanguageCodeName(table_.languages[i])) +
                       " text (key \"" + item.Key + "\")";
            }
        }
        return {};
    }

  private:
    const LocalizationTable& table_;
    std::map<std::string, std::size_t> byArabic_;
};

}  // namespace

void CheckCatalogue(const AuthoredCatalogue& authored, const LocalizationTable* table,
                    std::vector<CatalogueProblem>& problems) {
    // Stays empty without a table, which skips the translation checks and leaves the others
    // running.
    std::optional<TranslationCheck> translations;
    if (table) translations.emplace(*table);
    std::map<std::string, std::string> firstUse;  // resourcePath -> where
    const auto& subjects = authored.catalogue.videos;
    // The list may arrive with problems from earlier steps; an empty catalogue is reported only
    // when there are none.
    if (subjects.empty() && problems.empty())
        problems.push_back({"the catalogue", "has no categories"});
    for (std::size_t s = 0; s < subjects.size(); ++s) {
        const auto& subject = subjects[s];
        const std::string& where = authored.subjectWhere[s];
        if (subject.videos.size() < kMinimumSignsPerSubject) {
            problems.push_back({where, "category \"" + subject.englishCategory + "\" has " +
                                           std::to_string(subject.videos.size()) +
                                           (subject.videos.size() == 1 ? " sign" : " signs") +
                                           "; an exam question needs at least " +
                                           std::to_string(kMinimumSignsPerSubject)});
        }
        if (translations) {
            if (auto p = translations->Problem("category name", subject.category); !p.empty()) {
                problems.push_back({where, p});
            }
        }
        for (std::size_t v = 0; v < subject.videos.size(); ++v) {
            const auto& sign = subject.videos[v];
            const std::string& signWhere = authored.signWhere[s][v];
            // The map spans all subjects, so a repeat in another category is found too. A failed
            // emplace returns the existing entry, so a third use also names the first.
            if (auto [at, added] = firstUse.emplace(sign.resourcePath, signWhere); !added) {
                problems.push_back({signWhere, "resourcePath \"" + sign.resourcePath +
                                                   "\" is already used on " + at->second});
            }
            // The clip is checked even when its resource path is a repeat, since the file is
            // listed separately for each sign.
            if (auto p = ClipProblem(authored.clipFile[s][v]); !p.empty()) {
                problems.push_back({signWhere, p});
            }
            if (translations) {
                if (auto p = translations->Problem("sign name", sign.text); !p.empty()) {
                    problems.push_back({signWhere, p});
                }
            }
        }
    }
}
