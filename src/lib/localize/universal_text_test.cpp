/*
 * Checks how a label turns its text into quads, from case settings and Devanagari reordering to
 * right-to-left arrangement, pixel placement and the caret of an input field. Several tests
 * compare the label's mesh with that of a plain platform text already holding the expected
 * characters in drawing order, so expectations are written as strings and not as coordinates. The
 * Labels fixture puts a localization store into a shared slot before its scene is built and clears
 * the slot after the scene is gone. The arranged right-to-left string is filled while a mesh is
 * built, so the tests build one before they read it.
 */
#include "lib/localize/universal_text.h"

#include <gtest/gtest.h>

#include "lib/arabic/text_helpers.h"
#include "lib/localize/localization.h"
#include "platform/input_caret.h"
#include "platform/input_event.h"
#include "platform/input_field.h"
#include "platform/interface_test_scene.h"

namespace VelkStandardExt::Arabize {
namespace {

using platform::Vertex;
using L = Localize::LanguageCode;

// Declared before the scene, so that the store outlives the scene's components.
struct Store {
    Localize::Localization* store = nullptr;
    Store() {
        auto owned = std::make_unique<Localize::Localization>();
        // Taken before the move below, after which `owned` can no longer be relied on to hold the
        // store.
        store = owned.get();
        Localize::Localization::SetInstanceForTests(std::move(owned));
    }
    ~Store() { Localize::Localization::SetInstanceForTests(nullptr); }
};

struct Labels {
    // Members are built in this order, so `owner` must also stand before `store`, which copies its
    // pointer.
    Store owner;
    Localize::Localization* store = owner.store;
    platform::testing::InterfaceScene scene;

