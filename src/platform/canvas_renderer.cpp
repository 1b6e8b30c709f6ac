#include "platform/canvas_renderer.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/fade_group.h"
#include "platform/layout_rect.h"
#include "platform/renderer.h"
#include "platform/scene_object.h"

namespace platform {
namespace {

std::optional<Rect> Intersect(const std::optional<Rect>& clip, const Rect& r) {
    if (!clip) return r;
    float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
    float x1 = std::min(clip->XMax(), r.XMax()), y1 = std::min(clip->YMax(), r.YMax());
    return Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

void Walk(const SceneObject& object, std::optional<Rect> clip, const CanvasRenderer::GraphicVisitor& visit) {
    if (object.IsDestroyed() || !object.activeInHierarchy()) return;
    for (auto& c : object.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) visit(*g, clip);
    if (auto* mask = object.GetComponent<RectMask>(); mask && mask->enabled())
        if (auto* r = object.GetComponent<LayoutRect>()) clip = Intersect(clip, r->worldRect());
    for (size_t i = 0; i < object.childCount(); ++i) Walk(*object.GetChild(i), clip, visit);
}

Rect ToScreen(const Rect& world) {
    return {world.x, Canvas::ScreenSize().y - world.YMax(), world.width, world.height};
}

}  // namespace

Rect DrawCommand::Bounds() const {
    if (vertices.empty()) return {};
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (auto& v : vertices) {
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<Canvas*> CanvasRenderer::RootCanvases() {
    std::vector<Canvas*> roots;
    if (Engine* engine = Engine::Current())
        engine->VisitAll(false, [&](const SceneObject& o) {
            if (auto* c = o.GetComponent<Canvas>(); c && c->enabled() && c->isRootCanvas()) roots.push_back(c);
            return true;
        });
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

void CanvasRenderer::WalkGraphics(const GraphicVisitor& visit) {
    for (Canvas* canvas : RootCanvases()) Walk(canvas->gameObject(), std::nullopt, visit);
}

void CanvasRenderer::Collect(std::vector<DrawCommand>& out) {
    out.clear();
    std::vector<Vertex> mesh;
    WalkGraphics([&](Graphic& g, const std::optional<Rect>& clip) {
        LayoutRect* rect = g.rectTransform();
        if (!rect) return;
        Color tint = g.stateTint();
        float alpha = g.GetAlpha() * FadeGroup::EffectiveAlpha(g.gameObject());
        if (alpha <= 0 || tint.a <= 0 || (clip && (clip->width <= 0 || clip->height <= 0))) return;
        g.BuildMesh(mesh);
        if (mesh.empty()) return;
        DrawCommand cmd{g.drawKind(), g.mainTexture(), {}, clip ? std::optional(ToScreen(*clip)) : std::nullopt, &g};
        Affine toWorld = rect->localToWorld();
        cmd.vertices.reserve(mesh.size());
        for (const Vertex& v : mesh) {
            Color c = ToColor(v.color) * tint;
            c.a *= alpha;
            cmd.vertices.push_back({Canvas::CanvasToScreen(toWorld.Apply(v.position)), ToColor32(c), v.uv});
        }
        out.push_back(std::move(cmd));
    });
}

void CanvasRenderer::Draw(const std::vector<DrawCommand>& commands, Renderer& renderer) {
    for (const DrawCommand& cmd : commands) {
        if (cmd.clip) {
            renderer.SetClipRect(*cmd.clip);
        } else {
            renderer.ClearClipRect();
        }
        renderer.DrawQuads(cmd.texture, cmd.vertices);
    }
    renderer.ClearClipRect();
}

CanvasRenderer::CanvasRenderer(Engine& engine, Renderer* renderer) : engine_(engine), renderer_(renderer) {
    SetRenderer(renderer);
    hook_ = engine_.AddHook(FramePhase::Render, [this] { RenderFrame(); });
}

CanvasRenderer::~CanvasRenderer() { engine_.RemoveHook(hook_); }

void CanvasRenderer::SetRenderer(Renderer* renderer) {
    renderer_ = renderer;
    if (renderer_) Canvas::SetScreenSize(renderer_->ScreenSize());
}

void CanvasRenderer::RenderFrame() {
    if (renderer_) Canvas::SetScreenSize(renderer_->ScreenSize());
    Collect(commands_);
    if (!renderer_) return;
    if (ownsFrame) renderer_->BeginFrame(clearColor);
    Draw(commands_, *renderer_);
    if (ownsFrame) renderer_->EndFrame();
}

}  // namespace platform
