/*
 * Checks the list of kept signs against real files in a temporary data folder: lists kept apart
 * per user, the file name made from an id, and files that do not hold a list of paths. The fixture
 * points the data path at its own folder before the body of a test runs, so Load and Save work on
 * nothing but what that test wrote.
 */
#include "signs/sign_favourites.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/temp_folder_test.h"

namespace {

struct Favourites : testing::Test {
    platform::test_support::TempFolder folder;
    void SetUp() override {
        platform::Files::SetDataPath(folder.path());
        ASSERT_TRUE(platform::Files::Init().ok());
    }
};

TEST_F(Favourites, KeptPerUserAcrossLoads) {
    SignFavourites first = SignFavourites::Load("T-17");
    EXPECT_TRUE(first.Toggle("clips/red"));
    EXPECT_TRUE(first.Toggle("clips/one"));
    ASSERT_TRUE(first.Save().ok());

    SignFavourites again = SignFavourites::Load("t-17");  // ids compare without case
    EXPECT_EQ(again.paths(), (std::vector<std::string>{"clips/red", "clips/one"}));
    // False means the sign was removed, not that the call failed; the path that stays keeps its
    // place in the list.
    EXPECT_FALSE(again.Toggle("clips/red"));
    ASSERT_TRUE(again.Save().ok());
    EXPECT_EQ(SignFavourites::Load("T-17").paths(), (std::vector<std::string>{"clips/one"}));
    EXPECT_TRUE(SignFavourites::Load("someone else").paths().empty());
}

TEST_F(Favourites, AnyUserIdGivesOneFileInTheDataFolder) {
    struct Case {
        const char* id;
        // Escaping works on UTF-8 bytes, not on characters: the four Arabic letters give eight
        // escapes.
        const char* file;
    } const cases[] = {
        {"Ali", "ali_favourite_signs.json"},
        {"../../etc/passwd", "%2E%2E%2F%2E%2E%2Fetc%2Fpasswd_favourite_signs.json"},
        {"", "_favourite_signs.json"},
        {"علي", "%D8%B9%D9%84%D9%8A_favourite_signs.json"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SignFavourites::FileName(c.id), c.file);
        SignFavourites kept = SignFavourites::Load(c.id);
        kept.Toggle("clips/red");
        EXPECT_TRUE(kept.Save().ok()) << c.id;
        EXPECT_TRUE(platform::Files::Exists(c.file)) << c.id;
    }
}

TEST_F(Favourites, DamagedFileIsSetAsideAndTheListStartsEmpty) {
    // Valid JSON that is no list, a list with a number in it, and text cut off midway. The second
    // shows that one bad entry rejects the whole list, "clips/red" included.
    for (const char* damaged : {"{\"not\": \"a list\"}", "[\"clips/red\", 7]", "[\"clips/r"}) {
        folder.Write("ali_favourite_signs.json", damaged);
        platform::LogCapture capture;
        SignFavourites kept = SignFavourites::Load("ali");
        EXPECT_TRUE(kept.paths().empty()) << damaged;
        // From the second round on, a ".damaged" file from the round before already exists, so the
        // move has to replace it.
        EXPECT_EQ(folder.Read("ali_favourite_signs.json.damaged"), damaged);
        EXPECT_FALSE(platform::Files::Exists("ali_favourite_signs.json"));
        EXPECT_TRUE(capture.Contains("kept as ali_favourite_signs.json.damaged"));
    }
}

}  // namespace
