/*
 * Converts the sign catalogue from and to JSON. Reading walks the root, its subjects and their
 * signs with a small reader that fills the structures in place and stops at the first problem,
 * recording where it was. Text and list fields may be missing unless marked as required, while a
 * value of the wrong type is an error. Writing puts out the same fields in a fixed order, so the
 * output can be read back.
 */
#include <string>

#include "signs/videos_locations.h"

namespace {

using nlohmann::json;
using platform::Failure;

// Reads the JSON form; the first problem stops it with "<where>: <what>".
struct Reader {
    // Empty means no problem so far; List has no other way to report a failure.
    std::string error;

    // Returns false so that callers can record a problem and give up in one return statement.
    bool Fail(const std::string& where, const std::string& what) {
        error = where + ": " + what;
        return false;
    }

    // A missing text field is empty (authoring fields may be left out); a present one must
    // be text. Required fields must be present and non-empty.
    bool Text(const json& object, const char* name, const std::string& where, std::string& out,
              bool required = false) {
        const auto found = object.find(name);
        // A JSON null counts as missing. For an optional field that is a success, and out keeps
        // the value it had.
        if (found == object.end() || found->is_null()) {
            return !required || Fail(where, std::string("has no \"") + name + "\"");
        }
        if (!found->is_string()) return Fail(where, std::string("\"") + name + "\" is not text");
        out = found->get<std::string>();
        if (required && out.empty()) return Fail(where, std::string("\"") + name + "\" is empty");
        return true;
    }

    // Null comes back both for a missing list and for one of the wrong type; the caller has to
    // look at error to tell them apart.
    const json* List(const json& object, const char* name, const std::string& where) {
        const auto found = object.find(name);
        if (found == object.end() || found->is_null()) return nullptr;
        if (!found->is_array()) Fail(where, std::string("\"") + name + "\" is not a list");
        return found->is_array() ? &*found : nullptr;
    }

    bool Sign(const json& value, const std::string& where, VideoContact& out) {
        if (!value.is_object()) return Fail(where, "is not an object");
        // The && chain stops at the first failure, so a later field cannot overwrite its message.
        return Text(value, "arabictext", where, out.arabictext) &&
               Text(value, "text", where, out.text, true) &&
               Text(value, "resourcePath", where, out.resourcePath, true) &&
               Text(value, "orginalPath", where, out.orginalPath);
    }

    bool Subject(const json& value, const std::string& where, VideosSubject& out) {
        if (!value.is_object()) return Fail(where, "is not an object");
        if (!Text(value, "arabicCategory", where, out.arabicCategory) ||
            !Text(value, "category", where, out.category, true) ||
            !Text(value, "englishCategory", where, out.englishCategory, true) ||
            !Text(value, "text", where, out.text) ||
            !Text(value, "arabictext", where, out.arabictext) ||
            !Text(value, "orginalPath", where, out.orginalPath)) {
            return false;
        }
        const json* signs = List(value, "videos", where);
        // This must come before the null test, or a "videos" value of the wrong type would pass as
        // a subject without signs.
        if (!error.empty()) return false;
        if (!signs) return true;
        out.videos.resize(signs->size());
        for (std::size_t i = 0; i < signs->size(); ++i) {
            // The place grows with the nesting: the third sign of the first subject is reported as
            // "videos[0].videos[2]".
            if (!Sign((*signs)[i], where + ".videos[" + std::to_string(i) + "]", out.videos[i])) {
                return false;
            }
        }
        return true;
    }

    // Shared by the three top-level lists. The list is sized first, then read fills each row in
    // place, given the JSON element, its place and the row; a false result ends the reading.
    template <class Row, class ReadRow>
    bool Rows(const json& root, const char* name, std::vector<Row>& out, ReadRow read) {
        const json* rows = List(root, name, "the catalogue");
        if (!error.empty()) return false;
        if (!rows) return true;
        out.resize(rows->size());
        for (std::size_t i = 0; i < rows->size(); ++i) {
            const std::string where = std::string(name) + "[" + std::to_string(i) + "]";
            if (!(*rows)[i].is_object()) return Fail(where, "is not an object");
            if (!read((*rows)[i], where, out[i])) return false;
        }
        return true;
    }
};

}  // namespace

platform::Result<VideosLocations> VideosLocations::FromJson(const json& root) {
    if (!root.is_object()) return Failure{"the catalogue is not a JSON object"};
    Reader reader;
    VideosLocations catalogue;
    // The lambdas capture the one reader by reference, so a problem in a nested row lands in the
    // same error that is returned below.
    const bool ok =
        reader.Text(root, "namesTableText", "the catalogue", catalogue.namesTableText) &&
        reader.Text(root, "signVideosLocations", "the catalogue", catalogue.signVideosLocations) &&
        reader.Rows(root, "videos", catalogue.videos,
                    [&](const json& v, const std::string& w, VideosSubject& s) {
                        return reader.Subject(v, w, s);
                    }) &&
        reader.Rows(root, "videosTable", catalogue.videosTable,
                    [&](const json& v, const std::string& w, VideoFileName& row) {
                        return reader.Text(v, "resourcePath", w, row.resourcePath) &&
                               reader.Text(v, "orginalPath", w, row.orginalPath);
                    }) &&
        reader.Rows(root, "filesHashTable", catalogue.filesHashTable,
                    [&](const json& v, const std::string& w, FileHashArabized& row) {
                        return reader.Text(v, "guid", w, row.guid) &&
                               reader.Text(v, "title", w, row.title);
                    });
    if (!ok) return Failure{reader.error};
    // Also catches a catalogue whose "videos" is missing or null, which Rows accepts as an empty
    // list.
    if (catalogue.videos.empty()) return Failure{"the catalogue has no subjects"};
    return catalogue;
}

// Uses ordered_json because the plain json type sorts its keys, and the fields should keep the
// order they are added in.
nlohmann::ordered_json VideosLocations::ToJson() const {
    using nlohmann::ordered_json;
    ordered_json root;
    root["namesTableText"] = namesTableText;
    root["signVideosLocations"] = signVideosLocations;
    // An ordered_json object keeps its members in a vector, so adding a key to root can move the
    // values already there. Finish with this reference before adding the next key; the same goes
    // for the two tables below.
    auto& subjects = root["videos"] = ordered_json::array();
    for (const auto& subject : videos) {
        ordered_json signs = ordered_json::array();
        for (const auto& sign : subject.videos) {
            // A braced list made up only of key and value pairs becomes a JSON object, not an
            // array.
            signs.push_back({{"arabictext", sign.arabictext},
                             {"text", sign.text},
                             {"resourcePath", sign.resourcePath},
                             {"orginalPath", sign.orginalPath}});
        }
        subjects.push_back({{"arabicCategory", subject.arabicCategory},
                            {"category", subject.category},
                            {"englishCategory", subject.englishCategory},
                            {"text", subject.text},
                            {"arabictext", subject.arabictext},
                            {"orginalPath", subject.orginalPath},
                            {"videos", std::move(signs)}});
    }
    auto& table = root["videosTable"] = ordered_json::array();
    for (const auto& row : videosTable) {
        table.push_back({{"resourcePath", row.resourcePath}, {"orginalPath", row.orginalPath}});
    }
    auto& hashes = root["filesHashTable"] = ordered_json::array();
    for (const auto& row : filesHashTable)
        hashes.push_back({{"guid", row.guid}, {"title", row.title}});
    return root;
}
