// ImmediateGui: buttons drawn and answered from a behaviour's OnGUI passes, over the interface,
// for debug and full-screen tools. Coordinates are screen pixels, origin top-left, y down.
//
//   void OnGUI(const GuiEvent& e) override {
//       ImmediateGui::BeginVertical(e, {10, 10, 220, 0});
//       if (ImmediateGui::Button(e, "Download Quiz")) StartCoroutine(Download());
//       ImmediateGui::EndVertical(e);
//   }
//
// Frame by frame: the layout pass records each button's rectangle; a pointer pressed and
// released on a rectangle of the last layout is a click, answered by that button in the next
// layout pass; the repaint pass queues the drawing, which the canvas renderer puts on top.
// Pointer events on a button do not reach the interface below.
#pragma once

#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/gui_event.h"
#include "platform/input_event.h"

namespace platform {

class Renderer;

class ImmediateGui {
  public:
    static constexpr float kButtonHeight = 32;
    static constexpr float kSpacing = 4;

    // Stacks the following controls downwards from the area's top-left corner, each as wide
    // as the area.
    static void BeginVertical(const GuiEvent& event, const Rect& area);
    static void EndVertical(const GuiEvent& event);
    // True once, in the layout pass after the button was clicked. A disabled button is drawn
    // dimmed and never clicks.
    static bool Button(const GuiEvent& event, const std::string& label, bool enabled = true);

    // The event system offers every pointer event first; true when a button took it.
    static bool HandlePointer(const InputEvent& event);
    // Draws what the last repaint pass queued.
    static void Draw(Renderer& renderer);
    // Forgets every button, click and drawing (tests, scene changes).
    static void Reset();

    struct ButtonState {
        Rect rect;
        std::string label;
        bool enabled = true;
    };
    static const std::vector<ButtonState>& Buttons();
};

}  // namespace platform
