// The localized interface components against one small store and one font family.
#include <gtest/gtest.h>

#include <functional>

#include "lib/localize/alignment_flip.h"
#include "lib/localize/font_localizer.h"
#include "lib/localize/localization.h"
#include "lib/localize/log_capture_test_util.h"
#include "lib/localize/texture_localizer.h"
#include "lib/localize/ui_align_localizer.h"
#include "lib/localize/ui_image_localizer.h"
#include "lib/localize/ui_input_field_localizer.h"
#include "lib/localize/ui_text_localize_layout.h"
#include "lib/localize/ui_text_localizer.h"
#include "lib/utils/ui_util.h"
#include "platform/canvas.h"
#include "platform/interface_assets.h"
#include "platform/interface_test_scene.h"
#include "platform/portrait_layout.h"
#include "platform/texture.h"

namespace VelkStandardExt::Localize {
namespace {

using L = LanguageCode;
using platform::TextAnchor;

// The four font paths serve twice: as the entries of the "Sans" family and as the values the tests
// expect in a label's `font`, so both sides change together.
constexpr const char* kLatin = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
constexpr const char* kArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
constexpr const char* kUrdu = "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf";
constexpr const char* kHindi = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";

// Installs the store and the font families; declared before the scene, so that they are
// taken away only after the scene's components have stopped listening.
struct Stores {
    // Not owning: the object belongs to Localization once installed, and the pointer is good until
    // the destructor replaces the instance with null.
    Localization* store = nullptr;

    Stores() {
        // The language list fixes the column order: the texts of an item stand in the same order,
        // so for "Total score" column 1 is Arabic and column 4 Filipino. A language added here
        // needs a text in each item and a font in the family below.
        auto owned = std::make_unique<Localization>(
            std::vector<L>{L::EN, L::AR, L::UR, L::HI, L::FIL},
            std::vector<LocalizationItem>{
                {"Total score",
                 {"Total score", "النتيجة الكلية", "کل اسکور", "कुल अंक", "Kabuuang iskor"},
                 ""},
                {"flag", {"sprites/flag-en", "sprites/flag-ar", "", "", ""}, ""},
            });
        // The pointer has to be taken before the move, which leaves `owned` null.
        store = owned.get();
        Localization::SetInstanceForTests(std::move(owned));
        FontLocalizer families;
        // One font per language, in the order of the store's languages. Filipino is written in
        // Latin letters, so the Latin font stands in both the first and the last place.
        families.fonts = {{"Sans", {kLatin, kArabic, kUrdu, kHindi, kLatin}}};
        FontLocalizer::SetInstanceForTests(families);
    }
    // Both instances are global to the process, so they are cleared here; otherwise the next test
    // would start with this one's language and items.
    ~Stores() {
        Localization::SetInstanceForTests(nullptr);
        FontLocalizer::SetInstanceForTests(std::nullopt);
    }
};

struct Screen {
    Stores stores;
    // Read from `stores`, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    Localization* store = stores.store;
    platform::testing::InterfaceScene scene;

