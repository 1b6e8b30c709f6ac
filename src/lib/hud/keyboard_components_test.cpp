#include <gtest/gtest.h>

#include "lib/hud/key_button.h"
#include "lib/hud/ui_tab_navigator.h"
#include "platform/button.h"
#include "platform/input_field.h"
#include "platform/interface_test_scene.h"
#include "platform/reading_direction.h"

namespace VelkStandardExt::HUD {
namespace {

using platform::Button;
using platform::InputEvent;
using platform::InputField;
using platform::Key;
using platform::KeyModifiers;
using platform::SceneObject;

// A form: a field, then a row of a field and a button (a little out of line), then a
// button; and a control outside the form. Scene order is not reading order.
struct Form : ::testing::Test {
    platform::testing::InterfaceScene scene;
    SceneObject* outside = scene.Box("Outside", nullptr, 1100, 600, 100, 40);
    SceneObject* form = scene.Box("Form", nullptr, 0, 0, 1280, 720);
    SceneObject* submit = scene.Box("Submit", form, 400, 300, 200, 40);
    SceneObject* side = scene.Box("Side", form, 900, 390, 200, 40);
    SceneObject* password = scene.Box("Password", form, 400, 400, 200, 40);
    SceneObject* name = scene.Box("Name", form, 420, 500, 200, 40);

    Form() {
        name->AddComponent<InputField>();
        password->AddComponent<InputField>();
        side->AddComponent<Button>();
        submit->AddComponent<Button>();
        outside->AddComponent<Button>();
        form->AddComponent<UITabNavigator>();
        scene.Frame();
    }
    SceneObject* Focused() { return scene.events.currentSelectedGameObject(); }
    void Key(platform::Key key, KeyModifiers m = KeyModifiers::None) {
        scene.events.Queue(InputEvent::KeyPress(key, m));
        scene.events.Queue(InputEvent::KeyRelease(key, m));
        scene.Frame();
    }
};

TEST_F(Form, TabWalksTheFormInReadingOrderAndShiftTabBack) {
    scene.events.SetSelectedGameObject(name);
    const SceneObject* forwards[] = {password, side, submit};
    for (const SceneObject* next : forwards) {
        Key(Key::Tab);
        EXPECT_EQ(Focused(), next) << next->name();
    }
    const SceneObject* backwards[] = {side, password, name};
    for (const SceneObject* next : backwards) {
        Key(Key::Tab, KeyModifiers::Shift);
        EXPECT_EQ(Focused(), next) << next->name();
    }
    Key(Key::Tab);
    EXPECT_TRUE(password->GetComponent<InputField>()->isFocused());  // editing at once
    // Nothing after the last control: the first one on screen, in scene order.
    scene.events.SetSelectedGameObject(submit);
    Key(Key::Tab);
    EXPECT_EQ(Focused(), outside);
}

TEST_F(Form, TabAlongARowFollowsTheReadingDirection) {
    platform::InterfaceDirection::Set(platform::ReadingDirection::RightToLeft);
    scene.events.SetSelectedGameObject(name);
    const SceneObject* forwards[] = {side, password, submit};  // the row from its right end
    for (const SceneObject* next : forwards) {
        Key(Key::Tab);
        EXPECT_EQ(Focused(), next) << next->name();
    }
    const SceneObject* backwards[] = {password, side, name};
    for (const SceneObject* next : backwards) {
        Key(Key::Tab, KeyModifiers::Shift);
        EXPECT_EQ(Focused(), next) << next->name();
    }
    platform::InterfaceDirection::Set(platform::ReadingDirection::LeftToRight);
}

TEST_F(Form, TabOutsideTheFormWalksInSceneOrder) {
    scene.events.SetSelectedGameObject(outside);
    Key(Key::Tab);
    EXPECT_EQ(Focused(), submit);  // the next in scene order, and only once
    form->SetActive(false);
    scene.events.SetSelectedGameObject(outside);
    Key(Key::Tab);
    EXPECT_EQ(Focused(), outside);  // the only control left
}

TEST_F(Form, AHotKeyClicksItsButtonWhenItCanBeClicked) {
    auto* hot = submit->AddComponent<KeyButton>();
    hot->key = Key::Escape;
    int clicks = 0;
    submit->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Key(Key::Return);
    EXPECT_EQ(clicks, 0);
    Key(Key::Escape);
    EXPECT_EQ(clicks, 1);
    scene.Frame();
    EXPECT_EQ(clicks, 1);  // once per press
    submit->GetComponent<Button>()->SetInteractable(false);
    Key(Key::Escape);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace VelkStandardExt::HUD
