// The font families of the interface, one font per language of the localization store
// (position k is the font of languages()[k]). A text changes to the font of its family for
// the new language; a text whose font is in no family keeps it.
//
// The asset "FontLocalizer" holds the families:
//   {"fonts": [{"name": "Sans", "fonts": ["path for EN", "path for AR", ...]}, ...]}
// A font path is what a text's font field holds (a file or a resource path); an empty
// path means no font for that language.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/localize/language_code.h"

namespace VelkStandardExt::Localize {

class UITextLocalizer;

class FontLocalizer {
  public:
    static constexpr std::string_view kAssetName = "FontLocalizer";

    struct FontClassify {
        std::string name;
        std::vector<std::string> fonts = std::vector<std::string>(4);
        // The font at a position; nothing outside the list or for an empty entry.
        std::optional<std::string> GetFont(int index) const;
    };

    std::vector<FontClassify> fonts;

    // Loaded on first use; a missing or damaged asset is logged and no family stands in.
    static const FontLocalizer& Instance();
    static void SetInstanceForTests(std::optional<FontLocalizer> families);
    static std::optional<FontLocalizer> FromJson(std::string_view text, std::string& error);

    // The font the text should have in `language`, coming from `oldLanguage` (-1: none yet,
    // taken as English). A family's font that does not load gives way, with a log line, to
    // the family's English font, so that a label is never blank.
    static std::string GetLocalizedFont(LanguageCode language, UITextLocalizer& textLocalizer,
                                        int oldLanguage);
    static std::string GetLocalizedFont(LanguageCode language, UITextLocalizer& textLocalizer);
    // The same for a present font path.
    std::string LocalizedFont(LanguageCode language, const std::string& presentFont,
                              int oldLanguage) const;
};

}  // namespace VelkStandardExt::Localize
