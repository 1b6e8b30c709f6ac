/*
 * Exercises the store without any interface: lookup, the handling of missing keys, the text tests
 * behind it, the way back from Arabic, and the current language. Most tests start from MakeStore,
 * whose five entries include a repeated key and a repeated Arabic text, and use the entry count to
 * see whether a lookup added anything. FakeSettings stands in for the saved preferences, so that
 * reads, writes and their order against the two language events can be observed.
 */
#include "lib/localize/localization.h"

#include <gtest/gtest.h>

#include <map>

#include "lib/localize/log_capture_test_util.h"

namespace VelkStandardExt::Localize {
namespace {

using L = LanguageCode;

// The entry counts and indexes in the tests depend on these five entries. The repeated "Good"
// stays in Items(), although lookups by key reach only the first one.
Localization MakeStore() {
    return Localization({L::EN, L::AR, L::UR},
                        {
                            {"Good", {"Good", "جيد", "اچھا"}, "grade"},
                            {"Fail", {"Fail", "راسب", "ناکام"}, "grade"},
                            {"Red", {"Red", "أحمر", "سرخ"}, "colour"},
                            {"Crimson", {"Crimson", "أحمر", "قرمزی"}, "same Arabic as Red"},
                            {"Good", {"Good (again)", "جيد جدا", "x"}, "duplicate key"},
                        });
}

TEST(Localization, LookupOfKnownKeys) {
    auto store = MakeStore();
    EXPECT_EQ(store.GetStringImp("Good", "", L::AR, true), "جيد");
    EXPECT_EQ(store.GetStringImp("Good", "", L::EN, true),
              "Good");  // first entry of a repeated key
    EXPECT_EQ(store.GetStringImp("Fail", "", L::UR, false), "ناکام");
    EXPECT_EQ(store.GetStringImp("Good", "", L::HI, true), "");  // not a language of the store
    EXPECT_EQ(store.Items().size(), 5u);
}

TEST(Localization, KeysWithoutTextGiveEmptyString) {
    LogCapture log;
    auto store = MakeStore();
    for (const char* key : {"", "   ", "...", "--", "\"'", " _+, "}) {
        EXPECT_EQ(store.GetStringImp(key, "", L::EN, true), "") << '[' << key << ']';
    }
    EXPECT_EQ(store.Items().size(), 5u);
    ASSERT_EQ(log.lines.size(), 6u);
    EXPECT_EQ(log.lines[0], "I:key is empty");
    EXPECT_EQ(log.lines[2], "I:... : key have no context");
}

// Keys that are not added pass one of two tests: "5/10" becomes the number 510 once the slash is
// removed, while "IDs" counts as a capitalised name and the Arabic word has no case to change.
// "Open the door" has 1 capital against 10 small letters and passes neither.
TEST(Localization, MissingKeys) {
    auto store = MakeStore();
    struct Case {
        const char* key;
        bool added;  // false: comes back unchanged and stays out of the table
    } cases[] = {
        {"Open the door", true}, {"10:30 PM", false},   {"7 AM", false}, {"12 KM", false},
        {"45 MINS", false},      {"3.5 meters", false}, {"5/10", false}, {"HELLO", false},
        {"IDs", false},          {"مرحبا", false},      {"2024", false}, {"5Km", false},
    };
    std::size_t expected = store.Items().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetStringImp(c.key, "/Canvas/label", L::AR, true), c.key);
        if (c.added) ++expected;
        EXPECT_EQ(store.Items().size(), expected);
    }
    // MakeStore fills indexes 0 to 4, so the first added entry is at 5.
    const auto& added = store.Items()[5];
    EXPECT_EQ(added.Key, "Open the door");
    EXPECT_EQ(added.Description, "/Canvas/label");
    // One copy of the key for each of the store's three languages.
    EXPECT_EQ(added.Strings, std::vector<std::string>(3, "Open the door"));
    // Found again, in every language, and not added twice.
    EXPECT_EQ(store.GetStringImp("Open the door", "", L::UR, false), "Open the door");
    // This second request is answered from the keys remembered as not localizable, and still
    // leaves the table alone.
    EXPECT_EQ(store.GetStringImp("10:30 PM", "", L::EN, true), "10:30 PM");
    EXPECT_EQ(store.Items().size(), expected);
}

