// A canvas at 1280 × 720 with an event system, and helpers to place rectangles in canvas
// pixels, for the interface tests.
#pragma once

#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/interface_systems.h"
#include "platform/layout_rect.h"
#include "platform/scene_object.h"

namespace platform::testing {

struct InterfaceScene {
    Engine engine;
    InterfaceSystems systems{engine};
    EventSystem& events = systems.events;
    SceneObject* canvas = nullptr;

    InterfaceScene() {
        Canvas::SetScreenSize({1280, 720});
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // A rectangle with its bottom-left corner at (x, y) of its parent, in canvas pixels.
    static LayoutRect* Place(SceneObject* o, float x, float y, float w, float h) {
        auto* r = o->GetOrAddComponent<LayoutRect>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0, 0};
        r->anchoredPosition = {x, y};
        r->sizeDelta = {w, h};
        return r;
    }
    SceneObject* Box(const char* name, SceneObject* parent, float x, float y, float w, float h) {
        auto* o = SceneObject::Create(name, parent ? parent : canvas);
        Place(o, x, y, w, h);
        o->AddComponent<Image>();
        return o;
    }

    // Canvas point (bottom-left origin) to the screen position input events carry.
    static Vector2 Screen(Vector2 canvasPoint) { return Canvas::CanvasToScreen(canvasPoint); }
    void Frame() { engine.Step(1.0 / 60); }
    void Send(InputEvent e) {
        events.Queue(std::move(e));
        Frame();
    }
    void Down(Vector2 p) { Send(InputEvent::Down(Screen(p))); }
    void Move(Vector2 p) { Send(InputEvent::Move(Screen(p))); }
    void Up(Vector2 p) { Send(InputEvent::Up(Screen(p))); }
    void Tap(Vector2 p) {
        Down(p);
        Up(p);
    }
    // Moves in steps of at most 5 pixels, as a real pointer reports a drag.
    void DragTo(Vector2 from, Vector2 to) {
        for (int i = 1; i <= 100; ++i) {  // frame cap
            float t = static_cast<float>(i) / 100;
            Move(from + (to - from) * t);
        }
    }
    void Key(platform::Key k, KeyModifiers m = KeyModifiers::None) {
        Send(InputEvent::KeyPress(k, m));
    }
    void Type(const std::string& s) { Send(InputEvent::Text(s)); }
};

}  // namespace platform::testing