    // Gives back a text on an inactive element. A test adds its localizer, fills in the fields and
    // then activates the element, which is when the localizer first applies the language.
    platform::Text* Label(const std::string& text, TextAnchor alignment,
                          const std::string& font = "") {
        auto* o = scene.Box("Label", nullptr, 0, 0, 300, 40);
        // Must come before any localizer is added, since one added to an active element could
        // start before its fields are set.
        o->SetActive(false);
        auto* label = o->AddComponent<platform::Text>();
        label->text = text;
        label->alignment = alignment;
        label->font = font;
        return label;
    }
};

// The flip sets a side rather than swapping sides: for a right-to-left language UpperLeft (0)
// becomes UpperRight (2), and UpperRight stays 2. Applying it twice therefore changes nothing
// more, and the centre column (1, 4, 7) keeps its place in both directions.
TEST(AlignmentFlip, MovesOnlyTheSideColumns) {
    const TextAnchor all[] = {
        TextAnchor::UpperLeft,  TextAnchor::UpperCenter,  TextAnchor::UpperRight,
        TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight,
        TextAnchor::LowerLeft,  TextAnchor::LowerCenter,  TextAnchor::LowerRight};
    // Expected values by position in `all`, numbered row by row: the row is i / 3 and the column i
    // % 3. Entry 3, MiddleLeft, gives 5 to the right and stays 3 to the left.
    const int toRight[] = {2, 1, 2, 5, 4, 5, 8, 7, 8};
    const int toLeft[] = {0, 1, 0, 3, 4, 3, 6, 7, 6};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(static_cast<int>(FlipAlignment(all[i], LanguageDir::RightToLeft)), toRight[i]);
        EXPECT_EQ(static_cast<int>(FlipAlignment(all[i], LanguageDir::LeftToRight)), toLeft[i]);
    }
}

// After the first step the label shows Arabic, which is no key of the store, so the later
// translations can be right only if the localizer keeps "Total score" as its key apart from the
// text shown.
TEST(UITextLocalizer, FollowsEveryLanguageWithTextAlignmentAndFont) {
    Screen s;
    auto* label = s.Label("Total score", TextAnchor::MiddleLeft);
    auto* centred = s.Label("Total score", TextAnchor::MiddleCenter);
    for (auto* text : {label, centred}) {
        text->gameObject().AddComponent<UITextLocalizer>();
        text->gameObject().SetActive(true);
    }
    struct Step {
        L language;
        const char* text;
        TextAnchor alignment;
        const char* font;
    } steps[] = {
        {L::AR, "النتيجة الكلية", TextAnchor::MiddleRight, kArabic},
        {L::UR, "کل اسکور", TextAnchor::MiddleRight, kUrdu},
        {L::HI, "कुल अंक", TextAnchor::MiddleLeft, kHindi},
        {L::FIL, "Kabuuang iskor", TextAnchor::MiddleLeft, kLatin},
        {L::EN, "Total score", TextAnchor::MiddleLeft, kLatin},
    };
    // The order matters: Arabic to Urdu keeps the direction, Urdu to Hindi turns it back, and the
    // last step returns to the starting language to show that nothing of the earlier ones is left
    // behind.
    for (const Step& step : steps) {
        s.store->SetCurrentLanguage(step.language);
        EXPECT_EQ(label->text, step.text);
        EXPECT_EQ(label->alignment, step.alignment);
        EXPECT_EQ(label->font, step.font);
        EXPECT_EQ(centred->alignment, TextAnchor::MiddleCenter);
    }
}

// Two kinds of text written straight to the label while Arabic is current: one already in Arabic
// letters, which leaves the key alone, and one in Latin letters that the store does not know,
// which becomes a new item.
TEST(UITextLocalizer, TextsThatAreNoKeys) {
    Screen s;
    LogCapture log;
    auto* label = s.Label("Total score", TextAnchor::UpperLeft);
    auto* localizer = label->gameObject().AddComponent<UITextLocalizer>();
    label->gameObject().SetActive(true);
    s.store->SetCurrentLanguage(L::AR);

    label->SetText("مرحبا");  // Arabic set by code: shown as it is, no key
    // A frame is run before the checks, because the text was set on the label directly and the
    // localizer has to get its turn to notice it.
    s.scene.Frame();
    EXPECT_EQ(label->text, "مرحبا");
    EXPECT_EQ(localizer->key(), "Total score");

    label->SetText("Unheard of words");  // a new key: shown as is and added to the table
    s.scene.Frame();
    EXPECT_EQ(label->text, "Unheard of words");
    // The store starts with two items, so three means that the unknown words were added once and
    // that the Arabic text before them added nothing. ASSERT stops the test here, since the lines
    // below read the last item.
    ASSERT_EQ(s.store->Items().size(), 3u);
    EXPECT_EQ(s.store->Items().back().Key, "Unheard of words");
    // The new item's description is the label's path in the scene, which tells a translator or
    // maintainer where the text came from.
    EXPECT_EQ(s.store->Items().back().Description, label->gameObject().Path());
}

// No frame is run between the write and the checks: through UIUtil::SetText the key and the
// translated text must both be in place when the call returns.
TEST(UITextLocalizer, CodeWritingThroughTheInterfaceHelperSetsTheKey) {
    Screen s;
    auto* label = s.Label("", TextAnchor::MiddleCenter);
    auto* localizer = label->gameObject().AddComponent<UITextLocalizer>();
    label->gameObject().SetActive(true);
    s.store->SetCurrentLanguage(L::UR);
    UIUtil::SetText(*label, "Total score");
    EXPECT_EQ(localizer->key(), "Total score");
    EXPECT_EQ(label->text, "کل اسکور");
}

// A label's font is matched against the English entry of each family. The Hindi font is in the
// family, but in the Hindi place, so it does not match and stays even in Arabic.
TEST(UITextLocalizer, FontOfNoFamilyStaysAndAMissingFontFallsBackToLatin) {
    Screen s;
    auto* own = s.Label("Total score", TextAnchor::UpperLeft, kHindi);  // no family's EN font
    own->gameObject().AddComponent<UITextLocalizer>();
    own->gameObject().SetActive(true);
    s.store->SetCurrentLanguage(L::AR);
    EXPECT_EQ(own->font, kHindi);

    FontLocalizer broken;
    // Only the Arabic path is broken; the English entry still matches, so the lookup reaches the
    // file that cannot be loaded.
    broken.fonts = {{"Sans", {kLatin, "/nonexistent/Arabic.ttf", kUrdu, kHindi, kLatin}}};
    FontLocalizer::SetInstanceForTests(broken);
    // Back to English before the second label is made, so that the switch to Arabic below is a
    // real change of language for it.
    s.store->SetCurrentLanguage(L::EN);
    LogCapture log;
    auto* label = s.Label("Total score", TextAnchor::UpperLeft);
    label->gameObject().AddComponent<UITextLocalizer>();
    label->gameObject().SetActive(true);
    s.store->SetCurrentLanguage(L::AR);
    EXPECT_EQ(label->font, kLatin);
    EXPECT_EQ(label->text, "النتيجة الكلية");
    bool logged = false;
    // Other lines may be logged on the way, so the message is searched for among all captured
    // lines instead of being expected at a fixed place.
    for (const auto& line : log.lines)
        logged = logged || line.find("Latin font stands in") != line.npos;
    EXPECT_TRUE(logged);
}

// The element is shown once in English and then hidden, so the localizer has a language already
// applied that grows out of date while it is hidden.
TEST(UITextLocalizer, InactiveElementWaitsUntilItIsShown) {
    Screen s;
    auto* label = s.Label("Total score", TextAnchor::MiddleLeft);
    auto* localizer = label->gameObject().AddComponent<UITextLocalizer>();
    label->gameObject().SetActive(true);
    label->gameObject().SetActive(false);
    // Counted after hiding, so the localizer is not in this number; the check at the end expects
    // exactly one more once the element is shown again.
    const std::size_t listeners = s.store->OnPreLanguageChanged.ListenerCount();
    s.store->SetCurrentLanguage(L::AR);
    EXPECT_EQ(label->text, "Total score");
    EXPECT_EQ(label->alignment, TextAnchor::MiddleLeft);
    // Still English although the store is at Arabic: this difference is what tells that the
    // element has to be brought up to date when shown.
    EXPECT_EQ(localizer->localizedLanguage, static_cast<int>(L::EN));
    label->gameObject().SetActive(true);
    EXPECT_EQ(label->text, "النتيجة الكلية");
    EXPECT_EQ(label->alignment, TextAnchor::MiddleRight);
    EXPECT_EQ(s.store->OnPreLanguageChanged.ListenerCount(), listeners + 1);
}

// The typed words are a key of the store on purpose: a plain text localizer would turn them into
// Arabic. Here the alignment and font follow the language, the words stay, and the item count
// stays at two.
TEST(UIInputFieldLocalizer, KeepsWhatWasTypedWhileAlignmentFollows) {
    Screen s;
    auto* typed = s.Label("", TextAnchor::MiddleLeft);
    typed->gameObject().AddComponent<UIInputFieldLocalizer>();
    typed->gameObject().SetActive(true);
    typed->SetText("Total score");
    s.scene.Frame();
    s.store->SetCurrentLanguage(L::AR);
    EXPECT_EQ(typed->text, "Total score");
    EXPECT_EQ(typed->alignment, TextAnchor::MiddleRight);
    EXPECT_EQ(typed->font, kArabic);
    EXPECT_EQ(s.store->Items().size(), 2u);
}

// Mirroring works on x alone: the anchors become 1 - x and change places, the pivot becomes 1 - x
// and the position changes sign. Anchors 0.1 to 0.3 thus become 0.7 to 0.9, with the smaller one
// still in anchorMin.
TEST(UIAlignLocalizer, MirrorsOnceAndBackAndNeverWithNone) {
    Screen s;
    auto* row = s.scene.Box("Row", nullptr, 0, 0, 600, 50);
    auto* own = s.scene.Box("Own", nullptr, 0, 0, 100, 50);
    auto* fixed = s.scene.Box("Fixed", nullptr, 0, 0, 100, 50);
    auto* first = s.scene.Box("First", row, 0, 0, 100, 50);
    for (auto* r : {own->GetComponent<platform::LayoutRect>()}) {
        r->anchorMin = {0.1f, 0.2f};
        r->anchorMax = {0.3f, 0.9f};
        r->anchoredPosition = {15, 7};
        r->pivot = {0.25f, 0.5f};
    }
    auto* ownAlign = own->AddComponent<UIAlignLocalizer>();
    fixed->AddComponent<UIAlignLocalizer>()->alignment = Alignment::None;
    auto* rowAlign = row->AddComponent<UIAlignLocalizer>();
    // With child rects listed, those are mirrored and the row itself stays where it is, as the
    // unchanged `rowStart` shows below.
    rowAlign->childRects = {platform::Ref(first->GetComponent<platform::LayoutRect>())};
    const platform::Vector2 rowStart = row->GetComponent<platform::LayoutRect>()->anchoredPosition;

    s.store->SetCurrentLanguage(L::AR);
    auto* r = own->GetComponent<platform::LayoutRect>();
    EXPECT_FLOAT_EQ(r->anchorMin.x, 0.7f);
    EXPECT_FLOAT_EQ(r->anchorMax.x, 0.9f);
    EXPECT_FLOAT_EQ(r->anchorMin.y, 0.2f);
    EXPECT_FLOAT_EQ(r->pivot.x, 0.75f);
    EXPECT_FLOAT_EQ(r->anchoredPosition.x, -15);
    // The component records the direction it has applied. That record is what keeps a second
    // right-to-left language from mirroring again.
    EXPECT_EQ(ownAlign->alignment, Alignment::RightToLeft);
    EXPECT_EQ(first->GetComponent<platform::LayoutRect>()->anchorMin.x, 1);
    EXPECT_EQ(row->GetComponent<platform::LayoutRect>()->anchoredPosition.x, rowStart.x);
    EXPECT_EQ(fixed->GetComponent<platform::LayoutRect>()->pivot.x, 0);

    s.store->SetCurrentLanguage(L::UR);  // right to left again: nothing moves
    // A second mirroring would have brought anchorMin.x back to 1 - 0.9 = 0.1.
    EXPECT_FLOAT_EQ(r->anchorMin.x, 0.7f);
    s.store->SetCurrentLanguage(L::EN);
    EXPECT_FLOAT_EQ(r->anchorMin.x, 0.1f);
    EXPECT_FLOAT_EQ(r->anchoredPosition.x, 15);
    EXPECT_EQ(first->GetComponent<platform::LayoutRect>()->anchorMin.x, 0);
}

// A panel that mirrors and also has a portrait placement keeps its mirrored side whichever
// way the screen turns and in whichever order the two changes come.
TEST(UIAlignLocalizer, MirroringAndThePortraitPlacementAgree) {
    Screen s;
    auto* card = s.scene.Box("Card", nullptr, 0, 0, 1000, 600);
    auto* list = s.scene.Box("List", card, -370, 8, 320, 440);
    auto* portrait = list->AddComponent<platform::PortraitLayout>();
    portrait->anchoredPosition = {-85, -300};
    card->AddComponent<UIAlignLocalizer>()->childRects = {
        platform::Ref(list->GetComponent<platform::LayoutRect>())};
    auto* r = list->GetComponent<platform::LayoutRect>();
    // Applies the placement by hand after the size change, so no frame is needed between the
    // steps.
    auto turn = [&](platform::Vector2 screen) {
        platform::Canvas::SetScreenSize(screen);
        portrait->Apply();
    };
    const platform::Vector2 wide{1280, 720}, tall{720, 1280};
    // Each step builds on the state the one before it left, so the rows cannot be reordered
    // freely. The placement alone gives -370 when wide and -85 when tall; a right-to-left language
    // changes the sign. "wide again" is the hard case: the language changed while the panel was
    // tall, yet the wide position must come back mirrored, as 370.
    struct Step {
        const char* what;
        std::function<void()> act;
        float x;
    } steps[] = {
        {"wide, English", [&] { turn(wide); }, -370},
        {"Arabic", [&] { s.store->SetCurrentLanguage(L::AR); }, 370},
        {"tall", [&] { turn(tall); }, 85},
        {"English while tall", [&] { s.store->SetCurrentLanguage(L::EN); }, -85},
        {"Urdu while tall", [&] { s.store->SetCurrentLanguage(L::UR); }, 85},
        {"wide again", [&] { turn(wide); }, 370},
        {"English", [&] { s.store->SetCurrentLanguage(L::EN); }, -370},
        {"tall in English", [&] { turn(tall); }, -85},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_FLOAT_EQ(r->anchoredPosition.x, step.x) << step.what;
    }
    // The screen size is set through a static call and outlives the scene, so the test ends with
    // the wide one.
    turn(wide);
}

TEST(UIDirectionalGlyph, PointsAlongTheReadingDirection) {
    Screen s;
    auto* open = s.Label("", TextAnchor::MiddleCenter);
    auto* glyph = open->gameObject().AddComponent<UIDirectionalGlyph>();
    // Both glyphs are set before activation, which writes the one for the current language: U+203A
    // points right, U+2039 left.
    glyph->leftToRight = "\u203a";
    glyph->rightToLeft = "\u2039";
    open->gameObject().SetActive(true);
    EXPECT_EQ(open->text, "\u203a");
    s.store->SetCurrentLanguage(L::AR);
    EXPECT_EQ(open->text, "\u2039");
    s.store->SetCurrentLanguage(L::EN);
    EXPECT_EQ(open->text, "\u203a");
}

TEST(UIImageAndTextureLocalizer, LoadTheLanguagesOwnPictures) {
    Screen s;
    std::map<std::string, platform::Texture> textures;
    // The loader hands out addresses inside the map. A std::map never moves its elements, so the
    // pointers stay comparable while further textures are added.
    platform::InterfaceAssets::SetLoaders(nullptr,
                                          [&](const std::string& path) { return &textures[path]; });
    auto* image = s.scene.Box("Flag", nullptr, 0, 0, 10, 10);
    image->SetActive(false);
    image->AddComponent<UIImageLocalizer>()->key_ = "flag";
    auto* mesh = platform::SceneObject::Create("Board", s.scene.canvas);
    mesh->SetActive(false);
    platform::Material board, other;
    board.name = "Board";
    other.name = "Other";
    // Two materials, so that the choice by name shows: "Board" receives the picture and "Other"
    // must still have none at the end.
    mesh->AddComponent<platform::MeshRenderer>()->sharedMaterials = {&board, &other};
    auto* texture = mesh->AddComponent<TextureLocalizer>();
    texture->textureName = "notice";
    texture->material = "Board";
    image->SetActive(true);
    mesh->SetActive(true);
    EXPECT_EQ(image->GetComponent<platform::Image>()->sprite, "sprites/flag-en");
    // The path is put together from the language's English name and `textureName`, unlike the
    // sprite, whose path is the store's text for the key "flag".
    EXPECT_EQ(board.GetTexture("_MainTex"), &textures["textures/English/notice"]);

    s.store->SetCurrentLanguage(L::AR);
    EXPECT_EQ(image->GetComponent<platform::Image>()->sprite, "sprites/flag-ar");
    EXPECT_EQ(board.GetTexture("_MainTex"), &textures["textures/Arabic/notice"]);
    EXPECT_EQ(other.GetTexture("_MainTex"), nullptr);
    // The loader refers to the local `textures`, so it must be dropped before the test returns.
    platform::InterfaceAssets::Reset();
}

// Neither component translates the text. UITextLocalizeLayout follows each change of language;
// LocalizeLayout sets the side when its element is activated and then keeps it, so it turns to the
// right only after being hidden and shown in Arabic.
TEST(UITextLocalizeLayout, FlipsAlignmentOnlyAndLocalizeLayoutOnlyOnActivation) {
    Screen s;
    auto* follows = s.Label("Code's own text", TextAnchor::UpperLeft);
    follows->gameObject().AddComponent<UITextLocalizeLayout>();
    auto* once = s.Label("Once", TextAnchor::LowerRight);
    once->gameObject().AddComponent<LocalizeLayout>();
    follows->gameObject().SetActive(true);
    once->gameObject().SetActive(true);
    EXPECT_EQ(once->alignment, TextAnchor::LowerLeft);
    s.store->SetCurrentLanguage(L::AR);
    EXPECT_EQ(follows->alignment, TextAnchor::UpperRight);
    EXPECT_EQ(follows->text, "Code's own text");
    EXPECT_EQ(once->alignment, TextAnchor::LowerLeft);
    once->gameObject().SetActive(false);
    once->gameObject().SetActive(true);
    EXPECT_EQ(once->alignment, TextAnchor::LowerRight);
}

}  // namespace
}  // namespace VelkStandardExt::Localize

