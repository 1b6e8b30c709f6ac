/*
 * Tests the selector against a real store and tab group, with a fixture that records both change
 * events as text. The numbers in those texts are language codes, while tab indexes are positions
 * in the default list EN, AR, UR, HI, FIL. Each test builds its own scene, and the fixture's
 * destructor drops the store.
 */
#include "lib/localize/language_selector.h"

#include <gtest/gtest.h>

#include "lib/localize/localization.h"
#include "platform/interface_test_scene.h"

namespace VelkStandardExt::Localize {
namespace {

using L = LanguageCode;

struct SelectorScene {
    platform::testing::InterfaceScene scene;
    Localization* store = nullptr;
    HUD::TabButtonsGroup* group = nullptr;
    LanguageSelector* selector = nullptr;
    std::vector<platform::Button*> buttons;
    std::vector<std::string> events;

    explicit SelectorScene(L current) {
        auto owned = std::make_unique<Localization>();  // the default languages, no preferences
        store = owned.get();
        Localization::SetInstanceForTests(std::move(owned));
        // Set before the recording listeners exist, so this first change leaves no entry in
        // events.
        store->SetCurrentLanguage(current);
        store->OnPreLanguageChanged.AddListener(
            [this](L next) { events.push_back("pre " + std::to_string(static_cast<int>(next))); });
        store->OnLanguageChanged.AddListener([this] {
            events.push_back("post " + std::to_string(static_cast<int>(store->CurrentLanguage())));
        });

        auto* row = platform::SceneObject::Create("Languages", scene.canvas);
        group = row->AddComponent<HUD::TabButtonsGroup>();
        for (std::size_t i = 0; i < Localization::Languages().size(); ++i) {
            auto* tab = scene.Box(("Tab" + std::to_string(i)).c_str(), row, 60.f * i, 0, 50, 30);
            buttons.push_back(tab->AddComponent<platform::Button>());
        }
        group->GetAllChildren();
        auto* holder = platform::SceneObject::Create("Selector", scene.canvas);
        // The holder stays inactive until the group reference is assigned, so that OnEnable finds
        // a group; without one it returns before subscribing to the tabs.
        holder->SetActive(false);
        selector = holder->AddComponent<LanguageSelector>();
        selector->languageSelector = platform::Ref<HUD::TabButtonsGroup>(group);
        holder->SetActive(true);
        scene.Frame();
    }
    ~SelectorScene() { Localization::SetInstanceForTests(nullptr); }
};

TEST(LanguageSelector, ShowsTheCurrentLanguageAndSetsThePickedOne) {
    SelectorScene s(L::AR);
    EXPECT_EQ(s.group->Index(), 1);
    EXPECT_FALSE(s.buttons[1]->interactable);
    // Drops whatever the setup recorded, so the comparison below covers the press alone.
    s.events.clear();

    s.buttons[2]->Press();
    EXPECT_EQ(s.store->CurrentLanguage(), L::UR);
    // Tab 2 is UR, code 191. A single pair shows that moving the tab in response did not set the
    // language a second time.
    EXPECT_EQ(s.events, (std::vector<std::string>{"pre 191", "post 191"}));
}

TEST(LanguageSelector, FollowsChangesMadeElsewhereWithOnePairOfEvents) {
    SelectorScene s(L::EN);
    s.events.clear();
    s.store->SetCurrentLanguage(L::HI);
    EXPECT_EQ(s.group->Index(), 3);
    EXPECT_EQ(s.group->StartIndex, 3);
    EXPECT_EQ(s.events, (std::vector<std::string>{"pre 95", "post 95"}));

    s.store->SetCurrentLanguage(L::FR);  // not offered: no tab selected
    // FR has no position in the list, so the tab goes to -1, yet the store keeps FR because the
    // move is not passed back.
    EXPECT_EQ(s.group->Index(), -1);
    EXPECT_EQ(s.store->CurrentLanguage(), L::FR);
}

TEST(LanguageSelector, InactiveSelectorListensToNothing) {
    SelectorScene s(L::EN);
    const std::size_t storeListeners = s.store->OnPreLanguageChanged.ListenerCount();
    s.selector->gameObject().SetActive(false);
    // The fixture's own recorder stays subscribed, hence one fewer rather than zero.
    EXPECT_EQ(s.store->OnPreLanguageChanged.ListenerCount(), storeListeners - 1);
    EXPECT_EQ(s.group->onIndexChanged.ListenerCount(), 0u);
    s.store->SetCurrentLanguage(L::AR);
    EXPECT_EQ(s.group->Index(), 0);
    // Tab 4 would pick FIL if the selector still listened; the store stays at AR.
    s.buttons[4]->Press();
    EXPECT_EQ(s.store->CurrentLanguage(), L::AR);
}

}  // namespace
}  // namespace VelkStandardExt::Localize
