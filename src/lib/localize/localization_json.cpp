/*
 * Converts the store to and from the JSON text of its asset. FromJson parses the text, checks the
 * format version, reads the languages and then the items, builds the store, and finally fills in
 * the optional fields. Reader's methods return false after writing the reason into the caller's
 * error string, and FromJson then returns null, so a half-read store never gets out. ToJson writes
 * the same fields back.
 */
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "lib/localize/localization.h"
#include "lib/localize/localize_log.h"

namespace VelkStandardExt::Localize {
namespace {

using nlohmann::json;

// Collects the first problem of a damaged asset as "Localization: <where> <what>".
struct Reader {
    std::string& error;

    bool Fail(const std::string& reason) {
        error = std::string(Localization::kAssetName) + ": " + reason;
        return false;
    }

    bool ReadCode(const json& value, const std::string& where, LanguageCode& out) {
        // The type is tested before the value is taken, here and in the other readers: a
        // mismatched get throws a type error, and FromJson catches only parse errors.
        if (!value.is_number_integer()) return Fail(where + " is not an integer language code");
        const auto code = LanguageCodeFromInt(value.get<std::int64_t>());
        if (!code) return Fail(where + " is " + value.dump() + ", not a language code");
        out = *code;
        return true;
    }

    bool ReadLanguages(const json& root, std::vector<LanguageCode>& out) {
        const auto found = root.find("languages");
        if (found == root.end()) {
            // Without a "languages" list the default five apply, and each item must then have five
            // strings.
            out = Localization::DefaultLanguages();
            return true;
        }
        if (!found->is_array()) return Fail("\"languages\" is not a list");
        out.resize(found->size());
        for (std::size_t i = 0; i < found->size(); ++i) {
            if (!ReadCode((*found)[i], "languages[" + std::to_string(i) + "]", out[i])) {
                return false;
            }
        }
        // AppendItem indexes Strings[1] as the Arabic text, so another language in that column
        // would break lookups from Arabic. The size test comes first because out[1] needs two
        // elements: [44] fails on size, [44, 95] on the code.
        if (out.size() < 2 || out[1] != LanguageCode::AR) {
            return Fail("\"languages\" must hold AR (5) in column 1, the Arabic column");
        }
        return true;
    }

    bool ReadItem(const json& value, std::size_t index, std::size_t columns,
                  LocalizationItem& out) {
        const std::string where = "Items[" + std::to_string(index) + "]";
        if (!value.is_object()) return Fail(where + " is not an object");
        const auto key = value.find("Key");
        if (key == value.end() || !key->is_string() || key->get<std::string>().empty()) {
            return Fail(where + " has no \"Key\" text");
        }
        out.Key = key->get<std::string>();
        const auto strings = value.find("Strings");
        if (strings == value.end() || !strings->is_array()) {
            return Fail(where + " (\"" + out.Key + "\") has no \"Strings\" list");
        }
        // The count must match exactly, since a text is tied to its language by position alone.
        if (strings->size() != columns) {
            return Fail(where + " (\"" + out.Key + "\") has " + std::to_string(strings->size()) +
                        " strings, expected one per language (" + std::to_string(columns) + ")");
        }
        for (const auto& text : *strings) {
            if (!text.is_string()) {
                return Fail(where + " (\"" + out.Key + "\") holds a string that is not text");
            }
            out.Strings.push_back(text.get<std::string>());
        }
        const auto description = value.find("Description");
        // A missing or null description is accepted and stays empty; another type fails the whole
        // asset.
        if (description != value.end() && !description->is_null()) {
            if (!description->is_string()) return Fail(where + " \"Description\" is not text");
            out.Description = description->get<std::string>();
        }
        return true;
    }

