// The drawing pass of the interface. Every active root canvas tree is walked in drawing
// order (canvases by sortingOrder, then scene order; in a tree parents before children,
// siblings in order) and each enabled graphic becomes one draw command in screen pixels,
// clipped by the rectangle masks above it. The same walk serves hit-testing, so what is
// drawn on top is what the pointer meets first.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "platform/geometry.h"
#include "platform/graphic.h"
#include "platform/text_vertex.h"

namespace platform {

class Canvas;
class Engine;
class Renderer;
class SceneObject;

struct DrawCommand {
    DrawKind kind = DrawKind::Fill;
    const Texture* texture = nullptr;
    std::vector<Vertex> vertices;  // screen pixels, top-left origin, four per quad
    std::optional<Rect> clip;      // screen pixels
    const Graphic* source = nullptr;
    // The screen rectangle that bounds the vertices.
    Rect Bounds() const;
};

class CanvasRenderer {
  public:
    // Root canvases in drawing order.
    static std::vector<Canvas*> RootCanvases();
    // What the tree above a graphic imposes on it.
    struct Inherited {
        std::optional<Rect> clip;  // canvas space; none when nothing clips it
        float alpha = 1;           // the fade groups' product
        bool blocksRaycasts = true;
    };
    // Calls `visit` for every enabled graphic in drawing order.
    using GraphicVisitor = std::function<void(Graphic&, const Inherited&)>;
    static void WalkGraphics(const GraphicVisitor& visit);

    static void Collect(std::vector<DrawCommand>& out);
    static void Draw(const std::vector<DrawCommand>& commands, Renderer& renderer);

    // Installs the render hook: each frame it collects and, with a renderer, draws (between
    // BeginFrame and EndFrame when `ownsFrame`).
    CanvasRenderer(Engine& engine, Renderer* renderer);
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // The screen size follows the renderer from here on (a window's resizes a frame late).
    void SetRenderer(Renderer* renderer);
    bool ownsFrame = true;
    Color clearColor = Color::Black();
    // A window keeps showing its last frame: a frame whose draw list is the same as the last
    // one drawn is not drawn again. Off for headless runs, which draw every frame.
    bool skipUnchanged = false;
    // The next frame is drawn whatever it holds (the window was uncovered or resized).
    void Invalidate() { invalid_ = true; }
    // Whether the last frame was drawn, or skipped as unchanged.
    bool drewLastFrame() const { return drew_; }
    const std::vector<DrawCommand>& lastFrame() const { return commands_; }

    // A hash of everything that decides the pixels of a frame.
    static std::size_t Fingerprint(const std::vector<DrawCommand>& commands, Vector2 screen,
                                   Color clear);

  private:
    void RenderFrame();
    Engine& engine_;
    Renderer* renderer_;
    int hook_ = 0;
    std::vector<DrawCommand> commands_;
    std::size_t drawnFingerprint_ = 0;
    bool invalid_ = true;
    bool drew_ = false;
};

}  // namespace platform