namespace VelkStandardExt::Localize {
namespace {

// Every kind of localizer on one inactive element: none listens or changes anything while
// the language changes; each applies the language it finds when the element is shown.
TEST(Localizers, SilentWhileInactiveAndUpToDateWhenShown) {
    Screen s;
    std::map<std::string, platform::Texture> textures;
    platform::InterfaceAssets::SetLoaders(nullptr,
                                          [&](const std::string& path) { return &textures[path]; });
    auto* label = s.Label("Total score", TextAnchor::UpperLeft);
    auto& o = label->gameObject();
    o.AddComponent<UITextLocalizer>();
    o.AddComponent<UIAlignLocalizer>();
    // A value that matches neither flag picture, so that an early change by the image localizer
    // would be noticed.
    o.GetComponent<platform::Image>()->sprite = "sprites/none";
    o.AddComponent<UIImageLocalizer>()->key_ = "flag";
    platform::Material board;
    board.name = "Board";
    o.AddComponent<platform::MeshRenderer>()->sharedMaterials = {&board};
    auto* texture = o.AddComponent<TextureLocalizer>();
    texture->textureName = "notice";
    texture->material = "Board";
    // Taken with all four localizers already added but not yet active, so it counts none of them.
    const std::size_t listeners = s.store->OnPreLanguageChanged.ListenerCount();

    s.store->SetCurrentLanguage(L::AR);
    EXPECT_EQ(s.store->OnPreLanguageChanged.ListenerCount(), listeners);
    auto* r = o.GetComponent<platform::LayoutRect>();
    EXPECT_EQ(label->text, "Total score");
    EXPECT_EQ(r->pivot.x, 0);
    EXPECT_EQ(o.GetComponent<platform::Image>()->sprite, "sprites/none");
    EXPECT_EQ(board.GetTexture("_MainTex"), nullptr);

    o.SetActive(true);
    // One listener each for the text, alignment, image and texture localizers.
    EXPECT_EQ(s.store->OnPreLanguageChanged.ListenerCount(), listeners + 4);
    EXPECT_EQ(label->text, "النتيجة الكلية");
    EXPECT_EQ(label->alignment, TextAnchor::UpperRight);
    // The pivot goes from 0 to 1 - 0 = 1: the change to Arabic happened while the element was
    // hidden and is made up for on activation.
    EXPECT_EQ(r->pivot.x, 1);
    EXPECT_EQ(o.GetComponent<platform::Image>()->sprite, "sprites/flag-ar");
    EXPECT_EQ(board.GetTexture("_MainTex"), &textures["textures/Arabic/notice"]);
    o.SetActive(false);
    // Back to the first count: hiding the element takes all four listeners away again, so none is
    // left to be called for a hidden element.
    EXPECT_EQ(s.store->OnPreLanguageChanged.ListenerCount(), listeners);
    platform::InterfaceAssets::Reset();
}

}  // namespace
}  // namespace VelkStandardExt::Localize
