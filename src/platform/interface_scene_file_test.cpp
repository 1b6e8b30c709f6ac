/*
 * Builds scenes from JSON text and checks that the authored controls work together: layout places
 * them, typing and clicks reach them, and their events call operations on another component. The
 * main test runs from loading through one layout frame to input, because the controls need their
 * rectangles before they can be hit. The last test feeds in bad documents and checks that the
 * error names what was wrong.
 */
#include <gtest/gtest.h>

#include "platform/button.h"
#include "platform/input_field.h"
#include "platform/interface_test_scene.h"
#include "platform/layout_group.h"
#include "platform/scene_loader.h"
#include "platform/slider.h"
#include "platform/text.h"

using namespace platform;
using platform::testing::InterfaceScene;

namespace {

// Receiver for the event bindings in the scene text; it stores what it is called with so the test
// can read it back.
class Counter : public Behaviour {
    MIRELUNE_COMPONENT(Counter)
  public:
    std::string got;
    float number = 0;
    // Appends rather than assigns, so a click delivered twice would show up as "okok".
    void Add(std::string s) { got += s; }
    void SetNumber(float v) { number = v; }
};
// The scene text refers to the component and its operations by these strings, so the two must be
// changed together.
MIRELUNE_REGISTER(Counter, "TestCounter", Behaviour, t.Operation("Add", &Counter::Add);
                  t.Operation("SetNumber", &Counter::SetNumber);)

const char* kScene = R"({
  "name": "Form",
  "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Controller", "components": [{"type": "TestCounter"}]},
    {"name": "Column", "components": [
        {"type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [100, 100], "sizeDelta": [300, 200]},
        {"type": "VerticalLayoutGroup", "padding": {"left": 10, "top": 10}, "spacing": 5,
         "childAlignment": "UpperCenter", "childControlWidth": true, "childControlHeight": true,
         "childForceExpandHeight": false}],
     "children": [
        {"name": "password", "components": [
            {"type": "Image", "color": "#FFFFFFFF"},
            {"type": "LayoutElement", "preferredHeight": 40},
            {"type": "InputField", "contentType": "Password", "characterLimit": 8,
             "textComponent": "/Canvas/Column/password/Text"}],
         "children": [{"name": "Text", "components": [
            {"type": "Text", "fontSize": 24, "alignment": "MiddleLeft", "fontStyle": "Bold",
             "horizontalOverflow": "Overflow", "color": "#000000FF"}]}]},
        {"name": "Button - OK", "components": [
            {"type": "Image", "color": [0.2, 0.4, 0.8, 1]},
            {"type": "LayoutElement", "preferredHeight": 50},
            {"type": "Button", "transition": "ColorTint",
             "onClick": [{"target": "/Canvas/Controller", "operation": "Add", "argument": "ok"}]}]},
        {"name": "Volume", "components": [
            {"type": "Image"}, {"type": "LayoutElement", "preferredHeight": 20},
            {"type": "Slider", "minValue": 0, "maxValue": 4, "wholeNumbers": true, "value": 1,
             "direction": "LeftToRight",
             "onValueChanged": [{"target": "/Canvas/Controller", "operation": "SetNumber"}]}]}]}]}]})";

}  // namespace

TEST(InterfaceSceneFileTest, AuthoredControlsLoadAndWork) {
    InterfaceScene s;
    auto status = SceneLoader::BuildScene(nlohmann::json::parse(kScene), "Form", "form.json");
    ASSERT_TRUE(status) << status.error();
    // Runs the layout pass; the rectangles read below are not valid before it.
    s.Frame();
    auto* field = s.engine.Find("/Canvas/Column/password")->GetComponent<InputField>();
    auto* label = s.engine.Find("/Canvas/Column/password/Text");
    ASSERT_TRUE(field && label);
    auto* text = label->GetComponent<Text>();
    EXPECT_EQ(text->alignment, TextAnchor::MiddleLeft);
    EXPECT_EQ(text->fontStyle, FontStyle::Bold);
    EXPECT_EQ(text->horizontalOverflow, HorizontalWrapMode::Overflow);

    // The column placed the field at its top, inside the padding.
    Rect fieldRect = field->gameObject().GetComponent<LayoutRect>()->worldRect();
    // The column spans y 100 to 300 and x 100 to 400. The top padding of 10 puts the field's upper
    // edge at 290, and the left padding puts its left edge at 110. There is no right padding, so
    // the width is 300 - 10 = 290.
    EXPECT_NEAR(fieldRect.YMax(), 290, 1e-3);
    EXPECT_NEAR(fieldRect.x, 110, 1e-3);
    EXPECT_NEAR(fieldRect.width, 290, 1e-3);

    Vector2 at;
    // The centre is already in screen space, so the events are sent directly; the scene's Down and
    // Up helpers would convert it from canvas space a second time.
    ASSERT_TRUE(EventSystem::ScreenCentre(field->gameObject(), at));
    s.Send(InputEvent::Down(at));
    s.Send(InputEvent::Up(at));
    s.Type("secret-words");
    // The authored limit of 8 cuts the twelve typed characters to "secret-w", and the label shows
    // one asterisk for each character kept.
    EXPECT_EQ(field->text, "secret-w");
    EXPECT_EQ(text->text, "********");

    auto* counter = s.engine.Find("Controller")->GetComponent<Counter>();
    ASSERT_TRUE(EventSystem::ScreenCentre(*s.engine.Find("Button - OK"), at));
    s.Send(InputEvent::Down(at));
    s.Send(InputEvent::Up(at));
    EXPECT_EQ(counter->got, "ok");
    // Without a fixed argument the binding passes the slider's value.
    s.engine.Find("Volume")->GetComponent<Slider>()->SetValue(3);
    // The value 3 is whole and within the slider's 0 to 4, so it arrives unchanged, and it differs
    // from both the authored 1 and the counter's initial 0.
    EXPECT_EQ(counter->number, 3);
}

// Both documents are well-formed JSON, so the failure has to come from building the scene and not
// from parsing.
TEST(InterfaceSceneFileTest, BadValuesNameTheFieldAndTheChoices) {
    InterfaceScene s;
    auto doc = nlohmann::json::parse(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Text", "alignment": "Centre"}]}]})");
    auto status = SceneLoader::BuildScene(doc, "Bad", "bad.json");
    ASSERT_FALSE(status);
    EXPECT_NE(status.error().find("alignment"), std::string::npos) << status.error();
    // The message has to list the accepted names too, so an author who wrote "Centre" can find the
    // right one.
    EXPECT_NE(status.error().find("MiddleCenter"), std::string::npos) << status.error();
    // Here the fields are valid but the binding's target is not in the scene, which must fail at
    // load time and not at the first click.
    auto binding = nlohmann::json::parse(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Button", "onClick": [{"target": "/Canvas/Nowhere", "operation": "Add"}]}]}]})");
    status = SceneLoader::BuildScene(binding, "Bad", "bad.json");
    ASSERT_FALSE(status);
    EXPECT_NE(status.error().find("/Canvas/Nowhere"), std::string::npos) << status.error();
}
