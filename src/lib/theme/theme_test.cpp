/*
 * Checks that pictures, colours and font sizes follow the current theme and language, from the
 * lookup of one linked asset up to live components in a scene. Most tests first build a
 * ThemeStore, which points the process-wide stores at temporary folders and empties them, so a
 * theme chosen by one test does not reach the next. Changes then go in through SetCurrent,
 * SetCurrentLanguage or changeTheme and are expected to show as soon as the call returns. The
 * title picture test reads the packaged assets instead, and the parser test needs no store.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "lib/localize/localization.h"
#include "lib/theme/asset_link.h"
#include "lib/theme/design_tokens.h"
#include "lib/theme/graphic_theme.h"
#include "lib/theme/style_theme.h"
#include "lib/theme/theme_controller.h"
#include "lib/theme/themed_graphics.h"
#include "platform/field_codec.h"
#include "platform/files.h"
#include "platform/interface_assets.h"
#include "platform/interface_test_scene.h"
#include "platform/log.h"
#include "platform/png_codec.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/temp_folder_test.h"
#include "platform/text.h"
#include "platform/time.h"

namespace VelkStandardExt::Theme {
namespace {

using Localize::LanguageCode;
using Localize::Localization;

// A resource store with a few themed sprites, an empty preference store and the default
// languages with English current.
struct ThemeStore {
    // Members are destroyed after the destructor body has run, so both folders still exist while
    // it clears the caches and preferences that refer to them.
    platform::test_support::TempFolder data, assets;
    // Not owned: the Localization belongs to its own static instance, and this pointer is good
    // until the destructor replaces that instance with null.
    Localization* languages = nullptr;

    explicit ThemeStore(std::initializer_list<const char*> sprites) {
        // The data path has to be set before Reload, so that Reload and DeleteAll work on the
        // temporary folder and not on the preferences of whatever ran before.
        platform::Files::SetDataPath(data.path());
        platform::Prefs::Reload();
        platform::Prefs::DeleteAll();
        platform::Resources::SetRoot(assets.path());
        platform::Resources::ClearCacheForTests();
        platform::InterfaceAssets::Reset();
        platform::Time::Reset();
        auto owned = std::make_unique<Localization>();
        // Taken before the move, because `owned` is null afterwards.
        languages = owned.get();
        Localization::SetInstanceForTests(std::move(owned));
        for (const char* sprite : sprites) AddSprite(sprite);
    }
    ~ThemeStore() {
        Localization::SetInstanceForTests(nullptr);
        platform::Resources::ClearCacheForTests();
        platform::InterfaceAssets::Reset();
        platform::Prefs::DeleteAll();
    }
    // A separate void method because a fatal gtest assertion returns from its function, which a
    // constructor does not allow. A failed write therefore ends this call alone, and the
    // constructor goes on to the next sprite.
    void AddSprite(const std::string& relative) const {
        assets.Write(relative, "");
        ASSERT_TRUE(
            platform::WritePng(platform::Texture(2, 2, {200, 100, 50, 255}), assets / relative));
    }
};

// The files are laid out so that each fallback has a row of its own: "back" exists in the default
// theme alone, "banner" is split by language, "card" is in both themes without a language, and
// "sheet" is a folder of pictures.
TEST(AssetLinkTest, LooksInTheThemeThenInTheDefaultTheme) {
    ThemeStore store({"Default/ui/back.png", "Default/EN/ui/banner.png", "Default/AR/ui/banner.png",
                      "GUI/AR/ui/banner.png", "Default/ui/card.png", "GUI/ui/card.png",
                      "Default/ui/sheet/a.png", "Default/ui/sheet/b.png", "Default/ui/named.png"});
    // `path` may name the picture itself or a folder that holds it: "b" in "ui/sheet" gives
    // Default/ui/sheet/b.png. The name must match in both forms, so "other" at "ui/named" finds
    // nothing although named.png exists. An empty `expected` means not found.
    struct Case {
        const char* theme;
        LanguageCode language;
        const char* name;
        const char* path;
        std::string expected;
    } cases[] = {
        {"GUI", LanguageCode::AR, "back", "ui/back", "Default/ui/back.png"},
        {"GUI", LanguageCode::UR, "back", "ui/back", "Default/ui/back.png"},
        {"GUI", LanguageCode::AR, "banner", "ui/banner", "GUI/AR/ui/banner.png"},
        {"GUI", LanguageCode::EN, "banner", "ui/banner", "Default/EN/ui/banner.png"},
        {"Default", LanguageCode::AR, "banner", "ui/banner", "Default/AR/ui/banner.png"},
        // No Urdu picture anywhere: the default language's.
        {"GUI", LanguageCode::UR, "banner", "ui/banner", "Default/EN/ui/banner.png"},
        {"GUI", LanguageCode::EN, "card", "ui/card", "GUI/ui/card.png"},
        {"Default", LanguageCode::EN, "card", "ui/card", "Default/ui/card.png"},
        {"GUI", LanguageCode::EN, "b", "ui/sheet", "Default/ui/sheet/b.png"},
        {"GUI", LanguageCode::EN, "c", "ui/sheet", ""},
        {"Default", LanguageCode::EN, "other", "ui/named", ""},
        {"Default", LanguageCode::EN, "missing", "ui/missing", ""},
    };
    // The rows share one store and switch theme and language in place, so a result kept from an
    // earlier row would show up as a wrong path here.
    for (const Case& c : cases) {
        GraphicTheme::SetCurrent(c.theme);
        store.languages->SetCurrentLanguage(c.language);
        EXPECT_EQ(SpriteLink(c.name, c.path).Load().path, c.expected)
            << c.theme << " " << static_cast<int>(c.language) << " " << c.path << "/" << c.name;
    }
    // Without fallback only the location itself counts.
    GraphicTheme::SetCurrent("GUI");
    // The empty theme and language stand for the current ones, GUI and the EN left by the last
    // row. The one place looked at is thus GUI/EN/ui/card, while the picture lies in
    // GUI/ui/card.png. The next line finds it because Load falls back.
    EXPECT_EQ((AssetLink::GetAsset<SpriteAsset>("card", "ui/card", false, "", "")).path, "");
    EXPECT_NE(TextureLink("card", "ui/card").Load(), nullptr);
}

TEST(AssetLinkTest, LocationsEqualityAndTheSilentClip) {
    ThemeStore store({});
    // "~" leaves the language folder out, and an empty theme or language means the current one,
    // here Default and EN. The name "n" does not become part of the location.
    EXPECT_EQ(AssetLink::getThemedLocation("n", "ui/x", "GUI", "~"), "GUI/ui/x");
    EXPECT_EQ(AssetLink::getThemedLocation("n", "ui/x", "GUI", "AR"), "GUI/AR/ui/x");
    EXPECT_EQ(AssetLink::getThemedLocation("n", "ui/x", "", ""), "Default/EN/ui/x");
    EXPECT_TRUE(AssetLink("a", "p") == AssetLink("a", "p"));
    EXPECT_FALSE(AssetLink("a", "p") == AssetLink("a", "q"));
    EXPECT_FALSE(AssetLink("a", "p") == AssetLink("A", "p"));

    // The store holds no sound, yet the link gives a clip of a single frame and not null, so
    // callers can count on having a clip.
    AudioClipAsset clip = AudioClipLink("ding", "sounds/ding").Load();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "EmptyAudioClip");
    EXPECT_EQ(clip->frames(), 1u);

    platform::LogCapture log;
    // A type the lookup has no loader for. Asking for it compiles and is reported in the log at
    // run time, so the capture has to be in place before the call.
    struct Other {
        explicit operator bool() const { return false; }
    };
    (void)AssetLink::GetAsset<Other>("x", "y", true, "", "");
    EXPECT_TRUE(log.Contains("Unhandled type : "));
}

TEST(GraphicThemeTest, CurrentDefaultsAndRaisesOnlyOnAChange) {
    ThemeStore store({});
    EXPECT_EQ(GraphicTheme::Current(), "Default");
    int raised = 0;
    auto id = GraphicTheme::OnThemeChanged().AddListener([&] { ++raised; });
    // Nothing is stored yet, but the new value is compared with what Current() reports, not with
    // the raw preference, so choosing the default explicitly raises nothing.
    GraphicTheme::SetCurrent("Default");
    EXPECT_EQ(raised, 0);
    GraphicTheme::SetCurrent("GUI");
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(platform::Prefs::GetString("CurrentTheme"), "GUI");
    // The event is static and outlives this test, while the listener holds a reference to the
    // local `raised`; left in place, a later theme change would write to a dead variable.
    GraphicTheme::OnThemeChanged().RemoveListener(id);

    // Deleting the key directly bypasses SetCurrent and makes Current() fall back to the default
    // again. The theme set is written after Current() was already asked without one, so its
    // absence must not have been remembered.
    platform::Prefs::DeleteKey("CurrentTheme");
    store.assets.Write("GraphicThemeSet.json", R"({"AvailableThemes": ["Classic", "GUI"]})");
    EXPECT_EQ(GraphicTheme::ThemeDefaultValue(), "Classic");
    EXPECT_EQ(GraphicTheme::Current(), "Classic");
}

TEST(GraphicThemeTest, ThemedGraphicsFollowTheThemeAndLanguageWhileActive) {
    ThemeStore store({"Default/ui/button.png", "GUI/ui/button.png", "GUI/ui/pressed.png",
                      "Default/EN/ui/title.png", "Default/AR/ui/title.png", "GUI/ui/back.png"});
    // Declared after the store and so destroyed before it, while the Localization that themed
    // components keep a pointer to still exists.
    platform::testing::InterfaceScene scene;
    auto* holder = scene.Box("Button", nullptr, 0, 0, 100, 40);
    // Kept inactive while components are added, so their first load happens on activation, when
    // the links are filled in.
    holder->SetActive(false);
    auto* image = holder->GetComponent<platform::Image>();
    auto* selectable = holder->AddComponent<platform::Selectable>();
    selectable->pressedSprite = "authored.png";
    selectable->disabledSprite = "authored-disabled.png";
    auto* imageTheme = holder->AddComponent<ImageTheme>();
    imageTheme->sprite = {"button", "ui/button"};
    auto* selectableTheme = holder->AddComponent<SelectableTheme>();
    // The pressed picture exists in GUI alone and the disabled one nowhere. A link that finds
    // nothing must leave the authored sprite as it is.
    selectableTheme->spriteState.pressedSprite = {"pressed", "ui/pressed"};
    selectableTheme->spriteState.disabledSprite = {"gone", "ui/gone"};
    auto* title = scene.Box("Title", nullptr, 0, 50, 100, 40);
    title->SetActive(false);
    auto* titleTheme = title->AddComponent<ImageTheme>();
    titleTheme->sprite = {"title", "ui/title"};
    auto* backdrop = platform::SceneObject::Create("Backdrop", scene.canvas);
    backdrop->SetActive(false);
    auto* raw = backdrop->AddComponent<platform::RawImage>();
    backdrop->AddComponent<RawImageTheme>()->sprite = {"back", "ui/back"};
    holder->SetActive(true);
    title->SetActive(true);
    backdrop->SetActive(true);

    EXPECT_EQ(image->sprite, "Default/ui/button.png");
    EXPECT_EQ(selectable->pressedSprite, "authored.png");  // no default-theme picture
    // The test never sets m_Image; the component finds the image on its own element.
    EXPECT_EQ(titleTheme->m_Image->sprite, "Default/EN/ui/title.png");
    EXPECT_EQ(raw->texture(), nullptr);

    GraphicTheme::SetCurrent("GUI");
    EXPECT_EQ(image->sprite, "GUI/ui/button.png");
    EXPECT_EQ(selectable->pressedSprite, "GUI/ui/pressed.png");
    EXPECT_EQ(selectable->disabledSprite, "authored-disabled.png");
    EXPECT_NE(raw->texture(), nullptr);

    // The theme is still GUI, which has no title picture, so the lookup moves to the default theme
    // but keeps the language: Default/AR/ui/title.png, not the English one.
    store.languages->SetCurrentLanguage(LanguageCode::AR);
    EXPECT_EQ(titleTheme->m_Image->sprite, "Default/AR/ui/title.png");

    // Inactive graphics keep their look until they are shown again.
    holder->SetActive(false);
    // The inactive holder does not hear this change. It catches up on activation, which loads
    // again for the theme current by then.
    GraphicTheme::SetCurrent("Default");
    EXPECT_EQ(image->sprite, "GUI/ui/button.png");
    holder->SetActive(true);
    EXPECT_EQ(image->sprite, "Default/ui/button.png");
}

// GUI leaves out the "text" colour on purpose, to test the fallback to Default. The type scale
// stands outside the themes, so "title" is 30 in both.
constexpr const char* kTokens = R"({
 "typeScale": {"body": 22, "title": 30},
 "themes": {
  "Default": {"colors": {"text": "#102030FF", "surface": "#FFFFFFFF"},
              "buttons": {"primary": {"normal": "#2F6FD0FF", "highlighted": "#2A63BBFF",
                                      "pressed": "#1F4F99FF", "disabled": "#6B7482FF",
                                      "text": "surface"}}},
  "GUI": {"colors": {"surface": "#FFFBF0FF"},
          "buttons": {"primary": {"normal": "#0E6466FF", "highlighted": "#0B5557FF",
                                  "pressed": "#083F41FF", "disabled": "#6E6A66FF",
                                  "text": "surface"}}}
 }
})";

// EXPECT and not ASSERT, since a function that returns a value cannot use a fatal assertion; a bad
// literal marks the test as failed and still returns a colour.
platform::Color Hex(const char* text) {
    platform::Color c;
    EXPECT_TRUE(platform::ParseColor(text, c));
    return c;
}

// The intro's title is a picture with text: every interface language has its own, in every
// theme, rather than falling back to the English one.
TEST(GraphicThemeTest, EveryInterfaceLanguageHasItsOwnTitlePicture) {
    // A file that cannot be opened gives an empty string, not an error.
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const char* theme : {"Default", "GUI"}) {
        const std::string root = std::string(MIRELUNE_ASSETS_DIR) + "/" + theme + "/";
        const std::string english = bytes(root + "EN/ui/title.png");
        // Without this stop, a missing English picture would differ from all the others and the
        // comparisons below would pass for nothing.
        ASSERT_FALSE(english.empty()) << theme;
        for (LanguageCode language : Localization::DefaultLanguages()) {
            const std::string name(Localize::LanguageCodeName(language));
            const std::string path = root + name + "/ui/title.png";
            auto picture = platform::ReadPng(path);
            ASSERT_TRUE(picture) << path;
            EXPECT_EQ(picture->Width(), 640) << path;
            if (language == LanguageCode::EN) continue;
            // Catches a language whose picture is just a byte-for-byte copy of the English file.
            EXPECT_NE(bytes(path), english) << path;
        }
    }
}

TEST(StyleThemeTest, ColoursStatesAndSizesComeFromTheTokensOfTheTheme) {
    ThemeStore store({});
    store.assets.Write("DesignTokens.json", kTokens);
    platform::testing::InterfaceScene scene;
    auto* button = scene.Box("Button", nullptr, 0, 0, 100, 40);
    auto* image = button->GetComponent<platform::Image>();
    // Any colour but white will do, so that the white expected later can only come from doLoad.
    image->color = Hex("#123456FF");
    auto* selectable = button->AddComponent<platform::Selectable>();
    auto* buttonStyle = button->AddComponent<StyleTheme>();
    buttonStyle->buttonStyle = "primary";
    buttonStyle->doLoad();  // a scene file sets the fields before the first load
    auto* label = platform::SceneObject::Create("Label", button);
    auto* text = label->AddComponent<platform::Text>();
    text->fontSize = 17;
    auto* labelStyle = label->AddComponent<StyleTheme>();
    labelStyle->colorRole = "text";
    labelStyle->textStyle = "title";
    labelStyle->doLoad();
    auto* odd = platform::SceneObject::Create("Odd", button);
    auto* oddText = odd->AddComponent<platform::Text>();
    oddText->color = Hex("#ABCDEFFF");
    oddText->fontSize = 19;
    auto* oddStyle = odd->AddComponent<StyleTheme>();
    oddStyle->colorRole = "missing";
    oddStyle->textStyle = "missing";
    oddStyle->doLoad();

    EXPECT_EQ(image->color, platform::Color::White());  // the state colour alone tints it
    EXPECT_EQ(selectable->normalColor, Hex("#2F6FD0FF"));
    // The tokens have no selected colour; that state takes the normal one, so a button does not
    // change its look by staying selected.
    EXPECT_EQ(selectable->selectedColor, Hex("#2F6FD0FF"));
    EXPECT_EQ(selectable->pressedColor, Hex("#1F4F99FF"));
    EXPECT_EQ(selectable->disabledColor, Hex("#6B7482FF"));
    // The label's own colorRole decides. The surrounding button style names "surface" for its
    // label, which would have given #FFFFFFFF.
    EXPECT_EQ(text->color, Hex("#102030FF"));
    EXPECT_EQ(text->fontSize, 30);
    EXPECT_EQ(oddText->color, Hex("#ABCDEFFF"));  // unknown names keep the scene's values
    EXPECT_EQ(oddText->fontSize, 19);

    // No doLoad call follows: the components reload through their theme listeners.
    GraphicTheme::SetCurrent("GUI");
    EXPECT_EQ(selectable->normalColor, Hex("#0E6466FF"));
    EXPECT_EQ(selectable->highlightedColor, Hex("#0B5557FF"));
    EXPECT_EQ(text->color, Hex("#102030FF"));  // GUI lists no text colour: the default's
    GraphicTheme::SetCurrent("Default");
    EXPECT_EQ(selectable->normalColor, Hex("#2F6FD0FF"));
}

// Parse refuses the whole text at the first problem and names the place by its dotted path. A font
// size of 0 is as bad as a word, and a button style must list its colours in full: with "normal"
// alone, the message names "highlighted".
TEST(DesignTokensTest, DamagedTokensNameWhatIsWrong) {
    const struct {
        const char* json;
        const char* error;  // a part of the message
    } cases[] = {
        {"[]", "expected an object"},
        {"{\"typeScale\": {\"body\": \"big\"}}", "typeScale.body"},
        {"{\"typeScale\": {\"body\": 0}}", "typeScale.body"},
        {"{\"themes\": {\"GUI\": {\"colors\": {\"text\": \"blue\"}}}}", "themes.GUI.colors.text"},
        {"{\"themes\": {\"GUI\": {\"buttons\": {\"primary\": {\"normal\": \"#000000FF\"}}}}}",
         "themes.GUI.buttons.primary: no highlighted colour"},
        {"not json", "not JSON"},
    };
    for (const auto& c : cases) {
        auto tokens = DesignTokens::Parse(c.json);
        ASSERT_FALSE(tokens.ok()) << c.json;
        EXPECT_NE(tokens.error().find(c.error), std::string::npos) << tokens.error();
    }
}

TEST(ThemeControllerTest, AcceptsOneChangeASecondAfterTheFirstSecond) {
    ThemeStore store({});
    platform::testing::InterfaceScene scene;
    ThemeController* controller = ThemeController::Instance();
    EXPECT_EQ(controller->gameObject().name(), "ThemeController");
    EXPECT_EQ(ThemeController::Instance(), controller);
    int pre = 0;
    controller->onPreThemeChanged.AddListener([&] { ++pre; });
    // `at` is the time since start-up and `preAfter` the running total of notices. The request at
    // 0.6 must not restart the wait, or 1.5 would come just 0.9 s later and be refused. Likewise
    // 2.7 is measured from the accepted change at 1.5 (1.2 s), not from the ignored request at 2.2
    // (0.5 s).
    struct Step {
        double at;
        const char* request;
        const char* themeAfter;
        int preAfter;
    } steps[] = {
        {0.5, "GUI", "GUI", 0},          // start-up: at once, no notice
        {0.6, "GUI", "GUI", 0},          // the present theme: nothing
        {1.5, "Default", "Default", 1},  // accepted
        {2.2, "GUI", "Default", 1},      // within a second of the last change: ignored
        {2.7, "GUI", "GUI", 2},
    };
    for (const Step& s : steps) {
        // Advance takes a step, not a time of day: going from 1.5 to 2.2 adds 0.7.
        platform::Time::Advance(s.at - platform::Time::realtimeSinceStartup());
        controller->changeTheme(s.request);
        EXPECT_EQ(GraphicTheme::Current(), s.themeAfter) << s.at;
        EXPECT_EQ(pre, s.preAfter) << s.at;
    }

    int preLanguage = 0;
    controller->onPreLanguageChanged.AddListener([&] { ++preLanguage; });
    // Made on the language store itself, with the clock still at the last theme change, so the
    // controller passes this notice on without applying its one-second limit.
    store.languages->SetCurrentLanguage(LanguageCode::AR);
    EXPECT_EQ(preLanguage, 1);
}

}  // namespace
}  // namespace VelkStandardExt::Theme
