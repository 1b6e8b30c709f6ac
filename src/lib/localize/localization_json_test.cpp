/*
 * Checks how a Localization store is written as JSON and read back, by passing whole documents to
 * Localization::FromJson. A good document yields a store whose getters and lookups are then tried;
 * a damaged one yields nothing and leaves the reason in the error string. A duplicate key lies
 * between the two: the store still loads, and the repeat is reported through the log, which
 * LogCapture collects.
 */
#include <gtest/gtest.h>

#include "lib/localize/localization.h"
#include "lib/localize/log_capture_test_util.h"

namespace VelkStandardExt::Localize {
namespace {

// The reverse lookup shows that the loaded store can answer from Arabic text too, and comparing
// the two JSON texts covers fields the getters do not reach.
TEST(LocalizationJson, RoundTrip) {
    Localization store(
        {LanguageCode::EN, LanguageCode::AR},
        {{"Grade", {"Grade", "التقدير"}, "report card"}, {"Question", {"Question", "السؤال"}, ""}});
    std::string error;
    const auto loaded = Localization::FromJson(store.ToJson(), error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->languages(), store.languages());
    EXPECT_EQ(loaded->Items(), store.Items());
    EXPECT_EQ(loaded->DefaultLanguage(), LanguageCode::EN);
    EXPECT_EQ(loaded->SheetGids(), std::vector<std::string>{"0"});
    EXPECT_EQ(loaded->GetKeyFromArabic("السؤال"), "Question");
    EXPECT_EQ(loaded->ToJson(), store.ToJson());
}

// Without "languages" the five default languages apply, so the row must hold five strings; "Oo" is
// the fifth and answers for FIL. The field "unknown" is passed over without an error.
TEST(LocalizationJson, MissingFieldsTakeDefaults) {
    std::string error;
    const auto loaded = Localization::FromJson(
        R"({"Items": [{"Key": "Yes", "Strings": ["Yes", "نعم", "ہاں", "हाँ", "Oo"]}],
            "unknown": 1})",
        error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->languages(), Localization::DefaultLanguages());
    EXPECT_EQ(loaded->Items()[0].Description, "");
    EXPECT_EQ(loaded->GetStringImp("Yes", "", LanguageCode::FIL, true), "Oo");
}

// Codes 44 and 5 are EN and AR, so two strings per row are enough. The repeated key answers with
// "1" from its first row, not "3".
TEST(LocalizationJson, DuplicateKeyIsLoggedAndFirstWins) {
    LogCapture log;
    std::string error;
    const auto loaded = Localization::FromJson(
        R"({"languages": [44, 5], "Items": [{"Key": "A b", "Strings": ["1", "2"]},
                                             {"Key": "A b", "Strings": ["3", "4"]}]})",
        error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->GetStringImp("A b", "", LanguageCode::EN, true), "1");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("\"A b\" appears more than once"), std::string::npos);
}

// Fields that are merely absent are no fault, so each text reaches the check it is meant for. The
// row with two strings fails because no "languages" field is given and five are then expected.
TEST(LocalizationJson, DamagedAssetNamesTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "Localization: not valid JSON"},
        {R"({"Items": [)", "Localization: not valid JSON"},
        {"[]", "Localization: the asset is not a JSON object"},
        {R"({"VERSION": 1})", "Localization: format version 1 is not 2"},
        {R"({"languages": [44, 206]})", "Localization: languages[1] is 206, not a language code"},
        {R"({"languages": [44, "AR"]})", "Localization: languages[1] is not an integer"},
        {R"({"languages": [5, 44]})", "must hold AR (5) in column 1"},
        {R"({"languages": [44]})", "must hold AR (5) in column 1"},
        {R"({"Items": {}})", "Localization: \"Items\" is not a list"},
        {R"({"Items": [{"Strings": []}]})", "Localization: Items[0] has no \"Key\" text"},
        {R"({"Items": [{"Key": "", "Strings": []}]})", "Items[0] has no \"Key\" text"},
        {R"({"Items": [{"Key": "Yes"}]})", "Items[0] (\"Yes\") has no \"Strings\" list"},
        {R"({"Items": [{"Key": "Yes", "Strings": ["Yes", "نعم"]}]})",
         "Items[0] (\"Yes\") has 2 strings, expected one per language (5)"},
        {R"({"languages": [44, 5], "Items": [{"Key": "Yes", "Strings": ["Yes", 1]}]})",
         "holds a string that is not text"},
        {R"({"DefaultLanguage": -3})", "\"DefaultLanguage\" is -3, not a language code"},
        {R"({"Version": "two"})", "\"Version\" is not an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(Localization::FromJson(c.text, error));
        // Some cases quote only part of the message, hence the search; the prefix is checked
        // separately below.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(error.starts_with("Localization: ")) << error;
    }
}

}  // namespace
}  // namespace VelkStandardExt::Localize
