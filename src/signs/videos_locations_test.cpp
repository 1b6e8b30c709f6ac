/*
 * Checks the sign catalogue against the shipped asset, small hand-made subjects and deliberately
 * damaged files, and checks how package asset paths are joined. The catalogue, its subject source
 * and the resource cache are global state, so the fixture resets them around each of its tests.
 * The lookup test that passes its own subjects needs no fixture.
 */
#include "signs/videos_locations.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/temp_folder_test.h"
#include "signs/package_assets.h"

namespace {

class Catalogue : public testing::Test {
  protected:
    // The cache and the working copy are both dropped, since either could carry a catalogue over
    // from an earlier test. The empty source brings back the whole catalogue.
    void SetUp() override {
        platform::Resources::ClearCacheForTests();
        ASSERT_TRUE(platform::Resources::Init().ok());
        VideosLocations::DestroyInstance();
        VideosLocations::SetVisibleSubjectsSource({});
    }
    void TearDown() override {
        VideosLocations::DestroyInstance();
        VideosLocations::SetVisibleSubjectsSource({});
        platform::Resources::ClearCacheForTests();
    }
};

TEST_F(Catalogue, ShippedAssetHasEveryCategoryAndAClipForEverySign) {
    ASSERT_TRUE(VideosLocations::LoadOrError().ok()) << VideosLocations::LoadOrError().error();
    const auto& subjects = VideosLocations::Instance()->videos;
    std::vector<std::string> categories;
    for (const auto& subject : subjects) {
        categories.push_back(subject.englishCategory);
        // Each category must offer at least 6 signs; the name is printed to show which one falls
        // short.
        EXPECT_GE(subject.videos.size(), 6u) << subject.englishCategory;
        EXPECT_FALSE(subject.category.empty());
        for (const auto& sign : subject.videos) {
            EXPECT_TRUE(platform::Resources::Exists(sign.resourcePath)) << sign.resourcePath;
            EXPECT_TRUE(platform::Resources::Exists(sign.orginalPath)) << sign.orginalPath;
        }
    }
    // Compares names and order exactly, so adding, renaming or moving a category in the asset
    // means changing this list too.
    EXPECT_EQ(categories, (std::vector<std::string>{"Numbers", "Colors", "Alphabet", "Countries",
                                                    "WeekDays", "PoliceSigns", "Social Relations",
                                                    "Directions", "Social Words"}));
    // Writes the catalogue to text, parses it and reads it back; a field forgotten in either
    // direction shows as a difference if the asset fills it.
    auto again = VideosLocations::FromJson(
        nlohmann::json::parse(VideosLocations::Instance()->ToJson().dump()));
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(*again, *VideosLocations::Instance());
}

TEST_F(Catalogue, InstanceIsAPrivateCopyOfTheStoredAsset) {
    VideosLocations* first = VideosLocations::Instance();
    EXPECT_EQ(VideosLocations::Instance(), first);
    // A full copy taken before the changes, as first points at the very object that is altered and
    // then destroyed.
    const VideosLocations original = *first;
    first->videos.erase(first->videos.begin());
    // After the erase, the front is the former second subject, so both a removed and an emptied
    // subject have to come back.
    first->videos.front().videos.clear();

    VideosLocations::DestroyInstance();
    EXPECT_EQ(*VideosLocations::Instance(), original);
}

TEST(GetSignInfo, FirstMatchInTheVisibleSubjects) {
    // The rows are filled by position, so reordering the members of the structures would change
    // their meaning. Both subjects hold "clips/two", under different names, to show which one is
    // found.
    const std::vector<VideosSubject> subjects = {
        {"",
         "الأرقام",
         "Numbers",
         "",
         "",
         "",
         {{"", "واحد", "clips/one", ""}, {"", "اثنان", "clips/two", ""}}},
        {"",
         "الألوان",
         "Colors",
         "",
         "",
         "",
         {{"", "أحمر", "clips/red", ""}, {"", "نسخة", "clips/two", ""}}},
    };
    struct Case {
        const char* path;
        bool found;
        const char* category;
        const char* text;
    } cases[] = {
        {"clips/two", true, "الأرقام", "اثنان"},  // shared path: the first subject wins
        {"clips/red", true, "الألوان", "أحمر"},
        {"clips/Red", false, "before", "before"},  // case-sensitive
        {"clips/red.mp4", false, "before", "before"},
        {"", false, "before", "before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The preset text shows that a miss leaves both outputs untouched.
        std::string category = "before", text = "before";
        EXPECT_EQ(VideosLocations::GetSignInfo(subjects, c.path, category, text), c.found);
        EXPECT_EQ(category, c.category);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(Catalogue, GetSignInfoSearchesOnlyWhatTheUserMaySee) {
    const auto& all = VideosLocations::Instance()->videos;
    const VideoContact& hidden = all[1].videos[0];
    std::string category, text;
    // Finding the sign before a source is set proves that the later miss comes from the source and
    // not from a bad path.
    ASSERT_TRUE(VideosLocations::GetSignInfo(hidden.resourcePath, category, text));
    EXPECT_EQ(category, all[1].category);
    EXPECT_EQ(text, hidden.text);

    const std::vector<VideosSubject> visible = {all[0]};
    // The lambda hands out a reference to the local vector, which lives through the lookups below;
    // TearDown then drops the source without calling it.
    VideosLocations::SetVisibleSubjectsSource(
        [&]() -> const std::vector<VideosSubject>& { return visible; });
    category.clear();
    text.clear();
    EXPECT_FALSE(VideosLocations::GetSignInfo(hidden.resourcePath, category, text));
    EXPECT_EQ(category, "");
    EXPECT_TRUE(VideosLocations::GetSignInfo(all[0].videos[0].resourcePath, category, text));
}

// Each case writes one broken asset, or none, and expects the failure to name the file, the place
// and the reason.
TEST_F(Catalogue, DamagedAssetNamesItselfAndTheReason) {
    struct Case {
        const char* text;  // nullptr: no asset
        const char* error;
    } cases[] = {
        {nullptr, "assets/VideosLocations: no such asset"},
        {"{\"videos\": [", "assets/VideosLocations.json: does not parse: "},
        {R"({"videos": []})", "assets/VideosLocations.json: the catalogue has no subjects"},
        {R"({"videos": {}})",
         "assets/VideosLocations.json: the catalogue: \"videos\" is not a list"},
        {R"({"videos": [{"category": "أ", "englishCategory": "Numbers", "videos": [{"text": "واحد"}]}]})",
         "assets/VideosLocations.json: videos[0].videos[0]: has no \"resourcePath\""},
        {R"({"videos": [{"category": "أ", "englishCategory": 3}]})",
         "assets/VideosLocations.json: videos[0]: \"englishCategory\" is not text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        platform::test_support::TempFolder assets;
        if (c.text) assets.Write("VideosLocations.json", c.text);
        // The new root takes effect only once the cached asset and the working copy are gone;
        // otherwise the previous case's result would be returned again.
        platform::Resources::SetRoot(assets.path());
        platform::Resources::ClearCacheForTests();
        VideosLocations::DestroyInstance();
        // Has to exist before the load, which is when the error is logged.
        platform::LogCapture log;
        const auto status = VideosLocations::LoadOrError();
        ASSERT_FALSE(status.ok());
        // Tests for a prefix only, because the message of a parse failure goes on with the
        // parser's own details.
        EXPECT_EQ(status.error().rfind(c.error, 0), 0u) << status.error();
        EXPECT_TRUE(log.Contains(status.error()));
        EXPECT_TRUE(VideosLocations::Instance()->videos.empty());
    }
}

// A leading slash in the name must not double the one after "assets", and slashes inside the name
// stay as they are.
TEST(PackageAssets, FullPathJoinsWithOneSlash) {
    PackageAssets::SetDataPath("/data/app/base.apk");
    EXPECT_EQ(PackageAssets::GetFullPath("guide.png"),
              "jar:file:///data/app/base.apk!/assets/guide.png");
    EXPECT_EQ(PackageAssets::GetFullPath("/guide.png"),
              "jar:file:///data/app/base.apk!/assets/guide.png");
    EXPECT_EQ(PackageAssets::GetFullPath("img/a.png"),
              "jar:file:///data/app/base.apk!/assets/img/a.png");
}

}  // namespace
