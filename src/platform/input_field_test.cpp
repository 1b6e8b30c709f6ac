/*
 * Drives an input field through taps, key presses and typed text, each of which steps the engine,
 * then checks the stored text, the label, the hint, the caret and the recorded events. The shared
 * scene wires a label and a placeholder to the field and collects what its change and end-edit
 * events report. Text reaches the field only while it is focused, so the tests tap it before
 * typing.
 */
#include "platform/input_field.h"

#include <gtest/gtest.h>

#include "platform/interface_test_scene.h"
#include "platform/text.h"

using namespace platform;
using platform::testing::InterfaceScene;

namespace {

struct FieldScene : InterfaceScene {
    InputField* field = nullptr;
    Text* label = nullptr;
    Text* hint = nullptr;
    std::vector<std::string> changes, ends;
    FieldScene() {
        // The box covers x 100 to 400 and y 100 to 140, so a tap at (150, 120) lands on it and one
        // at (1000, 600) misses.
        auto* o = Box("username", nullptr, 100, 100, 300, 40);
        field = o->AddComponent<InputField>();
        label = SceneObject::Create("Text", o)->AddComponent<Text>();
        hint = SceneObject::Create("Placeholder", o)->AddComponent<Text>();
        hint->text = "Enter name";
        field->textComponent = label;
        field->placeholder = hint;
        field->onValueChanged.AddListener([this](std::string s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](std::string s) { ends.push_back(s); });
    }
    // The engine outlives the recorded lists; tearing the scene down ends the editing too.
    ~FieldScene() {
        field->onValueChanged.RemoveAllListeners();
        field->onEndEdit.RemoveAllListeners();
    }
};

}  // namespace

TEST(InputFieldTest, TypingIsFilteredLimitedAndMasked) {
    struct Case {
        ContentType type;
        int limit;
        const char* typed;
        const char* text;
        const char* shown;
    };
    // A limit of 0 leaves the text uncut. The password is seven bytes but six characters, hence
    // six asterisks; its literal is split because the c after \xA9 would be read as another hex
    // digit. The integer case drops the letter and the second minus; the address case drops the
    // leading @, the second dot and the space.
    const Case cases[] = {
        {ContentType::Standard, 0, "abc def", "abc def", "abc def"},
        {ContentType::Password, 0,
         "s\xC3\xA9"
         "cret",
         "s\xC3\xA9"
         "cret",
         "******"},
        {ContentType::Standard, 4, "abcdef", "abcd", "abcd"},
        // The limit counts characters, not bytes: three Arabic letters of two bytes each.
        {ContentType::Standard, 3, "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",
         "\xD9\x85\xD8\xB1\xD8\xAD", "\xD9\x85\xD8\xB1\xD8\xAD"},
        {ContentType::IntegerNumber, 0, "-12a3-4", "-1234", "-1234"},
        {ContentType::EmailAddress, 0, "@a@b..c d", "a@b.cd", "a@b.cd"},
        {ContentType::Standard, 0, "line\nbreak\ttab", "linebreaktab", "linebreaktab"},
    };
    for (const auto& c : cases) {
        // A new scene for each case keeps text and focus from carrying over.
        FieldScene s;
        s.field->contentType = c.type;
        s.field->characterLimit = c.limit;
        s.Tap({150, 120});
        ASSERT_TRUE(s.field->isFocused()) << c.typed;
        s.Type(c.typed);
        EXPECT_EQ(s.field->text, c.text) << c.typed;
        EXPECT_EQ(s.label->text, c.shown) << c.typed;
        EXPECT_FALSE(s.hint->enabled()) << c.typed;
    }
}

TEST(InputFieldTest, EditingKeysCaretAndEndOfEditing) {
    FieldScene s;
    s.field->SetText("ab");
    EXPECT_EQ(s.changes, (std::vector<std::string>{"ab"}));
    s.Type("x");  // not focused: ignored
    EXPECT_EQ(s.field->text, "ab");
    s.Tap({150, 120});
    EXPECT_EQ(s.field->caretPosition(), 2);
    // The caret goes from 2 to 1, so the c lands between a and b and leaves the caret at 2; the
    // backspaces then remove c and a.
    s.Key(Key::Left);
    s.Type("c");
    EXPECT_EQ(s.field->text, "acb");
    s.Key(Key::Backspace);
    s.Key(Key::Backspace);
    s.Key(Key::Backspace);  // nothing before the caret any more
    EXPECT_EQ(s.field->text, "b");
    s.Key(Key::End);
    s.Key(Key::Delete);
    EXPECT_EQ(s.field->text, "b");
    s.Key(Key::Return);
    EXPECT_FALSE(s.field->isFocused());
    EXPECT_EQ(s.ends, (std::vector<std::string>{"b"}));
    s.Key(Key::Return);  // still focused: editing starts again
    EXPECT_TRUE(s.field->isFocused());
    s.Key(Key::Return);
    s.field->SetText("");
    s.Frame();
    EXPECT_TRUE(s.hint->enabled());
    // Pressing elsewhere takes the focus away and ends editing once.
    s.Tap({150, 120});
    s.Tap({1000, 600});
    EXPECT_FALSE(s.field->isFocused());
    EXPECT_EQ(s.events.currentSelectedGameObject(), nullptr);
    // One end from each Return that closed an edit, and one from the tap outside.
    EXPECT_EQ(s.ends.size(), 3u);
}

TEST(InputFieldTest, CaretIsDrawnAtTheCaretWhileFocused) {
    FieldScene s;
    s.label->rectTransform()->Stretch();
    // Finds the caret among the draw commands of the last frame; -1 means none was drawn.
    auto caretX = [&]() -> float {
        for (auto& cmd : s.systems.drawing.lastFrame())
            if (cmd.source->name() == "Caret") return cmd.Bounds().x;
        return -1;
    };
    s.Tap({150, 120});
    float empty = caretX();
    // The field's left edge is at x = 100, so the caret of an empty field must sit within ten
    // pixels of it.
    EXPECT_GE(empty, 100);
    EXPECT_LT(empty, 110);
    s.Type("ab");
    float end = caretX();
    EXPECT_GT(end, empty);
    s.Key(Key::Left);
    float between = caretX();
    EXPECT_GT(between, empty);
    EXPECT_LT(between, end);
    s.Key(Key::Return);
    EXPECT_EQ(caretX(), -1) << "no caret once editing ends";
}