    // The defaults give each label the same box, so two labels can be compared position by
    // position.
    template <class T>
    T* Label(const std::string& text, float x = 100, float width = 400) {
        auto* o = platform::SceneObject::Create("Label", scene.canvas);
        platform::testing::InterfaceScene::Place(o, x, 100, width, 200);
        auto* label = o->AddComponent<T>();
        label->text = text;
        label->fontSize = 20;
        return label;
    }
    static std::vector<Vertex> Mesh(platform::Graphic& g) {
        std::vector<Vertex> mesh;
        g.BuildMesh(mesh);
        return mesh;
    }
    // The same quads as a plain text showing `shown` would draw.
    bool DrawsLike(UniversalText& label, const std::string& shown) {
        // The reference stands at the default place and width, so `label` must have been made with
        // the defaults too. Only the alignment is carried over; both get font size 20 from
        // Label().
        auto* plain = Label<platform::Text>(shown);
        plain->alignment = label.alignment;
        const auto a = Mesh(label), b = Mesh(*plain);
        // Two empty meshes count as different, so a text that draws nothing cannot pass.
        if (a.size() != b.size() || a.empty()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].position.x != b[i].position.x || a[i].position.y != b[i].position.y ||
                a[i].uv.x != b[i].uv.x || a[i].uv.y != b[i].uv.y)
                return false;
        return true;
    }
};

TEST(UniversalText, CharacterCaseAppliesToTheDrawingOnly) {
    Labels s;
    // Title case raises the first letter of each word and leaves the rest, so "SIGN" stays.
    // Sentence case also lowers the rest, so "SECOND" becomes "Second", and it keeps the double
    // space.
    struct Case {
        CharCase charCase;
        std::string text, drawn;
    } cases[] = {
        {CharCase::normal, "Hello World", "Hello World"},
        {CharCase::upper, "Total score", "TOTAL SCORE"},
        {CharCase::lower, "Total SCORE", "total score"},
        {CharCase::titleCase, "the red SIGN of stop", "The Red SIGN Of Stop"},
        {CharCase::sentenceCase, "first one. SECOND one.  third", "First one. Second one.  Third"},
    };
    for (const Case& c : cases) {
        auto* label = s.Label<UniversalText>(c.text);
        label->charCase = c.charCase;
        EXPECT_TRUE(s.DrawsLike(*label, c.drawn)) << c.text;
        EXPECT_EQ(label->text, c.text);
    }
}

TEST(UniversalText, SentenceCase) {
    EXPECT_EQ(UniversalText::_ToSentenceCase("hello. world"), "Hello. World");
    // The leading digit uses up the capital of its sentence, so "st" stays lower; the next capital
    // comes after the full stop.
    EXPECT_EQ(UniversalText::_ToSentenceCase("1st. ok"), "1st. Ok");
    EXPECT_EQ(UniversalText::_ToSentenceCase(""), "");
}

TEST(UniversalText, HindiFixerMovesTheVowelSignBeforeItsConsonant) {
    struct Case {
        std::u8string in, out;
    } cases[] = {
        {u8"\u0915\u093F", u8"\u093F\u0915"},              // कि
        {u8"\u0915\u093C\u093F", u8"\u093F\u0915\u093C"},  // nukta: before the consonant
        {u8"\u093F\u0915", u8"\u093F\u0915"},              // first in its word: stays
        {u8"\u0932\u093F\u090F \u0915\u093F", u8"\u093F\u0932\u090F \u093F\u0915"},
        {u8"plain text", u8"plain text"},
        {u8"", u8""},
    };
    for (const Case& c : cases) {
        // The u8 literals hold char8_t, so their bytes are copied one by one into the plain
        // strings HindiFixer takes.
        const std::string in(c.in.begin(), c.in.end()), out(c.out.begin(), c.out.end());
        EXPECT_EQ(UniversalText::HindiFixer(in), out);
    }
}

TEST(UniversalText, HindiFixIsDrawnForHindiAndForDevanagariInAnyLanguage) {
    Labels s;
    const std::string word = "\u0932\u093F\u090F";
    auto* label = s.Label<UniversalText>(word);
    auto* latin = s.Label<UniversalText>("Log in");
    // The same two labels go through both languages. The word must be reordered in English too,
    // and Hindi must leave the Latin text alone.
    for (L language : {L::EN, L::HI}) {
        s.store->SetCurrentLanguage(language);
        EXPECT_TRUE(s.DrawsLike(*label, UniversalText::HindiFixer(word)));
        EXPECT_TRUE(s.DrawsLike(*latin, "Log in"));
    }
}

TEST(UniversalText, ArabicIsArrangedOncePerTextAndSize) {
    Labels s;
    const std::string text = "\u0630\u0647\u0628 \u0627\u0644\u0648\u0644\u062F";
    auto* label = s.Label<UniversalText>(text);
    s.Mesh(*label);
    const std::string wide = label->ArabicFixedStr();
    // The arranged string is in drawing order from left to right, so on a single line the word
    // read first comes last.
    EXPECT_EQ(wide, UTILES::ToArabic("\u0627\u0644\u0648\u0644\u062F") + " " +
                        UTILES::ToArabic("\u0630\u0647\u0628"));
    EXPECT_TRUE(s.DrawsLike(*label, wide));
    EXPECT_EQ(label->text, text);

    // The words now stand on separate lines in reading order, the reverse of the one-line string
    // above. Breaking a string that was already reversed would put the last word on the first
    // line.
    label->rectTransform()->sizeDelta.x = 60;  // one word a line
    s.Mesh(*label);
    EXPECT_EQ(label->ArabicFixedStr(), UTILES::ToArabic("\u0630\u0647\u0628") + "\n" +
                                           UTILES::ToArabic("\u0627\u0644\u0648\u0644\u062F"));
    // Back at the first width the label must arrange again and not keep the two lines.
    label->rectTransform()->sizeDelta.x = 400;
    s.Mesh(*label);
    EXPECT_EQ(label->ArabicFixedStr(), wide);
}

TEST(UniversalText, UrduWithoutArabicOnlyLettersIsLaidOutRightToLeft) {
    Labels s;
    // Each letter here lies above U+064A, outside the run of basic Arabic letters, so a test for
    // that run alone would miss this text.
    const std::string ok = "\u0679\u06BE\u06CC\u06A9 \u06C1\u06D2";  // "OK" in Urdu
    auto* label = s.Label<UniversalText>(ok);
    s.Mesh(*label);
    EXPECT_EQ(label->ArabicFixedStr(), UTILES::ToArabic("\u06C1\u06D2") + " " +
                                           UTILES::ToArabic("\u0679\u06BE\u06CC\u06A9"));
}

TEST(UniversalText, ArabicQuadsSitOnWholePixelsAtTheAlignmentCorner) {
    Labels s;
    const std::string text = "\u0630\u0647\u0628";
    // The two anchors tie the text to opposite corners, so the pixel adjustment is tried from
    // both.
    for (auto alignment : {platform::TextAnchor::UpperLeft, platform::TextAnchor::LowerRight}) {
        auto* whole = s.Label<UniversalText>(text, 100);
        auto* fraction = s.Label<UniversalText>(text, 100.4f);
        whole->alignment = fraction->alignment = alignment;
        const auto a = s.Mesh(*whole), b = s.Mesh(*fraction);
        ASSERT_EQ(a.size(), b.size());
        ASSERT_FALSE(a.empty());
        // Local positions: the one 0.4 to the right draws 0.4 further left in its own space,
        // so both land on the same screen pixels.
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR(a[i].position.x + 100, b[i].position.x + 100.4f, 1e-3f);
    }
}

// A field holding Arabic draws its caret where the next letter goes: left of the last one
// typed, and the arrows move it the way the letters are drawn.
TEST(UniversalText, TheCaretOfTypedArabicFollowsTheLastLetter) {
    Labels s;
    auto* label = s.Label<UniversalText>("");
    label->alignment = platform::TextAnchor::MiddleRight;
    auto* field = label->gameObject().AddComponent<platform::InputField>();
    field->textComponent = label;
    field->ActivateInputField();
    auto* caret = label->gameObject().Find("Caret")->GetComponent<platform::InputCaret>();
    // A blinking caret could be in its hidden phase when its mesh is read.
    caret->blinkPeriod = 0;
    auto caretX = [&] {
        const auto mesh = s.Mesh(*caret);
        return mesh.empty() ? -1.0f : mesh.front().position.x;
    };
    // With nothing drawn, `lo` stays above `hi`, which the ASSERT_LT below turns into a failure.
    auto textEdges = [&] {
        const auto mesh = s.Mesh(*label);
        float lo = 1e9f, hi = -1e9f;
        for (const Vertex& v : mesh)
            lo = std::min(lo, v.position.x), hi = std::max(hi, v.position.x);
        return std::pair{lo, hi};
    };
    field->OnTextInput("\u0628\u0627\u0628");
    const auto [left, right] = textEdges();
    ASSERT_LT(left, right);
    EXPECT_NEAR(caretX(), left, 1.5f);

    const float afterAll = caretX();
    // The arrows follow the screen and not the index: Right steps back over the last letter, from
    // 3 to 2, and the caret's x grows. Left goes forward again to 3.
    field->OnKey(platform::InputEvent::KeyPress(platform::Key::Right));
    EXPECT_EQ(field->caretPosition(), 2);
    EXPECT_GT(caretX(), afterAll + 1);
    field->OnKey(platform::InputEvent::KeyPress(platform::Key::Left));
    EXPECT_EQ(field->caretPosition(), 3);
    // Home is index 0, which in this line is the right edge.
    field->OnKey(platform::InputEvent::KeyPress(platform::Key::Home));
    EXPECT_NEAR(caretX(), right, 1.5f);

    // Latin text keeps the usual arrows and the caret after its last letter.
    field->SetText("ab");
    field->OnKey(platform::InputEvent::KeyPress(platform::Key::End));
    EXPECT_NEAR(caretX(), textEdges().second, 1.5f);
    // In Latin text Left lowers the index, here from 2 to 1, the opposite of the Arabic case
    // above.
    field->OnKey(platform::InputEvent::KeyPress(platform::Key::Left));
    EXPECT_EQ(field->caretPosition(), 1);
}

TEST(UniversalText, WithoutAFontNothingIsDrawn) {
    Labels s;
    auto* label = s.Label<UniversalText>("\u0630\u0647\u0628");
    // The text is Arabic, so the missing font is met on the right-to-left path.
    label->font = "/nonexistent/font.ttf";
    EXPECT_TRUE(s.Mesh(*label).empty());
}

}  // namespace
}  // namespace VelkStandardExt::Arabize
