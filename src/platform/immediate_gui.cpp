/*
 * Keeps the buttons of OnGUI passes in one static state, shared by every caller. Each Button call
 * takes the next index and the next slot below the cursor; a layout pass stores the result for hit
 * testing, a repaint pass stores it for Draw. HandlePointer turns a press and release on the same
 * index into a pending click, which the button with that index picks up in a layout pass. Since
 * buttons are known by index alone, their calls must keep the same order from frame to frame.
 */
#include "platform/immediate_gui.h"

#include <optional>

#include "platform/interface_assets.h"
#include "platform/renderer.h"
#include "platform/text.h"
#include "platform/text_generator.h"
#include "platform/time.h"

namespace platform {
namespace {

struct State {
    long layoutFrame = -1, repaintFrame = -1;
    // The last layout pass; pointers are tested against it until the next one starts.
    std::vector<ImmediateGui::ButtonState> layout;
    std::vector<ImmediateGui::ButtonState> drawn;  // the last repaint pass
    std::vector<Rect> areas;
    Vector2 cursor;
    float width = 0;
    // Index in `layout` of the button the pointer went down on, empty while none is held.
    std::optional<size_t> pressed;
    std::optional<size_t> clicked;
    size_t next = 0;  // index of the next button in the current pass
};

State& S() {
    static State state;
    return state;
}

// Disabled buttons are passed over, so a press on one is left to the interface below. Where
// rectangles overlap, the one laid out first wins.
std::optional<size_t> ButtonAt(Vector2 p) {
    // Buttons nobody laid out in the last frame are gone.
    if (S().layoutFrame < Time::frameCount() - 1) return std::nullopt;
    const auto& buttons = S().layout;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].enabled && buttons[i].rect.Contains(p)) return i;
    return std::nullopt;
}

// The first call of a pass in a frame starts it afresh.
void BeginPass(const GuiEvent& event) {
    State& s = S();
    long frame = Time::frameCount();
    if (event.type == GuiEventType::Layout && s.layoutFrame != frame) {
        s.layoutFrame = frame;
        s.layout.clear();
        s.next = 0;
    } else if (event.type == GuiEventType::Repaint && s.repaintFrame != frame) {
        s.repaintFrame = frame;
        s.drawn.clear();
        s.next = 0;
    }
}

// Without a font the label is left out, but Draw has already filled the button's rectangle.
void DrawLabel(Renderer& renderer, const ImmediateGui::ButtonState& b) {
    Font* font = InterfaceAssets::LoadFont(Text::defaultFont);
    if (!font) return;
    TextGenerator generator;
    TextGenerationSettings settings;
    settings.font = font;
    settings.fontSize = 16;
    settings.textAnchor = TextAnchor::MiddleCenter;
    settings.richText = false;
    settings.color = b.enabled ? Color::White() : Color{1, 1, 1, 0.5f};
    settings.extents = {0, 0, b.rect.width, b.rect.height};
    if (!generator.Populate(b.label, settings)) return;
    std::vector<Vertex> quads = generator.Vertices();
    // For a button at y 10 with height 32, a vertex at 20 lands on 10 + 32 - 20 = 22.
    for (Vertex& v : quads)  // layout space is y up from the bottom-left corner
        v.position = {b.rect.x + v.position.x, b.rect.y + b.rect.height - v.position.y};
    renderer.DrawQuads(&font->AtlasTexture(), quads);
}

}  // namespace

// Only the corner and width of the area count; its height limits nothing and may be 0.
void ImmediateGui::BeginVertical(const GuiEvent& event, const Rect& area) {
    BeginPass(event);
    S().areas.push_back(area);
    S().cursor = {area.x, area.y};
    S().width = area.width;
}

void ImmediateGui::EndVertical(const GuiEvent&) {
    State& s = S();
    if (!s.areas.empty()) s.areas.pop_back();
}

bool ImmediateGui::Button(const GuiEvent& event, const std::string& label, bool enabled) {
    BeginPass(event);
    State& s = S();
    ButtonState button{{s.cursor.x, s.cursor.y, s.width, kButtonHeight}, label, enabled};
    // Moves on in both passes, so that they compute equal rectangles: from y 10 the buttons start
    // at 10, 46, 82.
    s.cursor.y += kButtonHeight + kSpacing;
    size_t index = s.next++;
    if (event.type == GuiEventType::Repaint) {
        s.drawn.push_back(std::move(button));
        return false;
    }
    s.layout.push_back(std::move(button));
    if (s.clicked != index) return false;
    // Cleared before answering, so one click gives one true; a button disabled since the click
    // uses it up and returns false.
    s.clicked.reset();
    return enabled;
}

bool ImmediateGui::HandlePointer(const InputEvent& event) {
    State& s = S();
    switch (event.type) {
        case InputEventType::PointerDown:
            s.pressed = ButtonAt(event.position);
            return s.pressed.has_value();
        case InputEventType::PointerUp: {
            if (!s.pressed) return false;
            // A release elsewhere clicks nothing, yet is still taken, because its press belonged
            // to a button.
            if (ButtonAt(event.position) == s.pressed) s.clicked = s.pressed;
            s.pressed.reset();
            return true;
        }
        case InputEventType::PointerMove:
            return s.pressed.has_value();
        default:
            return false;
    }
}

void ImmediateGui::Draw(Renderer& renderer) {
    for (const ButtonState& b : S().drawn) {
        renderer.FillRect(
            b.rect, b.enabled ? Color{0.13f, 0.32f, 0.55f, 0.95f} : Color{0.3f, 0.3f, 0.3f, 0.8f});
        DrawLabel(renderer, b);
    }
}

void ImmediateGui::Reset() { S() = State(); }

const std::vector<ImmediateGui::ButtonState>& ImmediateGui::Buttons() { return S().layout; }

}  // namespace platform
