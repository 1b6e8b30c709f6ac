#include "platform/resources.h"

#include <gtest/gtest.h>

#include "platform/temp_folder_test.h"

using namespace platform;

namespace {

struct Table {
    std::vector<std::string> keys;
};

struct ResourcesTest : ::testing::Test {
    test_support::TempFolder assets;
    void SetUp() override {
        Resources::SetRoot(assets.path());
        // The store is static and outlives a test, so assets kept by an earlier one are dropped
        // before this test loads its own.
        Resources::ClearCacheForTests();
        assets.Write("Localization.json", R"({"keys": ["OK", "Cancel"]})");
        assets.Write("fonts/NotoSans-Regular.ttf", "font");
        // The text breaks off inside the list, on its second line, so it can be read but not
        // parsed.
        assets.Write("Broken.json", "{\"keys\": [1,\n 2");
    }
};

}  // namespace

TEST_F(ResourcesTest, PathsResolveWithOrWithoutExtensionAndStayInside) {
    EXPECT_EQ(*Resources::ResolvePath("fonts/NotoSans-Regular"),
              assets / "fonts/NotoSans-Regular.ttf");
    EXPECT_EQ(*Resources::ResolvePath("fonts/NotoSans-Regular.ttf"),
              assets / "fonts/NotoSans-Regular.ttf");
    // Nothing was found, so the message repeats the name as asked for, without an extension.
    EXPECT_EQ(Resources::ResolvePath("fonts/Missing").error(),
              "assets/fonts/Missing: no such asset");
    EXPECT_FALSE(Resources::ResolvePath("fonts/NotoSans-Regular", {".png"}).ok());
    EXPECT_FALSE(Resources::Exists("../" + assets.path()));
    EXPECT_FALSE(Resources::LoadText("/etc/hostname").ok());
    EXPECT_EQ(*Resources::LoadText("fonts/NotoSans-Regular"), "font");
}

TEST_F(ResourcesTest, DataAssetsParseOnceAndDamageIsNamed) {
    auto first = Resources::LoadJson("Localization");
    ASSERT_TRUE(first.ok()) << first.error();
    // Changing the file on disk shows that the next load answers from memory. Both spellings of
    // the name resolve to one file and so share one kept document.
    assets.Write("Localization.json", "{}");
    EXPECT_EQ(*Resources::LoadJson("Localization.json"), *first);  // kept for the run
    EXPECT_EQ((**first)["keys"][1], "Cancel");

    std::string error = Resources::LoadJson("Broken").error();
    // Only the first 40 characters are compared, up to "line"; the rest is the JSON parser's own
    // wording.
    EXPECT_EQ(error.substr(0, 40), "assets/Broken.json: does not parse: line") << error;

    int parses = 0;
    auto parse = [&](const nlohmann::json& json) -> Result<Table> {
        ++parses;
        if (!json.contains("keys")) return Failure{"no keys"};
        return Table{json["keys"].get<std::vector<std::string>>()};
    };
    auto table = Resources::LoadAsset<Table>("Localization", parse);
    ASSERT_TRUE(table.ok()) << table.error();
    // The second call must hand back the same pointer without running `parse` again, which the
    // counter confirms below.
    EXPECT_EQ(Resources::LoadAsset<Table>("Localization", parse).value(), *table);
    EXPECT_EQ((*table)->keys, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_EQ(parses, 1);

    EXPECT_EQ(Resources::LoadAsset<Table>("Broken", parse)
                  .error()
                  .rfind("assets/Broken.json: does not parse: line", 0),
              0u);
    assets.Write("Empty.json", "{}");
    // The parser's bare "no keys" gains the asset's name, while the failure for Broken above
    // already carried it and is not prefixed twice.
    EXPECT_EQ(Resources::LoadAsset<Table>("Empty", parse).error(), "assets/Empty.json: no keys");
    // Typed assets are kept by type and file together, so asking for the same file as a string
    // builds a separate asset.
    auto text = Resources::LoadTextAsset<std::string>(
        "Empty", [](std::string_view raw) -> Result<std::string> { return std::string(raw); });
    EXPECT_EQ(**text, "{}");
}

TEST_F(ResourcesTest, NamedFoldersMustExist) {
    EXPECT_EQ(Resources::Init(assets / "nope").error(),
              "assets folder " + (assets / "nope") + " (--assets) does not exist");
    setenv("MIRELUNE_ASSETS", assets.path().c_str(), 1);
    EXPECT_TRUE(Resources::Init().ok());
    EXPECT_EQ(Resources::root(), assets.path());
    // The variable belongs to the whole process and would steer any later Init().
    unsetenv("MIRELUNE_ASSETS");
}

TEST_F(ResourcesTest, GeneratedAssetsFillInWhatTheFolderLacksAndAreNamedLikeTheOthers) {
    test_support::TempFolder generated;
    generated.Write("Generated.json", R"({"keys": ["Generated"]})");
    generated.Write("Localization.json", R"({"keys": ["Generated"]})");
    generated.Write("Damaged.json", "[");
    Resources::SetGeneratedRoot(generated.path());
    EXPECT_EQ(*Resources::ResolvePath("Generated"), generated / "Generated.json");
    // Localization exists in both folders, and the copy in the assets folder wins.
    EXPECT_EQ(*Resources::ResolvePath("Localization"), assets / "Localization.json");
    EXPECT_EQ(*Resources::ResolvePath("fonts/NotoSans-Regular"),
              assets / "fonts/NotoSans-Regular.ttf");
    EXPECT_EQ(Resources::LoadJson("Damaged").error().substr(0, 37),
              "assets/Damaged.json: does not parse: ");
    Resources::SetRoot(assets.path());  // an explicit folder drops the generated one
    EXPECT_FALSE(Resources::ResolvePath("Generated").ok());
}
