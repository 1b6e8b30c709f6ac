/*
 * Turns the active interface into draw commands once a frame and draws them. The constructor hooks
 * RenderFrame into the engine's Render phase; it calls Collect, which walks the root canvases,
 * hands fade and clip state down the tree and stores each visible graphic's mesh in screen pixels.
 * With skipUnchanged set, a fingerprint of those commands decides whether Draw runs at all. Draw
 * sends simple quads to the renderer's faster calls and the rest as geometry.
 */
#include "platform/canvas_renderer.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/fade_group.h"
#include "platform/immediate_gui.h"
#include "platform/layout_rect.h"
#include "platform/renderer.h"
#include "platform/scene_object.h"
#include "platform/texture.h"

namespace platform {
namespace {

// No clip yet means unlimited, so r is the result. Rectangles that do not meet give a size of 0,
// not a missing clip, which would mean unlimited again. {0, 0, 100, 100} with {50, 80, 100, 100}
// gives {50, 80, 50, 20}.
std::optional<Rect> Intersect(const std::optional<Rect>& clip, const Rect& r) {
    if (!clip) return r;
    float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
    float x1 = std::min(clip->XMax(), r.XMax()), y1 = std::min(clip->YMax(), r.YMax());
    return Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

using Inherited = CanvasRenderer::Inherited;

// Visits an object's own graphics before its children, so children draw on top. The state is
// passed by value: what one branch changes never reaches its siblings.
void Walk(const SceneObject& object, Inherited state, const CanvasRenderer::GraphicVisitor& visit) {
    if (object.IsDestroyed() || !object.activeInHierarchy()) return;
    const TypeInfo& graphicType = Graphic::StaticType();
    const TypeInfo& groupType = FadeGroup::StaticType();
    // Fade groups first: they apply to the object's own graphics too.
    for (auto& c : object.components()) {
        if (c->IsDestroyed() || !c->type().IsA(groupType)) continue;
        auto* group = static_cast<FadeGroup*>(c.get());
        if (!group->enabled()) continue;
        // The reset comes before this group's own values are applied: under a parent at 0.5, a
        // group at 0.5 gives 0.25, but 0.5 when it ignores its parents.
        if (group->ignoreParentGroups) state.alpha = 1, state.blocksRaycasts = true;
        state.alpha *= group->alpha;
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
    }
    bool masks = false;
    for (auto& c : object.components()) {
        if (c->IsDestroyed()) continue;
        if (c->type().IsA(graphicType)) {
            auto* g = static_cast<Graphic*>(c.get());
            if (g->isActiveAndEnabled()) visit(*g, state);
        } else if (c->type().IsA(RectMask::StaticType())) {
            masks = masks || static_cast<RectMask*>(c.get())->enabled();
        }
    }
    // Applied after the object's own graphics were visited, so a mask clips only what lies below
    // it.
    if (masks)
        if (auto* r = object.GetComponent<LayoutRect>())
            state.clip = Intersect(state.clip, r->worldRect());
    for (size_t i = 0; i < object.childCount(); ++i) Walk(*object.GetChild(i), state, visit);
}

// A quad whose corners form an upright rectangle in one colour: the renderer fills or copies
// those faster than general geometry.
bool IsPlainRect(const Vertex* v, Rect& r) {
    // Corners run around the quad from the top left in screen space, so neighbours must share a y,
    // then an x, in turn. A rotated quad fails here.
    if (v[0].position.y != v[1].position.y || v[1].position.x != v[2].position.x ||
        v[2].position.y != v[3].position.y || v[3].position.x != v[0].position.x)
        return false;
    if (!(v[0].color == v[1].color && v[1].color == v[2].color && v[2].color == v[3].color))
        return false;
    r = {v[0].position.x, v[0].position.y, v[1].position.x - v[0].position.x,
         v[3].position.y - v[0].position.y};
    return r.width > 0 && r.height > 0;  // not mirrored
}

Rect ToScreen(const Rect& world) {
    // The top edge becomes y, as screen y points down: on a screen 720 high, a rectangle at y 100
    // with height 50 lands at 720 - 150 = 570.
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
            if (auto* c = o.GetComponent<Canvas>(); c && c->enabled() && c->isRootCanvas())
                roots.push_back(c);
            return true;
        });
    // The sort must be stable to keep canvases of equal order in scene order: orders 1, 0, 1 draw
    // as second, first, third.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

void CanvasRenderer::WalkGraphics(const GraphicVisitor& visit) {
    for (Canvas* canvas : RootCanvases()) Walk(canvas->gameObject(), Inherited{}, visit);
}

void CanvasRenderer::Collect(std::vector<DrawCommand>& out) {
    out.clear();
    std::vector<Vertex> mesh;
    WalkGraphics([&](Graphic& g, const Inherited& inherited) {
        LayoutRect* rect = g.rectTransform();
        if (!rect) return;
        const std::optional<Rect>& clip = inherited.clip;
        Color tint = g.stateTint();
        float alpha = g.GetAlpha() * inherited.alpha;
        // Graphics that cannot show are dropped before their mesh is built, which saves the work.
        if (alpha <= 0 || tint.a <= 0 || (clip && (clip->width <= 0 || clip->height <= 0))) return;
        g.BuildMesh(mesh);
        if (mesh.empty()) return;
        DrawCommand cmd{g.drawKind(),
                        g.mainTexture(),
                        {},
                        clip ? std::optional(ToScreen(*clip)) : std::nullopt,
                        &g};
        // Vertices are stored in their final screen position and colour, so a graphic that moves
        // or fades also changes the fingerprint.
        Affine toWorld = rect->localToWorld();
        cmd.vertices.reserve(mesh.size());
        for (const Vertex& v : mesh) {
            Color c = ToColor(v.color) * tint;
            c.a *= alpha;
            cmd.vertices.push_back(
                {Canvas::CanvasToScreen(toWorld.Apply(v.position)), ToColor32(c), v.uv});
        }
        out.push_back(std::move(cmd));
    });
}

namespace {

// Draws the quad at `v` as a fill or a texture copy when it is an upright rectangle in one
// colour; false when it needs general geometry.
bool DrawPlainQuad(const Vertex* v, const Texture* texture, Renderer& renderer) {
    Rect r;
    if (!IsPlainRect(v, r)) return false;
    // Corners 0 and 2 are opposite, so they span the texture area. A mirrored one has a negative
    // width or height and goes to general geometry instead.
    const Rect uv{v[0].uv.x, v[0].uv.y, v[2].uv.x - v[0].uv.x, v[2].uv.y - v[0].uv.y};
    if (!texture) {
        renderer.FillRect(r, ToColor(v[0].color));
    } else if (uv.width > 0 && uv.height > 0) {
        renderer.DrawTexture(*texture, r, uv, ToColor(v[0].color));
    } else {
        return false;
    }
    return true;
}

}  // namespace

void CanvasRenderer::Draw(const std::vector<DrawCommand>& commands, Renderer& renderer) {
    for (const DrawCommand& cmd : commands) {
        if (cmd.clip) {
            renderer.SetClipRect(*cmd.clip);
        } else {
            renderer.ClearClipRect();
        }
        const auto& v = cmd.vertices;
        // Glyphs go out in one call instead of being tested quad by quad; a vertex count that is
        // not a multiple of 4 cannot be split into quads.
        if (cmd.kind == DrawKind::Glyphs || v.size() % 4 != 0) {
            renderer.DrawQuads(cmd.texture, v);
            continue;
        }
        // Images are one quad, or nine when sliced: copies where they can be, which the
        // software renderer does far faster than geometry.
        std::vector<Vertex> rest;
        // Plain quads are drawn at once and the others together afterwards, so a command that
        // mixes both does not keep its quad order.
        for (size_t q = 0; q < v.size(); q += 4)
            if (!DrawPlainQuad(&v[q], cmd.texture, renderer))
                rest.insert(rest.end(), v.begin() + static_cast<std::ptrdiff_t>(q),
                            v.begin() + static_cast<std::ptrdiff_t>(q + 4));
        if (!rest.empty()) renderer.DrawQuads(cmd.texture, rest);
    }
    // The last command's clip must not cut off the immediate interface, which draws on top.
    renderer.ClearClipRect();
    ImmediateGui::Draw(renderer);
}

CanvasRenderer::CanvasRenderer(Engine& engine, Renderer* renderer)
    : engine_(engine), renderer_(renderer) {
    // Sets the screen size right away, so layout done before the first frame already uses it.
    SetRenderer(renderer);
    hook_ = engine_.AddHook(FramePhase::Render, [this] { RenderFrame(); });
}

// The hook holds this object's pointer, so it must go first; the engine therefore has to outlive
// the renderer object.
CanvasRenderer::~CanvasRenderer() { engine_.RemoveHook(hook_); }

void CanvasRenderer::SetRenderer(Renderer* renderer) {
    renderer_ = renderer;
    if (renderer_) Canvas::SetScreenSize(renderer_->ScreenSize());
}

namespace {

// Hashes the raw bytes of the value, so T must have no padding, or equal values could hash
// differently. The old hash is shifted into the new one, which makes order count: swapping two
// commands changes the result.
template <class T>
void Mix(std::size_t& h, const T& value) {
    const std::size_t v =
        std::hash<std::string_view>{}({reinterpret_cast<const char*>(&value), sizeof value});
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
}

}  // namespace

std::size_t CanvasRenderer::Fingerprint(const std::vector<DrawCommand>& commands, Vector2 screen,
                                        Color clear) {
    // Screen size and clear colour affect the picture but are in no command, so they are mixed in
    // here.
    std::size_t h = commands.size();
    Mix(h, screen);
    Mix(h, clear);
    static_assert(sizeof(Vertex) == 20, "vertices hash as bytes: no padding");
    for (const DrawCommand& cmd : commands) {
        Mix(h, cmd.kind);
        // A texture is known by its id and version, which every change of its pixels bumps.
        Mix(h, cmd.texture ? cmd.texture->Id() : 0);
        Mix(h, cmd.texture ? cmd.texture->Version() : 0);
        Mix(h, cmd.clip.has_value());
        if (cmd.clip) Mix(h, *cmd.clip);
        Mix(h, std::hash<std::string_view>{}({reinterpret_cast<const char*>(cmd.vertices.data()),
                                              cmd.vertices.size() * sizeof(Vertex)}));
    }
    return h;
}

void CanvasRenderer::RenderFrame() {
    // Read again every frame, before Collect, which needs the current height to flip y.
    if (renderer_) Canvas::SetScreenSize(renderer_->ScreenSize());
    Collect(commands_);
    drew_ = false;
    // Commands are collected even without a renderer; only the drawing is left out.
    if (!renderer_) return;
    if (skipUnchanged) {
        std::size_t fingerprint = Fingerprint(commands_, Canvas::ScreenSize(), clearColor);
        // invalid_ forces a draw even when the fingerprint matches. The early return leaves drew_
        // false and the renderer untouched.
        if (!invalid_ && fingerprint == drawnFingerprint_) return;
        drawnFingerprint_ = fingerprint;
        invalid_ = false;
    }
    drew_ = true;
    // With ownsFrame off, neither BeginFrame nor EndFrame is called here, so clearColor is not
    // passed on either.
    if (ownsFrame) renderer_->BeginFrame(clearColor);
    Draw(commands_, *renderer_);
    if (ownsFrame) renderer_->EndFrame();
}

}  // namespace platform
