/*
 * Pins the integer values, names and directions of the language codes. Chosen codes are checked
 * against written values, while direction and the way back from display names are checked over the
 * whole range. The last test also captures the log, since a display name that is not found gives
 * English and an error line.
 */
#include "lib/localize/language_code.h"

#include <gtest/gtest.h>

#include "lib/localize/language_code_util.h"
#include "lib/localize/log_capture_test_util.h"

namespace VelkStandardExt::Localize {
namespace {

TEST(LanguageCode, StoredValuesAndNames) {
    struct Case {
        LanguageCode code;
        int value;
        const char* identifier;
        const char* name;
    } cases[] = {
        {LanguageCode::N, 0, "N", "null"},
        {LanguageCode::AR, 5, "AR", "Arabic"},
        {LanguageCode::AR_QA, 20, "AR_QA", "Arabic"},
        {LanguageCode::EN, 44, "EN", "English"},
        {LanguageCode::FIL, 80, "FIL", "Filipino"},
        {LanguageCode::HI, 95, "HI", "Hindi"},
        {LanguageCode::IW, 109, "IW", "DEPRECATED: former Hebrew"},
        {LanguageCode::PT_BR, 149, "PT_BR", "BRazilian PT"},
        {LanguageCode::UR, 191, "UR", "Urdu"},
        {LanguageCode::ZH_HK, 202, "ZH_HK", "unknown"},
        {LanguageCode::ZU, 205, "ZU", "Zulu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(static_cast<int>(c.code), c.value);
        EXPECT_EQ(LanguageCodeName(c.code), c.identifier);
        EXPECT_EQ(LanguageCodeFromName(c.identifier), c.code);
        EXPECT_EQ(LanguageCodeUtil::ToLanguageString(c.code), c.name);
    }
    // 206 is the first value past the list and -1 the last before it; both must give a text and
    // not read outside the table.
    EXPECT_EQ(LanguageCodeUtil::ToLanguageString(static_cast<LanguageCode>(206)), "unknown");
    EXPECT_EQ(LanguageCodeUtil::ToLanguageString(static_cast<LanguageCode>(-1)), "unknown");
    EXPECT_FALSE(LanguageCodeFromInt(206));
    EXPECT_FALSE(LanguageCodeFromName("ar"));
}

TEST(LanguageCode, Direction) {
    for (int value = 0; value < kLanguageCodeCount; ++value) {
        const auto code = static_cast<LanguageCode>(value);
        // 5 to 20 is the unbroken run from AR to AR_QA.
        const bool rtl = (value >= 5 && value <= 20) || code == LanguageCode::UR;
        EXPECT_EQ(LanguageCodeUtil::GetLangDir(code),
                  rtl ? LanguageDir::RightToLeft : LanguageDir::LeftToRight)
            << LanguageCodeName(code);
    }
}

TEST(LanguageCode, FromDisplayNameGivesLowestCode) {
    LogCapture log;
    EXPECT_EQ(LanguageCodeUtil::ToLanguageCode("Arabic"), LanguageCode::AR);
    EXPECT_EQ(LanguageCodeUtil::ToLanguageCode("English"), LanguageCode::EN);
    EXPECT_EQ(LanguageCodeUtil::ToLanguageCode("Zhuang"), LanguageCode::ZA);
    EXPECT_EQ(LanguageCodeUtil::ToLanguageCode("null"), LanguageCode::N);
    // Names that are found log nothing, "null" included.
    EXPECT_TRUE(log.lines.empty());
    for (int value = 0; value < kLanguageCodeCount; ++value) {
        const auto name = LanguageCodeUtil::ToLanguageString(static_cast<LanguageCode>(value));
        // Looking up "unknown" would log an error and upset the count of two lines below.
        if (name == "unknown") continue;
        // Shared names come back as their lowest code: 20 gives "Arabic", which gives 5.
        EXPECT_LE(static_cast<int>(LanguageCodeUtil::ToLanguageCode(name)), value) << name;
    }

    EXPECT_EQ(LanguageCodeUtil::ToLanguageCode("unknown"), LanguageCode::EN);
    EXPECT_EQ(LanguageCodeUtil::ToLanguageCode("arabic"), LanguageCode::EN);
    // ASSERT ends the test here on a wrong count, before the lines are indexed.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "E: not able to find language unknown");
    EXPECT_EQ(log.lines[1], "E: not able to find language arabic");
}

}  // namespace
}  // namespace VelkStandardExt::Localize
