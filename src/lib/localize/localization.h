// The localization store: one table of texts by key, one column per language, loaded from
// the "Localization" asset. Keys are English phrases; catalogue texts are Arabic and are
// translated the other way through GetKeyFromArabic.
//
// Sections: the table and its asset form (localization.cpp, localization_json.cpp), lookups
// and their key tests (localization_lookup.cpp), the current language
// (localization_language.cpp), the loaded store (localization_instance.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lib/localize/language_code.h"
#include "lib/localize/language_settings.h"
#include "lib/localize/localization_item.h"
#include "platform/event.h"
#include "platform/result.h"

namespace platform {
class SceneObject;
}

namespace VelkStandardExt::Localize {

namespace detail {
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};
using TextIndex = std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>>;
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;
}  // namespace detail

class Localization {
  public:
    static constexpr int VERSION = 2;
    static constexpr std::string_view kAssetName = "Localization";
    static constexpr std::string_view kLanguagePreference = "CurrentLanguage";
    static const std::vector<LanguageCode>& DefaultLanguages();

    // An empty table in the default languages.
    Localization();
    Localization(std::vector<LanguageCode> languages, std::vector<LocalizationItem> items);

    // The store loaded from the asset on first use, kept for the run; it grows as missing
    // keys are asked for. When the asset is missing or damaged the error is logged and an
    // empty store stands in, so a caller never fails; start-up calls LoadOrError first and
    // stops on its failure, which names the asset and the reason.
    static Localization& Instance();
    static platform::Status LoadOrError();
    static const std::vector<LanguageCode>& Languages();
    // Replaces the loaded store (null: the next Instance() loads the asset again). Tests.
    static void SetInstanceForTests(std::unique_ptr<Localization> store);

    // The store from the text of its asset; nothing, with the asset name and the reason in
    // error, when the text is not a sound table.
    static std::unique_ptr<Localization> FromJson(std::string_view text, std::string& error);
    std::string ToJson() const;

    const std::vector<LanguageCode>& languages() const { return languages_; }
    const std::vector<LocalizationItem>& Items() const { return Items_; }
    int Version() const { return Version_; }
    LanguageCode DefaultLanguage() const { return DefaultLanguage_; }
    const std::vector<std::string>& SheetGids() const { return SheetGids_; }
    const std::string& SheetKey() const { return SheetKey_; }

    // Position of a language in languages(); -1 when it is not there.
    int LanguageIndex(LanguageCode language) const;

    // Lookup in this store. A missing key is added with the key as its text unless
    // addIfNotExists is false, in which case the text says that the entry is missing.
    std::string GetStringImp(std::string_view key, std::string_view description,
                             LanguageCode language, bool addIfNotExists);
    // Lookups in Instance(): in the given or the current language, adding missing keys
    // unless told not to; with an interface element, its path is the description.
    static std::string GetString(std::string_view key, std::string_view description,
                                 LanguageCode language, bool addIfNotExists);
    static std::string GetString(std::string_view key, std::string_view description,
                                 LanguageCode language);
    static std::string GetString(std::string_view key, std::string_view description);
    static std::string GetString(std::string_view key, const platform::SceneObject& element);

    // The key of the first entry whose Arabic column equals the text exactly.
    std::optional<std::string> GetKeyFromArabic(std::string_view arabicText) const;

    static bool StrHaveNoContext(std::string_view str);
    static bool StrIsNumOrTimeOrDistance(std::string_view str);
    static bool StrIsCapsName(std::string_view str);

    // The current language. Reading it the first time takes the stored preference, or the
    // system language; setting it stores the preference and tells the listeners, first
    // before and then after the change. The loaded store reads the preference store and the
    // device; a store made in code reads nothing until it is given settings.
    void SetLanguageSettings(std::shared_ptr<LanguageSettings> settings);
    LanguageCode CurrentLanguage();
    void SetCurrentLanguage(LanguageCode value);
    int CurrentLanguageIndex();
    void SetCurrentLanguageIndex(int index);

    // Raised with the new language while CurrentLanguage() still gives the old one.
    platform::Event<LanguageCode> OnPreLanguageChanged;
    platform::Event<> OnLanguageChanged;

  private:
    void AppendItem(LocalizationItem item);
    // The interface reads the way the loaded store's language does.
    static bool IsInstance(const Localization* store);
    void PublishDirection();

    std::vector<LanguageCode> languages_;
    int Version_ = 0;
    LanguageCode DefaultLanguage_ = LanguageCode::EN;
    std::vector<LocalizationItem> Items_;
    std::vector<std::string> SheetGids_{"0"};
    std::string SheetKey_;

    LanguageCode currentLanguage_ = LanguageCode::EN;
    bool LngInited_ = false;
    std::shared_ptr<LanguageSettings> settings_;

    detail::TextIndex itemDic_;    // key -> first entry with it
    detail::TextIndex arabicDic_;  // Arabic text -> first entry with it
    detail::TextSet itemsNotLocalizable_;
};

}  // namespace VelkStandardExt::Localize
