/*
 * Converts between world positions and the 0..1 viewport, and picks the camera to use. Both
 * conversions start from viewRect, which is worked out anew on each call, so changes to the screen
 * size, center or orthographicSize take effect at once.
 */
#include "platform/camera.h"

#include "platform/canvas.h"
#include "platform/engine.h"

namespace platform {

MIRELUNE_REGISTER(Camera, "Camera", Behaviour, t.Field("center", &Camera::center);
                  t.Field("orthographicSize", &Camera::orthographicSize);)

Rect Camera::viewRect() const {
    Vector2 screen = Canvas::ScreenSize();
    if (orthographicSize <= 0) return {0, 0, screen.x, screen.y};
    float aspect = screen.y > 0 ? screen.x / screen.y : 1;
    // With orthographicSize 5 on a 1280 x 720 screen, h is 10 and w is 10 * 1.778 = 17.78.
    float h = 2 * orthographicSize, w = h * aspect;
    return {center.x - w / 2, center.y - h / 2, w, h};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Rect view = viewRect();
    // An empty view would divide by zero, so every point maps to the bottom left corner.
    if (view.width <= 0 || view.height <= 0) return {0, 0, world.z};
    return {(world.x - view.x) / view.width, (world.y - view.y) / view.height, world.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    Rect view = viewRect();
    return {view.x + viewport.x * view.width, view.y + viewport.y * view.height, viewport.z};
}

Camera* Camera::main() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    engine->VisitAll(false, [&](const SceneObject& o) {
        for (Camera* c : o.GetComponents<Camera>()) {
            if (!c->enabled()) continue;
            if (!first) first = c;
            if (o.tag() == "MainCamera") {
                tagged = c;
                // Returning false ends the visit: a tagged camera wins over any untagged one found
                // earlier.
                return false;
            }
        }
        return true;
    });
    return tagged ? tagged : first;
}

}  // namespace platform