// The flag is checked before the number and name tests, so even "10:30 PM" gets the missing-item
// text instead of coming back unchanged.
TEST(Localization, MissingKeyNotAddedWhenAskedNotTo) {
    auto store = MakeStore();
    EXPECT_EQ(store.GetStringImp("Open the door", "", L::EN, false),
              "Open the door - licalization item is missing.");
    EXPECT_EQ(store.GetStringImp("10:30 PM", "", L::EN, false),
              "10:30 PM - licalization item is missing.");
    EXPECT_EQ(store.Items().size(), 5u);
}

// The three tests are independent and may overlap: "-3" is a number and, having no letters, also
// passes as capitals. "1e3" is upper-cased to "1E3", where the E is read as an exponent. "NaN" has
// 2 capitals and 1 small letter and so passes as capitals, but holds no digit. "Ünited" fails
// because only its five plain small letters are counted.
TEST(Localization, KeyTests) {
    struct Case {
        const char* text;
        bool noContext, numOrTime, caps;
    } cases[] = {
        {"", true, false, true},         {" .-_ ", true, false, true},
        {"Hello", false, false, false},  {"12:45 pm", false, true, false},
        {"5 km", false, true, false},    {"-3", false, true, true},
        {"1e3", false, true, false},     {"inf", false, false, false},
        {"NaN", false, false, true},     {"USA Today", false, false, false},
        {"ABCd", false, false, true},    {"أحمر", false, false, true},
        {"É", false, false, true},       {"é", false, false, true},  // no letter A-Z or a-z at all
        {"Ünited", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Localization::StrHaveNoContext(c.text), c.noContext);
        EXPECT_EQ(Localization::StrIsNumOrTimeOrDistance(c.text), c.numOrTime);
        EXPECT_EQ(Localization::StrIsCapsName(c.text), c.caps);
    }
}

// Red and Crimson share an Arabic text, and the earlier entry wins. The second "Good" can be
// reached through its own Arabic text, though not by key. The match is exact: a trailing space
// finds nothing.
TEST(Localization, ReverseLookupFindsFirstEntry) {
    auto store = MakeStore();
    EXPECT_EQ(store.GetKeyFromArabic("أحمر"), "Red");
    EXPECT_EQ(store.GetKeyFromArabic("جيد جدا"), "Good");
    EXPECT_EQ(store.GetKeyFromArabic("أحمر "), std::nullopt);
    EXPECT_EQ(store.GetKeyFromArabic("Red"), std::nullopt);
    // An entry added at run time holds its key in the Arabic column too.
    store.GetStringImp("Open the door", "", L::EN, true);
    EXPECT_EQ(store.GetKeyFromArabic("Open the door"), "Open the door");
}

// Keeps the preferences in a map the tests can change directly; only SetInt raises the write
// count, so a test can prepare a stored value and still expect zero writes.
class FakeSettings : public LanguageSettings {
  public:
    bool arabicSystem = false;
    std::map<std::string, std::int64_t, std::less<>> values;
    int writes = 0;

    bool SystemLanguageIsArabic() const override { return arabicSystem; }
    std::int64_t GetInt(std::string_view key, std::int64_t fallback) const override {
        const auto found = values.find(key);
        // An absent key gives the fallback, which is how the store's system language gets through
        // when nothing was saved.
        return found == values.end() ? fallback : found->second;
    }
    void SetInt(std::string_view key, std::int64_t value) override {
        values[std::string(key)] = value;
        ++writes;
    }
};

