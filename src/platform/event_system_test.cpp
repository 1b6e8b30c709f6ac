/*
 * Plays pointer and key input into small interface scenes and checks what reaches the objects:
 * clicks, hover and focus. ButtonScene supplies one button with a click counter for the pointer
 * tests, while the focus test builds its own row of buttons. Each test, and each case of the click
 * table, starts from a fresh scene, so no hover, press or focus carries over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/button.h"
#include "platform/fade_group.h"
#include "platform/interface_test_scene.h"

using namespace platform;
using platform::testing::InterfaceScene;

namespace {

// The listener captures this scene's address, so a ButtonScene has to stay where it was
// constructed for as long as its button can be clicked.
struct ButtonScene : InterfaceScene {
    SceneObject* button = nullptr;
    Button* control = nullptr;
    int clicks = 0;
    ButtonScene() {
        button = Box("Button", nullptr, 100, 100, 200, 50);
        control = button->AddComponent<Button>();
        control->onClick.AddListener([this] { ++clicks; });
    }
};

class Target : public Behaviour {
    MIRELUNE_COMPONENT(Target)
  public:
    std::string got;
    // Appends instead of assigning, so a repeated or extra call shows up: one call with "hello"
    // leaves exactly "hello;".
    void Show(std::string text) { got += text + ";"; }
};
// Registration is what lets a binding reach Show by its text name; no operation called Missing is
// registered, which the binding test relies on.
MIRELUNE_REGISTER(Target, "TestTarget", Behaviour, t.Operation("Show", &Target::Show);)

const Vector2 kOn{200, 125};
// The button covers x 100 to 300 and y 100 to 150. kOn is its centre (100 + 200 / 2, 100 + 50 /
// 2), and kOff lies outside on both axes.
const Vector2 kOff{600, 500};

}  // namespace

TEST(EventSystemTest, ButtonClicksOnlyWhenPressedAndReleasedOverIt) {
    struct Case {
        const char* name;
        std::function<void(ButtonScene&)> setup;
        std::function<void(ButtonScene&)> input;
        int clicks;
    };
    auto tapOn = [](ButtonScene& s) { s.Tap(kOn); };
    const Case cases[] = {
        {"press and release on it", {}, tapOn, 1},
        {"press on, move off, release off",
         {},
         [](ButtonScene& s) {
             s.Down(kOn);
             s.Move(kOff);
             s.Up(kOff);
         },
         0},
        {"press off, release on",
         {},
         [](ButtonScene& s) {
             s.Down(kOff);
             s.Move(kOn);
             s.Up(kOn);
         },
         0},
        {"small wobble while pressed",
         {},
         [](ButtonScene& s) {
             s.Down(kOn);
             // The offset (4, 3) is 5 pixels long, under the default dragThreshold of 10, and
             // still inside the button, so the press remains a click.
             s.Move(kOn + Vector2{4, 3});
             s.Up(kOn + Vector2{4, 3});
         },
         1},
        {"not interactable", [](ButtonScene& s) { s.control->interactable = false; }, tapOn, 0},
        {"disabled component", [](ButtonScene& s) { s.control->SetEnabled(false); }, tapOn, 0},
        {"parent fade group not interactable",
         [](ButtonScene& s) { s.canvas->AddComponent<FadeGroup>()->interactable = false; }, tapOn,
         0},
        {"blocking panel drawn over it",
         [](ButtonScene& s) { s.Box("Panel", nullptr, 0, 0, 1280, 720); }, tapOn, 0},
        {"panel over it that lets the pointer through",
         [](ButtonScene& s) {
             // The fade group sits on the panel, a sibling of the button, so it lets the pointer
             // through the panel without affecting the button's own input.
             s.Box("Panel", nullptr, 0, 0, 1280, 720)->AddComponent<FadeGroup>()->blocksRaycasts =
                 false;
         },
         tapOn, 1},
        {"panel over it without raycast target",
         [](ButtonScene& s) {
             s.Box("Panel", nullptr, 0, 0, 1280, 720)->GetComponent<Image>()->raycastTarget = false;
         },
         tapOn, 1},
        {"hidden panel over it",
         [](ButtonScene& s) { s.Box("Panel", nullptr, 0, 0, 1280, 720)->SetActive(false); }, tapOn,
         1},
        {"panel drawn under it (earlier sibling)",
         [](ButtonScene& s) { s.Box("Panel", nullptr, 0, 0, 1280, 720)->SetAsFirstSibling(); },
         tapOn, 1},
        {"its parent hidden",
         [](ButtonScene& s) {
             // The button itself stays active; only the parent is switched off, so this case
             // covers inactivity that comes from an ancestor.
             auto* parent = s.Box("Parent", nullptr, 0, 0, 10, 10);
             EXPECT_TRUE(s.button->SetParent(parent));
             parent->SetActive(false);
         },
         tapOn, 0},
    };
    for (const auto& c : cases) {
        ButtonScene s;
        // Cases written with {} hold an empty std::function, and calling one would throw.
        if (c.setup) c.setup(s);
        c.input(s);
        EXPECT_EQ(s.clicks, c.clicks) << c.name;
    }
}

TEST(EventSystemTest, ClickRunsAuthoredBindingsByMessage) {
    ButtonScene s;
    auto* receiver = SceneObject::Create("Receiver");
    auto* target = receiver->AddComponent<Target>();
    s.control->onClick.AddBinding(receiver, "Show", "hello");
    s.control->onClick.AddBinding(receiver, "Missing");
    // Capture starts after both bindings are added, so the message checked below comes from the
    // tap and not from AddBinding.
    LogCapture log;
    s.Tap(kOn);
    EXPECT_EQ(target->got, "hello;");
    EXPECT_TRUE(log.Contains("no operation Missing on /Receiver"));
}

TEST(EventSystemTest, PointerOverFollowsTheTopmostTarget) {
    ButtonScene s;
    s.Move(kOn);
    EXPECT_TRUE(s.events.IsPointerOverObject());
    EXPECT_EQ(s.events.hoveredObject(), s.button);
    EXPECT_EQ(s.control->currentSelectionState(), SelectionState::Highlighted);
    // The pointer stays still while the button goes away and comes back.
    s.button->SetActive(false);
    // No pointer event is sent here; the frame alone has to refresh the hover after the button
    // disappears.
    s.Frame();
    EXPECT_FALSE(s.events.IsPointerOverObject());
    s.button->SetActive(true);
    s.Frame();
    EXPECT_EQ(s.events.hoveredObject(), s.button);
    s.Move(kOff);
    EXPECT_FALSE(s.events.IsPointerOverObject());
    EXPECT_EQ(s.control->currentSelectionState(), SelectionState::Normal);
    // The canvas itself has no graphic, so nothing else is under the pointer.
    EXPECT_EQ(EventSystem::Raycast({5, 5}), nullptr);
}

TEST(EventSystemTest, TabMovesTheFocusInSceneOrderAndReturnClicks) {
    InterfaceScene s;
    std::string clicked;
    auto add = [&](const char* name, SceneObject* parent, float y) {
        auto* b = s.Box(name, parent, 10, y, 100, 30)->AddComponent<Button>();
        b->onClick.AddListener([&clicked, name] { clicked += name; });
        return b;
    };
    // Scene order is depth first: A, C, Off, Hidden and NoNav inside the panel, then B. The last
    // three in the panel cannot take focus, which leaves A, C, B.
    auto* panel = s.Box("Panel", nullptr, 0, 0, 500, 500);
    add("A", panel, 10);
    add("B", nullptr, 50);  // after the panel in scene order
    add("C", panel, 90);    // inside the panel: before B
    add("Off", panel, 130)->interactable = false;
    add("Hidden", panel, 170)->gameObject().SetActive(false);
    add("NoNav", panel, 210)->navigation = NavigationMode::None;
    // A dash stands for no focus, so a lost focus shows in the compared text.
    auto focused = [&] {
        SceneObject* o = s.events.currentSelectedGameObject();
        return o ? o->name() : std::string("-");
    };
    std::string order;
    for (int i = 0; i < 4; ++i) {
        s.Key(Key::Tab);
        order += focused();
    }
    // The fourth Tab wraps from B, the last selectable, back to A.
    EXPECT_EQ(order, "ACBA");
    EXPECT_TRUE(s.events.focusFromKeyboard());
    s.Key(Key::Down);
    EXPECT_EQ(focused(), "C");
    s.Key(Key::Up);
    EXPECT_EQ(focused(), "A");
    s.Key(Key::Tab, KeyModifiers::Shift);
    EXPECT_EQ(focused(), "B");
    s.Key(Key::Return);
    EXPECT_EQ(clicked, "B");
    s.Key(Key::Escape);
    EXPECT_EQ(focused(), "-");
    // With nothing focused Return has no button to submit, so the text stays at the single "B"
    // from before.
    s.Key(Key::Return);
    EXPECT_EQ(clicked, "B");
    s.Key(Key::Tab, KeyModifiers::Shift);
    EXPECT_EQ(focused(), "B");  // from nothing, backwards starts at the last
}
