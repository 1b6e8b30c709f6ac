/*
 * Checks the interface helpers against small scenes, mostly built in an Engine of the test's own.
 * Text measuring runs on a fake glyph source first, so widths and heights can be worked out by
 * hand, and then on the default font. The localizer component defined here is registered by name
 * before the tests run, which gives SetText something to find. The last test leaves the helpers
 * and drives PanelAlphaEffect through engine steps.
 */
#include "lib/utils/ui_util.h"

#include <gtest/gtest.h>

#include <map>

#include "lib/utils/graphics_alpha_effect.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/interface_test_scene.h"
#include "platform/scene_object.h"

using namespace platform;
namespace UI = VelkStandardExt::UIUtil;

// Stands in for the localization layer's text localizer, which registers under this name.
class UITextLocalizer : public Behaviour {
    MIRELUNE_COMPONENT(UITextLocalizer)
  public:
    std::string m_key;
};
// Makes the type and its m_key field reachable by name, so code that knows nothing of this class
// can still find and fill it.
MIRELUNE_REGISTER(UITextLocalizer, "UITextLocalizer", Behaviour,
                  t.Field("m_key", &UITextLocalizer::m_key);)

namespace {

TEST(UIUtilTest, AlignmentMirroring) {
    using A = TextAnchor;
    // Each row gives a starting alignment and the result of either call. The rows cover three
    // heights by three sides, so a text already on the wanted side must stay: UpperRight sent
    // right is still UpperRight.
    struct Case {
        A from, right, left;
    } cases[] = {
        {A::UpperLeft, A::UpperRight, A::UpperLeft},
        {A::MiddleLeft, A::MiddleRight, A::MiddleLeft},
        {A::LowerLeft, A::LowerRight, A::LowerLeft},
        {A::UpperRight, A::UpperRight, A::UpperLeft},
        {A::MiddleRight, A::MiddleRight, A::MiddleLeft},
        {A::LowerRight, A::LowerRight, A::LowerLeft},
        {A::UpperCenter, A::UpperCenter, A::UpperCenter},
        {A::MiddleCenter, A::MiddleCenter, A::MiddleCenter},
        {A::LowerCenter, A::LowerCenter, A::LowerCenter},
    };
    Engine engine;
    Text* text = SceneObject::Create("label")->AddComponent<Text>();
    for (const Case& c : cases) {
        text->alignment = c.from;
        UI::RightAlightText(*text);
        EXPECT_EQ(text->alignment, c.right) << static_cast<int>(c.from);
        // The first call may have moved the alignment, so the row's start is restored before the
        // opposite call.
        text->alignment = c.from;
        UI::LeftAlightText(*text);
        EXPECT_EQ(text->alignment, c.left) << static_cast<int>(c.from);
    }
}

TEST(UIUtilTest, StylingWithColourPutsStyleOutside) {
    EXPECT_EQ(UI::Styling("", Color::Red(), true, true), "");
    // The colour is written as red, green, blue and alpha in two hex digits each, so opaque red is
    // FF0000FF.
    EXPECT_EQ(UI::Styling("Hi", Color::Red(), true, false), "<b><color=#FF0000FF>Hi</color></b>");
    EXPECT_EQ(UI::Styling("Hi", Color::Red(), false, false), "<color=#FF0000FF>Hi</color>");
    // Unqualified FontStyle is the platform's enum here, so this goes through the platform
    // overload. Bold encloses italic.
    EXPECT_EQ(UI::Styling("Hi", FontStyle::BoldAndItalic), "<b><i>Hi</i></b>");
}

TEST(UIUtilTest, AlphaOfTheColourKeepsTheChannels) {
    Engine engine;
    Image* image = SceneObject::Create("i")->AddComponent<Image>();
    // The channels all differ, so a swapped or overwritten one would show.
    image->color = {0.2f, 0.4f, 0.6f, 1};
    UI::SetAlpha(*image, 0.25f);
    EXPECT_EQ(image->color, (Color{0.2f, 0.4f, 0.6f, 0.25f}));
    EXPECT_FLOAT_EQ(UI::GetAlpha(*image), 0.25f);
    EXPECT_FLOAT_EQ(image->GetAlpha(), 1);  // the renderer alpha is another thing
}

// Every letter advances 10 at glyph size 20; "?" has no glyph information.
std::optional<GlyphInfo> FakeGlyph(char32_t cp) {
    if (cp == U'?') return std::nullopt;
    GlyphInfo info;
    info.codePoint = cp;
    // W is taller but not wider than the other letters, which lets a case tell the height rule
    // from the width rule.
    info.size = cp == U'W' ? 30 : 20;
    info.advance = 10;
    return info;
}

TEST(UIUtilTest, TextBlockSize) {
    // In the first case the wider line gives 8 * 10 + 4 = 84 and the two lines give 2 * (20 + 4) =
    // 48. A "\r\n" has to count as one break: taken as two it would add an empty line and give 52.
    struct Case {
        std::string text;
        Vector2 size;
    } cases[] = {
        {"aaaaa\naaaaaaaa", {84, 48}},  // lines 50 and 80 wide at glyph size 20
        {"aaaaa\r\naaaaaaaa", {84, 48}},
        {"aa\raa", {24, 48}},
        {"aa\n", {24, 28}},  // a final break adds an empty line: height 0 + 4
        {"", {4, 4}},
        {"a?W", {34, 34}},  // no glyph: 10 wide, no height; the tallest glyph sets the line
    };
    for (const Case& c : cases) EXPECT_EQ(UI::GetTextSize(c.text, FakeGlyph), c.size) << c.text;
    // Three known glyphs give 30 with no padding. GetTextSize would count the unknown one as 10
    // and add 4, making 44.
    EXPECT_FLOAT_EQ(UI::GetTextWidth("ab?c", FakeGlyph), 30);  // no glyph adds nothing here
}

TEST(UIUtilTest, TextSizeWithARealFont) {
    std::unique_ptr<Font> font = Font::Load(Text::defaultFont);
    ASSERT_TRUE(font);
    Vector2 one = UI::GetTextSize("Ab", *font, 20, FontStyle::Normal);
    Vector2 two = UI::GetTextSize("Ab\nAb", *font, 20, FontStyle::Normal);
    // The advances depend on the font, so the width is checked against GetTextWidth instead of a
    // fixed number. The height is fixed by the requested size: 20 + 4.
    EXPECT_FLOAT_EQ(one.x, UI::GetTextWidth("Ab", *font, 20, FontStyle::Normal) + 4);
    EXPECT_FLOAT_EQ(one.y, 24);
    EXPECT_EQ(two, (Vector2{one.x, 48}));
}

TEST(UIUtilTest, WorldToCanvasPositionFromTheCanvasPivot) {
    Engine engine;
    // The conversion goes from screen to canvas proportions, so the expected points depend on this
    // size.
    Canvas::SetScreenSize({1280, 720});
    Camera* camera = SceneObject::Create("cam")->AddComponent<Camera>();
    LayoutRect* canvas = SceneObject::Create("Canvas")->AddComponent<LayoutRect>();
    canvas->sizeDelta = {800, 600};
    canvas->pivot = {0.5f, 0.5f};
    EXPECT_EQ(UI::WorldToCanvasPosition(*canvas, *camera, {640, 360, 0}), (Vector2{0, 0}));
    // The right end of the bottom edge lies half a canvas from a central pivot: 800 / 2 across and
    // 600 / 2 down, with y growing upwards.
    EXPECT_EQ(UI::WorldToCanvasPosition(*canvas, *camera, {1280, 0, 0}), (Vector2{400, -300}));
    canvas->pivot = {0, 0};
    // With the pivot in the lower left corner, 320 of 1280 is a quarter of 800, and the full
    // screen height is the full 600.
    EXPECT_EQ(UI::WorldToCanvasPosition(*canvas, *camera, {320, 720, 0}), (Vector2{200, 600}));
    EXPECT_EQ(Camera::main(), camera);
}

TEST(UIUtilTest, PointerOverAnObject) {
    platform::testing::InterfaceScene scene;
    scene.Box("Button", nullptr, 100, 100, 50, 50);
    EXPECT_FALSE(UI::IsPointerOverObject());
    // This point lies on the box and the later one well outside it, so the answer must follow the
    // pointer both ways.
    scene.Move({120, 120});
    EXPECT_TRUE(UI::IsPointerOverObject());
    scene.Move({500, 500});
    EXPECT_FALSE(UI::IsPointerOverObject());
}

TEST(UIUtilTest, SetTextGoesToTheLocalizerWhenThereIsOne) {
    Engine engine;
    SceneObject* plain = SceneObject::Create("plain");
    Text* text = plain->AddComponent<Text>();
    UI::SetText(*text, "Hello");
    EXPECT_EQ(text->text, "Hello");

    SceneObject* localized = SceneObject::Create("localized");
    Text* label = localized->AddComponent<Text>();
    auto* localizer = localized->AddComponent<UITextLocalizer>();
    label->text = "before";
    UI::SetTextValue(*label, "Menu");
    EXPECT_EQ(localizer->m_key, "Menu");
    // This localizer translates nothing, so the unchanged text shows that the value went to the
    // key alone.
    EXPECT_EQ(label->text, "before");
}

TEST(UIUtilTest, ApplicationPanelAlphaOverridesGraphicsEveryFrame) {
    Engine engine;
    SceneObject* panel = SceneObject::Create("panel");
    Image* own = panel->AddComponent<Image>();
    Image* child = SceneObject::Create("child", panel)->AddComponent<Image>();
    auto* effect = panel->AddComponent<PanelAlphaEffect>();
    engine.Step(0.1);
    // The panel's own image counts as well as the child's.
    EXPECT_EQ(effect->graphics.size(), 2u);

    effect->SetAlpha(1.5f);  // clamped to 1, the value it has: nothing changes
    effect->SetAlpha(0.5f);
    // The new alpha reaches the graphics at once, without waiting for a step.
    EXPECT_FLOAT_EQ(own->GetAlpha(), 0.5f);
    child->SetAlpha(1);  // a graphic resetting its own alpha
    engine.Step(0.1);
    EXPECT_FLOAT_EQ(child->GetAlpha(), 0.5f);

    panel->SetActive(false);
    // Enabling an inactive panel activates it and starts it from alpha 0, and the child follows
    // before the next step.
    effect->SetEnabled(true);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(effect->Alpha(), 0);
    EXPECT_FLOAT_EQ(child->GetAlpha(), 0);
}

}  // namespace
