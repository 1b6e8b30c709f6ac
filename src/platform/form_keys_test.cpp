#include "platform/form_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/canvas_renderer.h"
#include "platform/focus_ring.h"
#include "platform/input_field.h"
#include "platform/interface_test_scene.h"
#include "platform/layout_group.h"

using namespace platform;
using platform::testing::InterfaceScene;

namespace {

// Two screens, each a form: a login form (two fields, submit) under a dialog (one field,
// submit and back) that draws on top of it.
struct Forms : InterfaceScene {
    std::vector<std::string> pressed;
    SceneObject* login = nullptr;
    SceneObject* dialog = nullptr;

    Button* MakeButton(const char* name, SceneObject* parent, float y) {
        auto* button = Box(name, parent, 20, y, 200, 40)->AddComponent<Button>();
        button->onClick.AddListener([this, name] { pressed.push_back(name); });
        return button;
    }
    InputField* MakeField(const char* name, SceneObject* parent, float y) {
        return Box(name, parent, 20, y, 200, 40)->AddComponent<InputField>();
    }
    Forms() {
        login = Box("login", nullptr, 0, 0, 600, 700);
        auto* loginKeys = login->AddComponent<FormKeys>();
        MakeField("user", login, 600);
        MakeField("password", login, 540);
        loginKeys->submitButton = MakeButton("Login", login, 480);

        dialog = Box("dialog", nullptr, 650, 0, 600, 700);
        auto* dialogKeys = dialog->AddComponent<FormKeys>();
        MakeField("address", dialog, 600);
        dialogKeys->submitButton = MakeButton("Save", dialog, 540);
        dialogKeys->backButton = MakeButton("Back", dialog, 480);
        Frame();
    }
    void Focus(const char* name) { engine.Find(name)->GetComponent<Selectable>()->Select(); }
    void Key(platform::Key k) { Send(InputEvent::KeyPress(k)); }
    std::string Focused() const {
        SceneObject* o = events.currentSelectedGameObject();
        return o ? o->name() : "";
    }
};

TEST(FormKeys, ReturnMovesThroughTheFieldsAndSubmitsFromTheLastOne) {
    Forms forms;
    forms.Focus("user");
    forms.Key(Key::Return);
    EXPECT_EQ(forms.Focused(), "password");
    EXPECT_TRUE(forms.pressed.empty());
    EXPECT_TRUE(forms.engine.Find("password")->GetComponent<InputField>()->isFocused());
    forms.Key(Key::Return);
    EXPECT_EQ(forms.pressed, std::vector<std::string>{"Login"});

    forms.pressed.clear();
    forms.Focus("Save");  // a focused button presses itself, in a form or not
    forms.Key(Key::Return);
    EXPECT_EQ(forms.pressed, std::vector<std::string>{"Save"});
}

TEST(FormKeys, EscapePressesTheBackButtonOfTheFocusedScreenElseOfTheTopmostOne) {
    struct Case {
        const char* focus;  // empty: nothing focused
        bool dialogShown;
        std::vector<std::string> pressed;
    };
    const Case cases[] = {
        {"address", true, {"Back"}}, {"", true, {"Back"}},
        {"user", true, {}},  // the focused control's screen has no back button
        {"user", false, {}},         {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + (c.dialogShown ? " dialog" : ""));
        Forms forms;
        forms.dialog->SetActive(c.dialogShown);
        forms.Frame();
        if (*c.focus) forms.Focus(c.focus);
        forms.Key(Key::Escape);
        EXPECT_EQ(forms.pressed, c.pressed);
        EXPECT_EQ(forms.Focused(), "");
    }
}

TEST(FormKeys, ABackButtonThatCannotBePressedIsSkipped) {
    Forms forms;
    forms.engine.Find("Back")->GetComponent<Button>()->SetInteractable(false);
    forms.Key(Key::Escape);
    EXPECT_TRUE(forms.pressed.empty());
}

// The ring is drawn outside the control while it has the focus, and not at all otherwise.
TEST(FocusRing, DrawsAroundTheFocusedControlOnly) {
    Forms forms;
    auto ringQuads = [&] {
        std::vector<DrawCommand> commands;
        CanvasRenderer::Collect(commands);
        int quads = 0;
        for (const DrawCommand& cmd : commands)
            if (cmd.source && cmd.source->gameObject().name() == FocusRing::kObjectName)
                quads += static_cast<int>(cmd.vertices.size() / 4);
        return quads;
    };
    EXPECT_EQ(ringQuads(), 0);
    forms.Focus("Login");
    forms.Frame();
    EXPECT_EQ(ringQuads(), 8);  // a dark band and a light line, four sides each
    std::vector<DrawCommand> commands;
    CanvasRenderer::Collect(commands);
    for (const DrawCommand& cmd : commands) {
        if (!cmd.source || cmd.source->gameObject().name() != FocusRing::kObjectName) continue;
        Rect ring = cmd.Bounds();
        EXPECT_LT(ring.x, 20);  // the button starts at x = 20: the ring lies outside it
        EXPECT_GT(ring.XMax(), 220);
    }
    forms.Key(Key::Tab);
    forms.Frame();
    EXPECT_EQ(forms.Focused(), "address");
    EXPECT_EQ(ringQuads(), 8) << "one ring, on the newly focused control";
    forms.Key(Key::Escape);
    EXPECT_EQ(ringQuads(), 0);
}

}  // namespace

// A control that lays out its own children (an icon beside a label) leaves its ring around
// itself and its children where they were.
TEST(FocusRing, StaysOutOfTheControlsOwnLayout) {
    InterfaceScene scene;
    auto* control = scene.Box("Row", nullptr, 100, 100, 300, 40);
    auto* button = control->AddComponent<Button>();
    control->AddComponent<HorizontalLayoutGroup>();
    auto* icon = scene.Box("Icon", control, 0, 0, 40, 40);
    scene.Frame();
    const Rect iconBefore = icon->GetComponent<LayoutRect>()->worldRect();
    button->Select();
    scene.Frame();
    SceneObject* ring = control->Find(FocusRing::kObjectName);
    ASSERT_TRUE(ring);
    const Rect around = ring->GetComponent<LayoutRect>()->worldRect();
    const Rect own = control->GetComponent<LayoutRect>()->worldRect();
    EXPECT_LT(around.x, own.x);
    EXPECT_GT(around.XMax(), own.XMax());
    EXPECT_LT(around.y, own.y);
    EXPECT_EQ(icon->GetComponent<LayoutRect>()->worldRect().x, iconBefore.x);
}
