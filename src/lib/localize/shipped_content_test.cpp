// The shipped table against everything that looks texts up in it: the interface keys,
// the static answer texts and every Arabic name of the sign catalogue.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "lib/arabic/text_helpers.h"
#include "lib/localize/font_localizer.h"
#include "lib/localize/localization.h"
#include "lib/localize/localization_table.h"
#include "platform/font.h"
#include "platform/interface_assets.h"

namespace VelkStandardExt::Localize {
namespace {

// Binary mode hands over the bytes as stored, so a carriage return can still be there for Lines to
// strip. A file that cannot be opened gives an empty string, not an error; the tests notice it
// later, through their minimum counts or because JSON parsing throws.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits on line feeds and drops one trailing carriage return, so files with either line ending
// give the same lines. A final line feed adds no extra entry, but a blank line in the middle or at
// the end is kept as an empty string: "a\r\n\r\nb\n" gives "a", "" and "b". Callers that count
// lines therefore count blank ones too.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Parses the table from the source tree anew for each test, since the test framework builds a
// fresh fixture every time. Whatever a lookup does to the store in one test cannot reach another.
class ShippedContent : public testing::Test {
  protected:
    void SetUp() override {
        const auto table =
            ParseLocalizationTable(ReadText(MIRELUNE_SOURCE_DIR "/assets-src/localization.tsv"));
        // Parse problems are reported with ADD_FAILURE, which does not stop the test. One run
        // lists every bad line, and the store is still built from the items that were parsed.
        for (const auto& problem : table.problems) {
            ADD_FAILURE() << "line " << problem.line << ": " << problem.message;
        }
        store_ = std::make_unique<Localization>(table.languages, table.items);
    }

