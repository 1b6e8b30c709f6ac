#include "signs/sign_name_match.h"

#include <gtest/gtest.h>

namespace {

TEST(SignNameMatch, ForgivesHowPeopleTypeArabicAndLetterCase) {
    struct Case {
        const char* query;
        const char* name;
        bool matches;
    } const cases[] = {
        // plain substring, any letter case
        {"re", "Red", true},
        {"RE", "red", true},
        {"ed", "Wednesday", true},
        {"blu", "Red", false},
        {"ÉT", "été", true},
        // vowel marks and tatweel on either side
        {"مدرسة", "مَدْرَسَة", true},
        {"مَدْرَسَة", "مدرسة", true},
        {"شكرا", "شكـــرًا", true},
        // the alef forms
        {"احمر", "أحمر", true},
        {"أحمر", "احمر", true},
        {"اسلام", "إسلام", true},
        {"امن", "آمن", true},
        // ta marbuta and ha, alef maqsura and ya
        {"مدرسه", "مدرسة", true},
        {"مستشفي", "مستشفى", true},
        {"على", "علي", true},
        // still a substring test
        {"حمر", "أحمر", true},
        {"احمد", "أحمر", false},
        {"بيت", "بنت", false},
        // marks alone: the exact rule still finds them, folding adds nothing
        {"ًٌ", "كتابًٌ", true},
        {"ًٌ", "كتاب", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchKeyContains(MakeSearchKey(c.name), MakeSearchKey(c.query)), c.matches)
            << c.query << " in " << c.name;
}

}  // namespace