    bool ReadItems(const json& root, std::size_t columns, std::vector<LocalizationItem>& out) {
        const auto found = root.find("Items");
        // An asset without "Items" is a valid empty table.
        if (found == root.end()) return true;
        if (!found->is_array()) return Fail("\"Items\" is not a list");
        std::set<std::string> keys;
        out.resize(found->size());
        for (std::size_t i = 0; i < found->size(); ++i) {
            if (!ReadItem((*found)[i], i, columns, out[i])) return false;
            // A repeated key is logged but does not fail the load. Both entries stay in the list,
            // while the key index built later keeps the first.
            if (!keys.insert(out[i].Key).second) {
                LogError(std::string(Localization::kAssetName) + ": key \"" + out[i].Key +
                         "\" appears more than once; the first entry is used");
            }
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<Localization> Localization::FromJson(std::string_view text, std::string& error) {
    Reader reader{error};
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        reader.Fail(std::string("not valid JSON: ") + e.what());
        return nullptr;
    }
    if (!root.is_object()) {
        reader.Fail("the asset is not a JSON object");
        return nullptr;
    }
    // A missing VERSION is accepted. One that is present must be the integer 2; 2.0 is refused
    // because JSON stores it as a floating-point number.
    if (const auto version = root.find("VERSION");
        version != root.end() && (!version->is_number_integer() || *version != VERSION)) {
        reader.Fail("format version " + version->dump() + " is not " + std::to_string(VERSION));
        return nullptr;
    }
    std::vector<LanguageCode> languages;
    std::vector<LocalizationItem> items;
    // Languages must be read first, because their number is the column count that each item is
    // checked against. The || also stops at the first failure, so its reason is not overwritten.
    if (!reader.ReadLanguages(root, languages) ||
        !reader.ReadItems(root, languages.size(), items)) {
        return nullptr;
    }
    auto store = std::make_unique<Localization>(std::move(languages), std::move(items));
    // The fields from here on are optional, and an absent one keeps the member's initial value,
    // such as EN here and 0 for Version.
    if (const auto found = root.find("DefaultLanguage"); found != root.end()) {
        if (!reader.ReadCode(*found, "\"DefaultLanguage\"", store->DefaultLanguage_)) {
            return nullptr;
        }
    }
    if (const auto found = root.find("Version"); found != root.end()) {
        if (!found->is_number_integer()) {
            reader.Fail("\"Version\" is not an integer");
            return nullptr;
        }
        store->Version_ = found->get<int>();
    }
    if (const auto found = root.find("SheetGids"); found != root.end() && found->is_array()) {
        // The initial "0" is removed first, or it would precede the asset's own ids. Elements that
        // are not strings are skipped, so ["3", 7, "12"] gives "3" and "12"; a value that is not a
        // list leaves the "0" in place.
        store->SheetGids_.clear();
        for (const auto& gid : *found) {
            if (gid.is_string()) store->SheetGids_.push_back(gid.get<std::string>());
        }
    }
    if (const auto found = root.find("SheetKey"); found != root.end() && found->is_string()) {
        store->SheetKey_ = found->get<std::string>();
    }
    return store;
}

std::string Localization::ToJson() const {
    // The ordered type writes keys in the order they are added here, which keeps the layout of the
    // text stable. "VERSION" is the format number and "Version" the table's own; the two differ
    // only in case.
    nlohmann::ordered_json root;
    root["VERSION"] = VERSION;
    auto& languages = root["languages"] = nlohmann::ordered_json::array();
    for (const auto code : languages_) languages.push_back(static_cast<std::int32_t>(code));
    root["Version"] = Version_;
    root["DefaultLanguage"] = static_cast<std::int32_t>(DefaultLanguage_);
    auto& items = root["Items"] = nlohmann::ordered_json::array();
    for (const auto& item : Items_) {
        items.push_back(
            {{"Key", item.Key}, {"Strings", item.Strings}, {"Description", item.Description}});
    }
    root["SheetGids"] = SheetGids_;
    root["SheetKey"] = SheetKey_;
    // Indents with one tab per level and leaves Arabic as readable UTF-8 instead of escapes.
    // Invalid UTF-8 in a text is written as the replacement character, where the default handler
    // would throw.
    return root.dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace VelkStandardExt::Localize