    std::unique_ptr<Localization> store_;
};

// Keys whose English wording is fixed, as the application's own texts.
const char* const kFixedWordings[] = {
    "Please select an option",
    "Downloading data ...",
    "No Update available",
    "Please check internet",
    "No reports available",
    "No questions available",
    "Total score",
    "Test",
    "Question",
    "Number of answers",
    "Percentage",
    "Grade",
    "Excellent",
    "Very Good",
    "Good",
    "Acceptable",
    "Weak",
    "Fail",
    "{0} {1}/{2}",
    "Username/Password empty",
    "Server address cannot be empty",
    "Server address updated",
    "Please specify server url under admin panel",
    "Please wait",
    "Please wait...",
    "Must be an admin",
    "Numbers",
    "Colors",
    "Alphabet",
    "Countries",
    "Social Relations",
    "Directions",
    "Social Words",
    "English",
    "Arabic",
    "Urdu",
    "Hindi",
    "Filipino",
    "Mirelune",
    "AM",
    "PM",
};

TEST_F(ShippedContent, TableIsInTheStoreLanguages) {
    EXPECT_EQ(store_->languages(), Localization::DefaultLanguages());
    // A lower bound only, so that texts can be added without touching the test while a nearly
    // empty table still fails.
    EXPECT_GT(store_->Items().size(), 100u);
}

TEST_F(ShippedContent, EveryInterfaceKeyHasAnEntry) {
    const char* keys[] = {
        "Please select an option",
        "Downloading data ...",
        "No Update available",
        "Please check internet",
        "No reports available",
        "No questions available",
        "Total score",
        "Test",
        "Question",
        "Number of answers",
        "Percentage",
        "Grade",
        "Excellent",
        "Very Good",
        "Good",
        "Acceptable",
        "Weak",
        "Fail",
        "{0} {1}/{2}",
        "Username/Password empty",
        "Server address cannot be empty",
        "Server address updated",
        "Please specify server url under admin panel",
        "Please wait",
        "Please wait...",
        "Must be an admin",
    };
    // The item count is taken before the lookups and compared after them, so a lookup that adds an
    // entry for a key it does not find fails the test as well.
    const std::size_t before = store_->Items().size();
    for (const char* key : keys) {
        // A missing entry shows up as the key followed by this message. The comparison can catch
        // it only while the message, spelling included, is exactly the one the store produces;
        // with any other wording the check would pass for a missing key.
        EXPECT_NE(store_->GetStringImp(key, "", LanguageCode::AR, false),
                  std::string(key) + " - licalization item is missing.")
            << key;
    }
    EXPECT_EQ(store_->Items().size(), before);
}

// The English column says exactly the key, letter for letter.
TEST_F(ShippedContent, TheEnglishColumnKeepsTheFixedWordings) {
    // The lookup returns a std::string, so this compares characters and not pointers. A change of
    // case or a stray space in the English column is enough to fail.
    for (const char* key : kFixedWordings)
        EXPECT_EQ(store_->GetStringImp(key, "", LanguageCode::EN, false), key) << key;
}

// The Arabic column holds the wordings the application shows in Arabic letter for letter
// (the message texts and the test kinds), and every fixed wording has an Arabic text of its
// own: in Arabic letters, not the English one left in place.
TEST_F(ShippedContent, TheArabicColumnKeepsTheFixedWordings) {
    // The Arabic is written as code point escapes, which keeps the source independent of how an
    // editor orders right-to-left text. Neighbouring literals are joined by the compiler, so the
    // spaces at the ends of the pieces are part of the expected text.
    const std::pair<const char*, const char*> wordings[] = {
        {"Please wait",
         "\u0623\u0631\u062c\u0648 \u0627\u0644\u0625\u0646\u062a\u0638\u0627\u0631"},
        {"Wrong credentials",
         "\u0645\u0639\u0637\u064a\u0627\u062a \u062e\u0627\u0637\u0626\u0629"},
        {"Please enter all the information",
         "\u064a\u0631\u062c\u0649 \u0625\u062f\u062e\u0627\u0644 \u062c\u0645\u064a\u0639 "
         "\u0627\u0644\u0645\u0639\u0644\u0648\u0645\u0627\u062a"},
        {"Password must not be empty",
         "\u064a\u062c\u0628 \u0623\u0646 \u0643\u0644\u0645\u0629 \u0627\u0644\u0633\u0631 "
         "\u0644\u0627 \u062a\u0643\u0648\u0646 \u0641\u0627\u0631\u063a\u0629"},
        {"Passwords do not match",
         "\u0643\u0644\u0645\u0629 \u0627\u0644\u0633\u0631 \u063a\u064a\u0631 "
         "\u0645\u062a\u0637\u0627\u0628\u0642\u0629"},
        {"Pre-training test",
         "\u0627\u062e\u062a\u0628\u0627\u0631 \u0645\u0627 \u0642\u0628\u0644 "
         "\u0627\u0644\u062a\u062f\u0631\u064a\u0628"},
        {"Post-training test",
         "\u0627\u062e\u062a\u0628\u0627\u0631 \u0645\u0627 \u0628\u0639\u062f "
         "\u0627\u0644\u062a\u062f\u0631\u064a\u0628"},
    };
    for (auto [key, arabic] : wordings)
        EXPECT_EQ(store_->GetStringImp(key, "", LanguageCode::AR, false), arabic) << key;
    for (const char* key : kFixedWordings) {
        const std::string arabic = store_->GetStringImp(key, "", LanguageCode::AR, false);
        // Wrapping the key in a string_view makes this a comparison of contents; two plain
        // character pointers would be compared by address.
        if (std::string_view(key) == "{0} {1}/{2}") {
            EXPECT_EQ(arabic, key);  // a format, the same in every language
            continue;
        }
        // Two checks, because either alone leaves a gap: the first rejects a copy of the English
        // key, the second a different text that does not count as Arabic.
        EXPECT_NE(arabic, key);
        EXPECT_TRUE(VelkStandardExt::UTILES::IsArabic(arabic)) << key << ": " << arabic;
    }
}

TEST_F(ShippedContent, ArabicTextsOfTheApplicationTranslateBack) {
    std::vector<std::string> texts = Lines(ReadText(MIRELUNE_ASSETS_DIR "/StaticAnswers.txt"));
    // A fatal check, because texts[2] is read at the end and must still be a line of the file. An
    // extra blank line in the file counts as a sixth text and fails here.
    ASSERT_EQ(texts.size(), 5u);
    // The same seven wordings that the Arabic column test looks up by key, here searched for in
    // the opposite direction. They are appended after the file's lines, so the indexes of those
    // lines do not move.
    for (const char* text :
         {"اختبار ما قبل التدريب", "اختبار ما بعد التدريب", "أرجو الإنتظار", "معطيات خاطئة",
          "يرجى إدخال جميع المعلومات", "يجب أن كلمة السر لا تكون فارغة", "كلمة السر غير متطابقة"}) {
        texts.emplace_back(text);
    }
    for (const auto& text : texts) {
        // Goes from Arabic to key and back to Arabic. The result is compared with the text and not
        // with an expected key, so the check still holds if two keys share one Arabic wording and
        // either of them is found.
        const auto key = store_->GetKeyFromArabic(text);
        ASSERT_TRUE(key) << text;
        EXPECT_EQ(store_->GetStringImp(*key, "", LanguageCode::AR, false), text);
    }
    // The third line of the answer file must lead to the English question with its {0} placeholder
    // still unfilled. The key can be dereferenced directly because the loop above has already
    // asserted that one exists for every text.
    EXPECT_EQ(store_->GetStringImp(*store_->GetKeyFromArabic(texts[2]), "", LanguageCode::EN, true),
              "Does this sign mean \"{0}\"?");
}

TEST_F(ShippedContent, EveryCatalogueNameTranslatesInEveryLanguage) {
    const auto rows = Lines(ReadText(MIRELUNE_SOURCE_DIR "/assets-src/catalogue.csv"));
    // Row 0 is the header and is skipped below; at least one data row must follow, or the loop
    // would check nothing.
    ASSERT_GT(rows.size(), 1u);
    std::map<std::string, int> signsPerCategory;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        std::vector<std::string> cells;
        std::istringstream row(rows[i]);
        // A plain split on commas with no support for quotes. A name containing a comma gives five
        // cells, an empty last cell is not produced at all, and a blank line gives none, so each
        // of these fails the count of four below.
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        // Fatal, because cells[0] to cells[3] are read without further checks. The reported row is
        // i + 1, the line number in the file counted from one with the header included.
        ASSERT_EQ(cells.size(), 4u) << "row " << i + 1;
        ++signsPerCategory[cells[0]];
        // Both the second and the third column hold Arabic text that must be found in the table,
        // and the key found must have a non-empty string in each store language.
        for (const auto& arabic : {cells[1], cells[2]}) {
            const auto key = store_->GetKeyFromArabic(arabic);
            ASSERT_TRUE(key) << "row " << i + 1 << ": " << arabic;
            for (const auto language : store_->languages()) {
                EXPECT_FALSE(store_->GetStringImp(*key, "", language, false).empty()) << *key;
            }
        }
        // Opening the clip is the test that it exists; nothing is read from it.
        std::ifstream clip(MIRELUNE_ASSETS_DIR "/clips/" + cells[3]);
        EXPECT_TRUE(clip.good()) << "row " << i + 1 << ": no clip " << cells[3];
    }
    // The exact number also catches a misspelt category, which would be counted as a tenth one.
    EXPECT_EQ(signsPerCategory.size(), 9u);
    for (const auto& [category, count] : signsPerCategory) EXPECT_GE(count, 6) << category;
}

// The text of every label of the Main Scene that carries a text localizer.
void CollectLabelKeys(const nlohmann::json& object, const std::string& path,
                      std::vector<std::pair<std::string, std::string>>& keys) {
    // Builds a path such as "/Canvas/Menu/Title" from the names on the way down, used only to
    // point at the label in a failure message.
    const std::string here = path + "/" + object.value("name", std::string());
    const nlohmann::json components = object.value("components", nlohmann::json::array());
    bool localized = false;
    std::string text;
    // The localizer and the text may come in either order in the component list, so both are
    // gathered first and judged after the loop.
    for (const auto& component : components) {
        const std::string type = component.value("type", std::string());
        if (type == "UITextLocalizer") localized = true;
        if (type == "UniversalText" || type == "Text")
            text = component.value("text", std::string());
    }
    // A localized label with an empty text has no key to look up and is left out.
    if (localized && !text.empty()) keys.emplace_back(here, text);
    for (const auto& child : object.value("children", nlohmann::json::array()))
        CollectLabelKeys(child, here, keys);
}

TEST_F(ShippedContent, EveryLabelOfTheMainSceneIsTranslated) {
    // Malformed or empty JSON makes parse throw, and a missing "objects" member makes at() throw;
    // the test framework reports either as a failure of this test.
    const auto scene =
        nlohmann::json::parse(ReadText(MIRELUNE_ASSETS_DIR "/scenes/Main Scene.json"));
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& object : scene.at("objects")) CollectLabelKeys(object, "", keys);
    // Guards against passing without having checked anything, for instance if the component names
    // in the scene changed and no label were recognised.
    ASSERT_GT(keys.size(), 40u);
    for (const auto& [path, key] : keys) {
        const std::string arabic = store_->GetStringImp(key, "", LanguageCode::AR, false);
        EXPECT_NE(arabic, key + " - licalization item is missing.") << path;
    }
}

