// The store as the application loads it: from the resource store, with the preference store
// and the device behind the current language.
#include <gtest/gtest.h>

#include "lib/localize/localization.h"
#include "lib/localize/log_capture_test_util.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/reading_direction.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "platform/temp_folder_test.h"

namespace VelkStandardExt::Localize {
namespace {

using L = LanguageCode;

class LoadedStore : public testing::Test {
  protected:
    void SetUp() override {
        platform::Files::SetDataPath(data_.path());
        platform::Prefs::Reload();
        platform::Resources::ClearCacheForTests();
        ASSERT_TRUE(platform::Resources::Init().ok());
        // Empties the slot, so that the first use in each test loads the asset again.
        Localization::SetInstanceForTests(nullptr);
    }
    void TearDown() override {
        // Dropping the store also puts the interface back to left to right, so a direction set
        // here does not reach the next test.
        Localization::SetInstanceForTests(nullptr);
        platform::Device::Reset();
        platform::Prefs::Reload();
    }

    platform::test_support::TempFolder data_;
};

TEST_F(LoadedStore, ShippedAssetLoadsAndGrowsWithElementPaths) {
    ASSERT_TRUE(Localization::LoadOrError().ok()) << Localization::LoadOrError().error();
    EXPECT_EQ(&Localization::Instance(), &Localization::Instance());
    EXPECT_EQ(Localization::Languages(), Localization::DefaultLanguages());
    EXPECT_EQ(Localization::GetString("Excellent", "", L::AR), "ممتاز");

    platform::Scene scene("Main Scene");
    auto* canvas = platform::SceneObject::Create("Canvas", nullptr, &scene);
    auto* label = platform::SceneObject::Create("label", canvas);
    // Counted before the lookup, because asking for a missing key appends it: one more item, and
    // the last one is the new entry.
    const std::size_t before = Localization::Instance().Items().size();
    EXPECT_EQ(Localization::GetString("Open the side door", *label), "Open the side door");
    ASSERT_EQ(Localization::Instance().Items().size(), before + 1);
    // The description is the path from the root object down to the label; the scene's name is no
    // part of it.
    EXPECT_EQ(Localization::Instance().Items().back().Description, "/Canvas/label");
}

TEST_F(LoadedStore, CurrentLanguageComesFromPreferenceOrDevice) {
    // No preference is stored yet, so the device's Arabic becomes the default handed to GetInt and
    // comes back as the language.
    platform::Device::SetSystemLanguage("ar");
    EXPECT_EQ(Localization::Instance().CurrentLanguage(), L::AR);

    // The first store has already settled on AR and would not read the preference again, so a new
    // one is needed.
    Localization::SetInstanceForTests(nullptr);
    platform::Device::SetSystemLanguage("en");
    platform::Prefs::SetInt("CurrentLanguage", static_cast<int>(L::UR));
    auto& store = Localization::Instance();
    // The stored UR (191) wins over the device's English because the table offers it.
    EXPECT_EQ(store.CurrentLanguage(), L::UR);
    std::vector<L> order;
    // Both listeners note the store's current language instead of the value passed, which shows
    // the order: UR before the change, HI after it.
    store.OnPreLanguageChanged.AddListener([&](L) { order.push_back(store.CurrentLanguage()); });
    store.OnLanguageChanged.AddListener([&] { order.push_back(store.CurrentLanguage()); });
    store.SetCurrentLanguageIndex(3);
    EXPECT_EQ(order, (std::vector<L>{L::UR, L::HI}));
    // Reloading first checks that the new language was stored and not just held by the store.
    platform::Prefs::Reload();
    EXPECT_EQ(platform::Prefs::GetInt("CurrentLanguage"), static_cast<int>(L::HI));
}

TEST_F(LoadedStore, TheInterfaceReadsTheWayTheLoadedLanguageDoes) {
    using platform::InterfaceDirection;
    using platform::ReadingDirection;
    platform::Prefs::SetInt("CurrentLanguage", static_cast<int>(L::UR));
    // This read is needed for the next check: loading the store publishes no direction, the first
    // read of its language does.
    EXPECT_EQ(Localization::Instance().CurrentLanguage(), L::UR);
    EXPECT_EQ(InterfaceDirection::Current(), ReadingDirection::RightToLeft);
    Localization::Instance().SetCurrentLanguage(L::EN);
    EXPECT_EQ(InterfaceDirection::Current(), ReadingDirection::LeftToRight);
    Localization::Instance().SetCurrentLanguage(L::AR);
    EXPECT_EQ(InterfaceDirection::Current(), ReadingDirection::RightToLeft);
    // A store of its own (a tool's, a test's) leaves the interface alone.
    Localization other;
    // HI differs from this store's starting EN, so the change runs through to PublishDirection,
    // which stops because the store is not the loaded one. HI reads left to right, so a leak would
    // show in the next check.
    other.SetCurrentLanguage(L::HI);
    EXPECT_EQ(InterfaceDirection::Current(), ReadingDirection::RightToLeft);
    Localization::SetInstanceForTests(nullptr);
    EXPECT_EQ(InterfaceDirection::Current(), ReadingDirection::LeftToRight);
}

TEST_F(LoadedStore, DamagedAssetNamesItselfAndTheReason) {
    // Each reason is the start of the expected message. In the third case the languages are EN
    // (44) and HI (95), so column 1, counted from 0, holds HI where AR is required.
    struct Case {
        const char* text;  // nullptr: no asset at all
        const char* reason;
    } cases[] = {
        {nullptr, "assets/Localization: no such asset"},
        {"{\"Items\": [", "Localization: not valid JSON"},
        {R"({"languages": [44, 95]})", "Localization: \"languages\" must hold AR (5) in column 1"},
        {R"({"Items": [{"Key": "Yes", "Strings": ["Yes"]}]})",
         "Localization: Items[0] (\"Yes\") has 1 strings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        platform::test_support::TempFolder assets;
        // Without a text the folder stays empty, which gives the missing asset.
        if (c.text) assets.Write("Localization.json", c.text);
        platform::Resources::SetRoot(assets.path());
        // Without this the failure kept from the case before would be reported again, and the new
        // folder would not be read.
        Localization::SetInstanceForTests(nullptr);
        // Capturing must begin before LoadOrError, since the error is logged during the load and
        // not on later calls.
        LogCapture log;
        const auto status = Localization::LoadOrError();
        ASSERT_FALSE(status.ok());
        // Searching backwards from position 0 can match at the very start alone, so this is a
        // prefix test and the message may go on with details.
        EXPECT_EQ(status.error().rfind(c.reason, 0), 0u) << status.error();
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], "E:" + status.error());
        // Lookups still answer, from an empty store.
        EXPECT_EQ(Localization::GetString("Yes", "", L::EN, false),
                  "Yes - licalization item is missing.");
        EXPECT_EQ(Localization::LoadOrError().error(), status.error());
    }
}

}  // namespace
}  // namespace VelkStandardExt::Localize