// The saved language counts if the store offers it; otherwise the system language does, and after
// that the default. Code 44 is EN, 5 is AR and 191 is UR.
TEST(Localization, FirstReadOfCurrentLanguage) {
    struct Case {
        bool arabicSystem;
        std::optional<std::int64_t> stored;
        std::vector<L> languages;
        L expected;
    } cases[] = {
        {true, std::nullopt, {L::EN, L::AR}, L::AR},
        {false, std::nullopt, {L::EN, L::AR}, L::EN},
        {true, 44, {L::EN, L::AR}, L::EN},
        {false, 191, {L::EN, L::AR, L::UR}, L::UR},
        {false, 95, {L::EN, L::AR}, L::EN},    // stored language not offered
        {false, 9999, {L::EN, L::AR}, L::EN},  // not a language code at all
        {true, 95, {L::EN, L::AR}, L::AR},     // not offered: the system language
        {true, -3, {L::EN, L::AR}, L::AR},
        {true, 95, {L::EN, L::UR}, L::EN},  // nor the system one: English
        {true, std::nullopt, {L::FIL, L::AR}, L::AR},
        {false, std::nullopt, {L::FIL, L::AR}, L::EN},  // DefaultLanguage, even when absent
    };
    for (const auto& c : cases) {
        Localization store(c.languages, {});
        auto settings = std::make_shared<FakeSettings>();
        settings->arabicSystem = c.arabicSystem;
        if (c.stored) settings->values["CurrentLanguage"] = *c.stored;
        store.SetLanguageSettings(settings);
        EXPECT_EQ(store.CurrentLanguage(), c.expected);
        // The saved value is changed behind the store's back: the language found by the first read
        // must stand, and reading must not write anything.
        settings->values["CurrentLanguage"] = 5;
        EXPECT_EQ(store.CurrentLanguage(), c.expected) << "read once only";
        EXPECT_EQ(settings->writes, 0);
    }
}

// Pins down the order of a change. When the first event runs, the new language (5) is already
// saved while CurrentLanguage still gives the old one (44); the second event sees the new one.
TEST(Localization, ChangingTheCurrentLanguage) {
    auto store = MakeStore();
    auto settings = std::make_shared<FakeSettings>();
    store.SetLanguageSettings(settings);
    std::vector<std::string> seen;
    store.OnPreLanguageChanged.AddListener([&](L next) {
        seen.push_back("pre " + std::to_string(static_cast<int>(next)) + " current " +
                       std::to_string(static_cast<int>(store.CurrentLanguage())) + " stored " +
                       std::to_string(settings->values["CurrentLanguage"]));
    });
    store.OnLanguageChanged.AddListener([&] {
        seen.push_back("post " + std::to_string(static_cast<int>(store.CurrentLanguage())));
    });

    // With nothing saved and no Arabic system the store starts in EN, so this is no change: no
    // event and no write.
    store.SetCurrentLanguage(L::EN);  // already current
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(settings->writes, 0);

    store.SetCurrentLanguage(L::AR);
    EXPECT_EQ(seen, (std::vector<std::string>{"pre 5 current 44 stored 5", "post 5"}));
    EXPECT_EQ(store.CurrentLanguageIndex(), 1);
    EXPECT_EQ(store.GetStringImp("Good", "", store.CurrentLanguage(), true), "جيد");

    seen.clear();
    // The store has three languages, so 3 is the first index past the end.
    store.SetCurrentLanguageIndex(3);  // outside the languages
    store.SetCurrentLanguageIndex(-1);
    EXPECT_TRUE(seen.empty());
    store.SetCurrentLanguageIndex(2);
    EXPECT_EQ(store.CurrentLanguage(), L::UR);
    store.SetCurrentLanguage(L::HI);  // need not be offered
    EXPECT_EQ(store.CurrentLanguageIndex(), -1);
    // AR, UR and HI were each saved once; the calls with a bad index and the one with the current
    // language wrote nothing.
    EXPECT_EQ(settings->writes, 3);
}

// The saved language is AR, but no one has read it yet when EN is set. The listener must see AR as
// the old language, which shows that setting reads the saved value first.
TEST(Localization, SettingBeforeFirstReadComparesWithStoredLanguage) {
    auto store = MakeStore();
    auto settings = std::make_shared<FakeSettings>();
    settings->values["CurrentLanguage"] = 5;
    store.SetLanguageSettings(settings);
    std::vector<L> before;
    store.OnPreLanguageChanged.AddListener([&](L) { before.push_back(store.CurrentLanguage()); });
    store.SetCurrentLanguage(L::EN);
    EXPECT_EQ(before, std::vector<L>{L::AR});
    EXPECT_EQ(store.CurrentLanguage(), L::EN);
    EXPECT_EQ(settings->values["CurrentLanguage"], 44);
}

}  // namespace
}  // namespace VelkStandardExt::Localize