TEST_F(ShippedContent, FontFamiliesHaveALoadableFontForEveryLanguage) {
    std::string error;
    const auto families =
        FontLocalizer::FromJson(ReadText(MIRELUNE_ASSETS_DIR "/FontLocalizer.json"), error);
    ASSERT_TRUE(families) << error;
    ASSERT_FALSE(families->fonts.empty());
    for (const auto& family : families->fonts) {
        // The fonts of a family are matched to languages by position, so there must be exactly one
        // per store language. The indexing by LanguageIndex further down relies on this.
        ASSERT_EQ(family.fonts.size(), store_->languages().size()) << family.name;
        for (std::size_t k = 0; k < family.fonts.size(); ++k) {
            platform::Font* font = platform::InterfaceAssets::LoadFont(family.fonts[k]);
            ASSERT_NE(font, nullptr) << family.name << " " << family.fonts[k];
        }
        // Arabic and Urdu fonts must map the presentation forms that shaping emits.
        for (LanguageCode rightToLeft : {LanguageCode::AR, LanguageCode::UR}) {
            const auto& file =
                family.fonts[static_cast<std::size_t>(store_->LanguageIndex(rightToLeft))];
            auto own = platform::Font::Load(file);  // without the fallback faces
            ASSERT_NE(own, nullptr) << file;
            // U+FEFB is the isolated lam-alef ligature, one code point standing for two letters.
            // It is asked of the bare file because a fallback face could otherwise supply the
            // glyph and hide the gap.
            EXPECT_TRUE(own->HasCharacter(0xFEFB)) << file;
        }
    }
}

}  // namespace
}  // namespace VelkStandardExt::Localize
