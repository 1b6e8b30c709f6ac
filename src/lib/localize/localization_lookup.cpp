/*
 * Turns a key into the text of one language. The static GetString forms choose the language and
 * description and pass them to GetStringImp on the shared instance, which looks the key up and
 * decides what happens when it is missing. Keys that look like numbers, times, distances or
 * capitalised names are returned as they are and remembered in itemsNotLocalizable_; other missing
 * keys may be appended to the table, so a lookup can change the store.
 */
#include <charconv>
#include <string>

#include "lib/localize/localization.h"
#include "lib/localize/localize_log.h"
#include "lib/localize/text_case.h"
#include "platform/scene_object.h"

namespace VelkStandardExt::Localize {
namespace {

// The search resumes at the cut, so a match formed across it to the left stays: removing "KM" from
// "KKMM" leaves "KM". The part must not be empty, or the loop would not end.
void RemoveAll(std::string& text, std::string_view part) {
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
    }
}

// A floating-point number as the invariant number format reads one: optional sign,
// digits with an optional decimal point and exponent, surrounding white space allowed.
bool ParsesAsNumber(std::string_view text) {
    text = TrimWhiteSpace(text);
    // std::from_chars takes a leading minus but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Requiring a digit keeps out "inf" and "nan", which std::from_chars would accept.
    if (text.empty() || text.find_first_of("0123456789") == std::string_view::npos) return false;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool Localization::StrHaveNoContext(std::string_view str) {
    std::string text(str);
    for (const std::string_view mark : {"\"", "'", ",", ".", "_", "-", "+"}) RemoveAll(text, mark);
    return TrimWhiteSpace(text).empty();
}

bool Localization::StrIsNumOrTimeOrDistance(std::string_view str) {
    std::string text = ToUpperText(str);
    // Longer units come before the shorter ones they contain: taking "MIN" out of "45 MINS" first
    // would leave an "S". "10:30 PM" is reduced to "1030" and so counts as a number.
    for (const std::string_view unit : {"KM", "CM", "MINS", "MIN", "PM", "METERS", "METER", "AM",
                                        "M", "H", ":", "\\", "/", "-", " "}) {
        RemoveAll(text, unit);
    }
    return ParsesAsNumber(text);
}

bool Localization::StrIsCapsName(std::string_view str) {
    if (ToUpperText(str) == str) return true;
    int upper = 0;
    int lower = 0;
    for (const char c : str) {
        if (c >= 'A' && c <= 'Z') ++upper;
        if (c >= 'a' && c <= 'z') ++lower;
    }
    // Lower case may be at most half as frequent as upper case: "IDs" has 2 and 1 and passes, "USA
    // Today" has 4 and 4 and does not. Text without A-Z or a-z passes with 0 and 0.
    return 2 * lower <= upper;
}

std::string Localization::GetStringImp(std::string_view key, std::string_view description,
                                       LanguageCode language, bool addIfNotExists) {
    if (TrimWhiteSpace(key).empty()) {
        LogInfo("key is empty");
        return {};
    }
    if (StrHaveNoContext(key)) {
        LogInfo(std::string(key) + " : key have no context");
        return {};
    }
    const int column = LanguageIndex(language);
    // This comes before the table is searched, so asking for a language the store lacks never adds
    // a key.
    if (column < 0) return {};

    if (const auto found = itemDic_.find(key); found != itemDic_.end()) {
        const auto& strings = Items_[found->second].Strings;
        const auto at = static_cast<std::size_t>(column);
        return at < strings.size() ? strings[at] : std::string();
    }
    if (!addIfNotExists) return std::string(key) + " - licalization item is missing.";
    // A key classified once is answered from this set, without running the two text tests again.
    if (itemsNotLocalizable_.contains(key)) return std::string(key);
    if (StrIsNumOrTimeOrDistance(key) || StrIsCapsName(key)) {
        itemsNotLocalizable_.emplace(key);
        return std::string(key);
    }
    // The key stands in for the text in each language, the Arabic column included, so the next
    // lookup finds it whichever language is asked for.
    AppendItem(LocalizationItem{std::string(key),
                                std::vector<std::string>(languages_.size(), std::string(key)),
                                std::string(description)});
    return std::string(key);
}

std::string Localization::GetString(std::string_view key, std::string_view description,
                                    LanguageCode language, bool addIfNotExists) {
    return Instance().GetStringImp(key, description, language, addIfNotExists);
}

std::string Localization::GetString(std::string_view key, std::string_view description,
                                    LanguageCode language) {
    return Instance().GetStringImp(key, description, language, true);
}

std::string Localization::GetString(std::string_view key, std::string_view description) {
    Localization& store = Instance();
    return store.GetStringImp(key, description, store.CurrentLanguage(), true);
}

// The element's path becomes the description if the key has to be added, which tells a translator
// where the text is shown.
std::string Localization::GetString(std::string_view key, const platform::SceneObject& element) {
    return GetString(key, element.Path());
}

}  // namespace VelkStandardExt::Localize
