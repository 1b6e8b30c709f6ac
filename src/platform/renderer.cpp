/*
 * Draws rectangles, textures and vertex quads through SDL2, either into a window or into an
 * offscreen surface. A caller makes one with Create, then brackets its drawing with BeginFrame and
 * EndFrame. Textures reach SDL through two caches: one holds a copy per texture id, the other
 * holds sprites already scaled and tinted, used only when SDL draws on the CPU. BeginFrame
 * advances a frame counter, draws stamp the entries they use with it, and EndFrame releases
 * entries whose stamp is too old. An empty clip is kept as a flag that the drawing methods test
 * first, and pixels are read back before EndFrame.
 */
#include "platform/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <numbers>
#include <string_view>

#include "platform/png_codec.h"
#include "platform/scaled_sprite.h"

namespace platform {
namespace {

// Entries of textures not drawn for this many frames are released (their Texture may be gone).
constexpr std::uint64_t kEvictAfterFrames = 120;
// Scaled sprites are large and cheap to make again: only the screens of the last half
// second keep theirs.
constexpr std::uint64_t kEvictScaledAfterFrames = 30;
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;  // the software blitters' fast path

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// Whether the renderer SDL chose draws through a GL driver that rasterises on the CPU
// (Mesa's llvmpipe or softpipe, as in a virtual display or a machine without a graphics
// card). Such a driver spreads every frame over all cores and copies it out again; SDL's own
// software drawing into the window's framebuffer costs a fraction of that.
bool RasterisesOnCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // SDL's own software renderer answers false too. The caller throws the renderer away on true,
    // and here it would only get the same kind back.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0)
        return false;
    // rfind with position 0 tests the prefix, so "opengl" and "opengles2" both go on to the driver
    // check.
    if (std::string_view(info.name).rfind("opengl", 0) != 0) return false;
    // The renderer's context is current once it is made.
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up at run time, so nothing here has to link against a GL library.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    if (!name) return false;
    const std::string_view text(reinterpret_cast<const char*>(name));
    for (std::string_view cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (text.find(cpu) != std::string_view::npos) return true;
    return false;
}

// Rounds outwards to whole pixels, so partly covered ones are included: x from 1.5 to 3.5 becomes
// column 1 with width 3. The size is kept from going negative, and SetClipRect takes a size of 0
// as an empty clip.
SDL_Rect ToPixels(const Rect& r) {
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.XMax())),
              y1 = static_cast<int>(std::ceil(r.YMax()));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

// Only looks at the variables and opens no connection, so a true answer does not promise a window;
// Create still handles a failed one. A variable that is set but empty counts as absent.
bool Renderer::DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

std::unique_ptr<Renderer> Renderer::Create(const RendererSettings& settings, std::string* error) {
    if (settings.width <= 0 || settings.height <= 0) {
        SetError(error, "screen size must be positive");
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<Renderer> r(new Renderer());
    const bool wantWindow = settings.mode == RendererMode::Window ||
                            (settings.mode == RendererMode::Auto && DisplayAvailable());
    if (wantWindow) {
        // The reason stays local because in Auto mode a failed window is no error: the caller's
        // string is left alone if headless drawing then works.
        std::string reason;
        if (r->InitWindow(settings, &reason)) return r;
        if (settings.mode == RendererMode::Window) {
            SetError(error, reason);
            return nullptr;
        }
        // InitWindow may have stopped halfway. Replacing the object runs the destructor on
        // whatever it had acquired, and InitHeadless starts from default members, with no window,
        // so Headless() is right.
        r.reset(new Renderer());  // Auto: a failed window still leaves headless drawing
    }
    if (!r->InitHeadless(settings, error)) return nullptr;
    return r;
}

// Every failure just returns false and leaves the members as they are. Releasing them is left to
// the destructor, which tests each one.
bool Renderer::InitWindow(const RendererSettings& s, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SetError(error, std::string("no video: ") + SDL_GetError());
        return false;
    }
    // Set straight after the subsystem starts, so that the destructor balances it even if no
    // window can be opened.
    videoInitialised_ = true;
    window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               s.width, s.height,
                               SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        SetError(error, std::string("cannot open a window: ") + SDL_GetError());
        return false;
    }
    if (s.minWidth > 0 && s.minHeight > 0)
        SDL_SetWindowMinimumSize(window_, s.minWidth, s.minHeight);
    // Only the accelerated renderer is asked for vsync. With softwareWindow set, renderer_ stays
    // null and the software fallback below makes it.
    const Uint32 vsync = s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!s.softwareWindow)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    // A driver named in the environment (SDL_RENDER_DRIVER) is kept whatever it is.
    if (renderer_ && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && RasterisesOnCpu(renderer_)) {
        // It has to go before the replacement is made, since SDL allows one renderer per window.
        // The null pointer then leads into the fallback.
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (!renderer_) {
        // The software renderer presents through the window's own framebuffer (shared memory
        // on X11) rather than through a GL texture, unless the environment says otherwise.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        SetError(error, std::string("cannot create a renderer: ") + SDL_GetError());
        return false;
    }
    // Asked of the renderer that was really made: a driver named in the environment can turn out
    // to be the software one even though an accelerated renderer was requested.
    SDL_RendererInfo info;
    softwareScaling_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

// Starts no SDL subsystem. The renderer draws into surface_ without owning it, so the surface must
// outlive the renderer and is freed separately.
bool Renderer::InitHeadless(const RendererSettings& s, std::string* error) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, kPixelFormat);
    if (!surface_) {
        SetError(error, std::string("cannot create the offscreen surface: ") + SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        SetError(error, std::string("cannot create the software renderer: ") + SDL_GetError());
        return false;
    }
    softwareScaling_ = true;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

void Renderer::SetIcon(const Texture& icon) {
    if (!window_ || icon.Empty()) return;
    // Color32 is r, g, b, a in memory order, which SDL names RGBA32 on any byte order.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<Color32*>(icon.Pixels().data()), icon.Width(), icon.Height(), 32,
        icon.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    // SDL keeps its own converted copy of the icon. That is why the temporary surface, which only
    // borrows the texture's pixels, can be freed at once.
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

// Things are released before what they were made from: textures, then the renderer, then its
// surface or window, then the video subsystem. Entries in cache_ need no null test because Upload
// erases one whose texture cannot be made; entries in scaled_ do, since Prescaled records a size
// before it scales anything.
Renderer::~Renderer() {
    for (auto& [id, entry] : cache_) SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : scaled_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Output pixels, not window units; on a high-DPI display the two can differ.
Vector2 Renderer::ScreenSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// The counter moves first, so draws stamp their cache entries with the new frame. A clip left over
// from the previous frame is dropped, and with it the empty-clip flag that would otherwise
// suppress all drawing.
void Renderer::BeginFrame(Color clear) {
    ++frame_;
    ClearClipRect();
    const Color32 c = ToColor32(clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Renderer::FillRect(const Rect& rect, Color color) {
    if (clipEmpty_ || rect.width <= 0 || rect.height <= 0) return;
    const Color32 c = ToColor32(color);
    // Opaque fills need no blending, which the software renderer does pixel by pixel.
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect r{rect.x, rect.y, rect.width, rect.height};
    SDL_RenderFillRectF(renderer_, &r);
}

// Tries the prescaled path first where it pays, and otherwise lets SDL scale and tint during the
// copy. The source is rounded to whole texels: uv {0.5, 0, 0.5, 1} on a 2 by 1 texture selects {1,
// 0, 1, 1}.
void Renderer::DrawTexture(const Texture& texture, const Rect& dst, const Rect& uv, Color tint) {
    if (clipEmpty_ || texture.Empty() || dst.width <= 0 || dst.height <= 0) return;
    const Color32 c = ToColor32(tint);
    const float w = static_cast<float>(texture.Width()), h = static_cast<float>(texture.Height());
    const SDL_Rect src{
        static_cast<int>(std::lround(uv.x * w)), static_cast<int>(std::lround(uv.y * h)),
        static_cast<int>(std::lround(uv.width * w)), static_cast<int>(std::lround(uv.height * h))};
    // A copy at natural size with a white tint gains nothing from a prepared sprite. Alpha alone
    // does not count as a tint here, because it is applied per draw on either path. When
    // DrawPrescaled returns false, the ordinary copy below draws the sprite.
    if (softwareScaling_ &&
        (std::lround(dst.width) != src.w || std::lround(dst.height) != src.h || c.r != 255 ||
         c.g != 255 || c.b != 255) &&
        DrawPrescaled(texture, src.x, src.y, src.w, src.h, dst, c))
        return;
    SDL_Texture* t = Upload(texture);
    if (!t) return;
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    const SDL_FRect d{dst.x, dst.y, dst.width, dst.height};
    SDL_RenderCopyF(renderer_, t, &src, &d);
    // The tint is state of the cached SDL texture, so it is set back to neutral rather than left
    // behind for later users.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
}

// A picture turned on screen (one textured quad that is a turned rectangle): SDL's software
// renderer draws geometry with the nearest texel, so its edges would come out jagged. It is
// shrunk or grown to its size on screen with filtering, then turned by SDL's smooth rotation.
bool Renderer::DrawTurnedPicture(const Texture& texture, std::span<const Vertex> v) {
    // Each test that fails here returns false before anything is drawn, and DrawQuads then draws
    // the quad as plain geometry. The colours must agree because one tint is baked into the whole
    // picture.
    if (v.size() != 4) return false;
    for (const Vertex& x : v)
        if (!(x.color == v[0].color)) return false;
    // The corners by their texture coordinates: top-left, top-right, bottom-left.
    const Vertex *a = &v[0], *b = &v[0], *d = &v[0];
    float u0 = v[0].uv.x, u1 = v[0].uv.x, t0 = v[0].uv.y, t1 = v[0].uv.y;
    for (const Vertex& x : v) {
        u0 = std::min(u0, x.uv.x), u1 = std::max(u1, x.uv.x);
        t0 = std::min(t0, x.uv.y), t1 = std::max(t1, x.uv.y);
    }
    // Exact comparison works because the bounds were copied from these same vertices. A corner is
    // missing when the texture coordinates do not form an upright rectangle, and the quad is then
    // refused.
    auto at = [&](float u, float t) -> const Vertex* {
        for (const Vertex& x : v)
            if (x.uv.x == u && x.uv.y == t) return &x;
        return nullptr;
    };
    // Corners are found by texture coordinate, so the order of the vertices does not matter.
    a = at(u0, t0), b = at(u1, t0), d = at(u0, t1);
    const Vertex* c = at(u1, t1);
    if (!a || !b || !c || !d || u1 <= u0 || t1 <= t0) return false;
    const Vector2 across = b->position - a->position, down = d->position - a->position;
    const float w = std::hypot(across.x, across.y), h = std::hypot(down.x, down.y);
    // Also keeps the division by w * h below away from zero.
    if (w < 1 || h < 1) return false;
    // A rectangle, not mirrored (y grows downwards on screen), and turned at all.
    const float cosine = (across.x * down.x + across.y * down.y) / (w * h);
    // Positive when "down" lies clockwise of "across" on screen: (1, 0) and (0, 1) give 1, while a
    // mirrored quad with across (-1, 0) gives -1 and is refused.
    const float cross = across.x * down.y - across.y * down.x;
    // The gap between the real bottom-right corner and the one the other three predict. More than
    // half a pixel means the shape is no parallelogram; together with the cosine test, which
    // allows about 0.06 degrees off square, this leaves rectangles.
    const Vector2 fourth = b->position + down - c->position;
    if (std::abs(cosine) > 1e-3f || cross <= 0 || std::abs(fourth.x) + std::abs(fourth.y) > 0.5f)
        return false;
    // With y down, a positive angle is clockwise, as SDL_RenderCopyExF expects. Across (34.64, 20)
    // gives 30 degrees.
    const double degrees = std::atan2(across.y, across.x) * 180.0 / std::numbers::pi;
    if (std::abs(degrees) < 0.01) return false;
    const float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
    const int sx = static_cast<int>(std::lround(u0 * tw)),
              sy = static_cast<int>(std::lround(t0 * th));
    const int sw = static_cast<int>(std::lround((u1 - u0) * tw));
    const int sh = static_cast<int>(std::lround((t1 - t0) * th));
    // Both are at least 1, as w and h were checked above.
    const int pw = static_cast<int>(std::lround(w)), ph = static_cast<int>(std::lround(h));
    if (sw <= 0 || sh <= 0) return false;
    const Color32 tint = a->color;
    const ScaledKey key{texture.Id(),
                        texture.Version(),
                        sx,
                        sy,
                        sw,
                        sh,
                        pw,
                        ph,
                        (std::uint32_t(tint.r) << 16) | (std::uint32_t(tint.g) << 8) | tint.b};
    // Scaled even on first sight, because falling back to geometry for one frame would show the
    // jagged edges. The angle is not part of the key, so a picture spinning at a constant size
    // reuses one copy.
    const ScaledTexture* scaled = Prescaled(key, texture, tint, true);
    if (!scaled) return false;
    // The middle of the diagonal stays put when the picture turns. Without an explicit pivot SDL
    // rotates about the middle of the target, so an unturned rectangle is placed there: 40 by 40
    // around (32, 24) starts at (12, 4).
    const Vector2 centre = (a->position + c->position) * 0.5f;
    const SDL_FRect to{centre.x - pw / 2.0f, centre.y - ph / 2.0f, static_cast<float>(pw),
                       static_cast<float>(ph)};
    // The linear mode is what selects SDL's smooth rotation; the nearest mode would rotate without
    // filtering.
    SDL_SetTextureScaleMode(scaled->texture, SDL_ScaleModeLinear);
    SDL_SetTextureAlphaMod(scaled->texture, tint.a);
    SDL_RenderCopyExF(renderer_, scaled->texture, nullptr, &to, degrees, nullptr, SDL_FLIP_NONE);
    SDL_SetTextureAlphaMod(scaled->texture, 255);
    return true;
}

void Renderer::DrawQuads(const Texture* texture, std::span<const Vertex> vertices) {
    // Vertices beyond the last whole group of four are ignored: 7 vertices draw one quad.
    const size_t quads = vertices.size() / 4;
    if (clipEmpty_ || quads == 0) return;
    // Only a lone quad is tried as a turned picture; batches go to SDL in a single geometry call.
    if (softwareScaling_ && texture && !texture->Empty() && quads == 1 &&
        DrawTurnedPicture(*texture, vertices))
        return;
    SDL_Texture* t = texture && !texture->Empty() ? Upload(*texture) : nullptr;
    // A texture that should be there but could not be uploaded draws nothing. Going on would fill
    // the quads with their plain vertex colours.
    if (texture && !texture->Empty() && !t) return;
    if (!t)
        SDL_SetRenderDrawBlendMode(renderer_,
                                   SDL_BLENDMODE_BLEND);  // untextured quads use the draw mode
    // The indices depend only on a quad's number, so those made earlier stay valid and only the
    // missing ones are added. Quad 1 gets 4 5 6, 4 6 7.
    if (indices_.size() < quads * 6) {
        const size_t from = indices_.size() / 6;
        indices_.resize(quads * 6);
        for (size_t q = from; q < quads; ++q) {
            const int b = static_cast<int>(q * 4);
            const int pattern[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(pattern, pattern + 6, indices_.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
    }
    // Vertex has SDL_Vertex's layout in spirit; strides let SDL read it in place.
    const int stride = static_cast<int>(sizeof(Vertex));
    const Vertex* v = vertices.data();
    // The counts come from this call, not from the size of indices_, which may be longer after a
    // bigger batch: after 3 quads it holds 18 entries, and a single quad passes 6.
    SDL_RenderGeometryRaw(renderer_, t, &v->position.x, stride,
                          reinterpret_cast<const SDL_Color*>(&v->color), stride,
                          t ? &v->uv.x : nullptr, t ? stride : 0, static_cast<int>(quads * 4),
                          indices_.data(), static_cast<int>(quads * 6), sizeof(int));
}

// Replaces the previous clip; the two are not intersected. SDL is not told about an empty
// rectangle and keeps its old clip, so it is clipEmpty_ that stops FillRect, DrawTexture and
// DrawQuads. A new drawing method must test it too.
void Renderer::SetClipRect(const Rect& rect) {
    const SDL_Rect r = ToPixels(rect);
    clipEmpty_ = r.w == 0 || r.h == 0;
    if (!clipEmpty_) SDL_RenderSetClipRect(renderer_, &r);
}

void Renderer::ClearClipRect() {
    clipEmpty_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Renderer::EndFrame() {
    SDL_RenderPresent(renderer_);
    EvictUnused();
}

// The result can be smaller than the rectangle asked for, and its pixel (0, 0) is the corner of
// the visible part: {25, 15, 100, 100} on a 64 by 48 screen gives 39 by 33 pixels. With no
// overlap, or when reading fails, the texture is empty.
Texture Renderer::ReadPixels(const Rect& rect) {
    const Vector2 screen = ScreenSize();
    SDL_Rect r = ToPixels(rect);
    const SDL_Rect bounds{0, 0, static_cast<int>(screen.x), static_cast<int>(screen.y)};
    SDL_Rect clipped;
    if (!SDL_IntersectRect(&r, &bounds, &clipped)) return {};
    Texture out(clipped.w, clipped.h);
    if (SDL_RenderReadPixels(renderer_, &clipped, SDL_PIXELFORMAT_RGBA32, out.MutablePixels(),
                             clipped.w * 4) != 0)
        return {};
    return out;
}

bool Renderer::Screenshot(const std::string& path, std::string* error) {
    const Vector2 size = ScreenSize();
    const Texture pixels = ReadPixels({0, 0, size.x, size.y});
    if (pixels.Empty()) {
        SetError(error, std::string("cannot read the screen: ") + SDL_GetError());
        return false;
    }
    return WritePng(pixels, path, error);
}

// The returned texture belongs to cache_ and must not be destroyed by the caller. The frame stamp
// is written before the early return, so a cache hit also keeps the entry alive.
SDL_Texture* Renderer::Upload(const Texture& texture) {
    CachedTexture& entry = cache_[texture.Id()];
    entry.lastFrame = frame_;
    if (entry.texture && entry.version == texture.Version()) return entry.texture;
    // An SDL texture cannot change size, so it is made anew. When only the version differs, the
    // existing one is refilled.
    if (entry.texture && (entry.width != texture.Width() || entry.height != texture.Height())) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (!entry.texture) {
        entry.texture = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_STREAMING,
                                          texture.Width(), texture.Height());
        if (!entry.texture) {
            // This ends the life of `entry`, which must not be used afterwards. It also keeps
            // entries without a texture out of the cache.
            cache_.erase(texture.Id());
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        entry.width = texture.Width();
        entry.height = texture.Height();
    }
    void* dst = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(entry.texture, nullptr, &dst, &pitch) != 0) return nullptr;
    // SDL chooses the pitch of the locked memory, and rows may be longer than width * 4, so the
    // conversion steps by it. The version is recorded only once the pixels are written.
    SDL_ConvertPixels(texture.Width(), texture.Height(), SDL_PIXELFORMAT_RGBA32, texture.Bytes(),
                      texture.Width() * 4, kPixelFormat, dst, pitch);
    SDL_UnlockTexture(entry.texture);
    entry.version = texture.Version();
    return entry.texture;
}

// Equality follows ScaledKey's fields by itself, but this list is kept by hand, so a new field
// belongs here as well. The running value is shifted into each step, which makes order count: sx
// 1, sy 2 should not land with sx 2, sy 1. A collision costs time only, as the map still compares
// whole keys.
size_t Renderer::ScaledKeyHash::operator()(const ScaledKey& k) const {
    size_t h = std::hash<std::uint64_t>{}(k.id);
    for (std::uint64_t v : {k.version, std::uint64_t(k.sx), std::uint64_t(k.sy),
                            std::uint64_t(k.sw), std::uint64_t(k.sh), std::uint64_t(k.width),
                            std::uint64_t(k.height), std::uint64_t(k.tint)})
        h ^= std::hash<std::uint64_t>{}(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// Makes a texture outside cache_ that the caller owns; Prescaled hands it to a scaled_ entry. If
// locking fails it is destroyed here, so the caller gets either a filled texture or null.
SDL_Texture* Renderer::CreateTexture(const Texture& pixels) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_STREAMING,
                                       pixels.Width(), pixels.Height());
    if (!t) return nullptr;
    void* dst = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &dst, &pitch) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_ConvertPixels(pixels.Width(), pixels.Height(), SDL_PIXELFORMAT_RGBA32, pixels.Bytes(),
                      pixels.Width() * 4, kPixelFormat, dst, pitch);
    SDL_UnlockTexture(t);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

namespace {

// Clear pixels take the colour of their visible neighbours (twice over, two pixels deep):
// SDL's smooth rotation mixes colours without weighting them by opacity, so clear black
// would darken a turned picture's edge. Nothing visible changes otherwise.
void BleedIntoClear(Texture& pixels) {
    const int w = pixels.Width(), h = pixels.Height();
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass reads a snapshot, so colour written in this pass cannot travel further within
        // it. One pass therefore reaches exactly one pixel outwards.
        const std::vector<Color32> before = pixels.Pixels();
        Color32* out = pixels.MutablePixels();
        auto at = [&](int x, int y) { return before[static_cast<size_t>(y * w + x)]; };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color32 own = at(x, y);
                // Clear black marks a pixel without a colour. A clear pixel that has one is left
                // as it is, and it counts as a source below, which is how the second pass builds
                // on the first.
                if (own.a != 0 || (own.r | own.g | own.b) != 0) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const Color32 c = at(nx, ny);
                        if (c.a == 0 && (c.r | c.g | c.b) == 0) continue;
                        // A plain average: three neighbours of red 200 sum to 600 and give 200
                        // again. Alpha is never written, so the pixel stays clear.
                        r += c.r, g += c.g, b += c.b, ++n;
                    }
                if (n == 0) continue;
                Color32& d = out[static_cast<size_t>(y * w + x)];
                d.r = static_cast<std::uint8_t>(r / n);
                d.g = static_cast<std::uint8_t>(g / n);
                d.b = static_cast<std::uint8_t>(b / n);
            }
    }
}

}  // namespace

// Returns null when there is no scaled copy to use, and the caller then draws another way. The
// pointer refers to an entry of scaled_, whose nodes stay in place as the map grows, so it holds
// until EvictUnused removes the entry.
const Renderer::ScaledTexture* Renderer::Prescaled(const ScaledKey& key, const Texture& texture,
                                                   Color32 tint, bool evenNew) {
    auto [it, added] = scaled_.try_emplace(key);
    ScaledTexture& entry = it->second;
    // A size first drawn in frame 7 gets null for all of frame 7, however often it is drawn there,
    // and is scaled when it turns up in a later frame. With evenNew the wait is skipped.
    if (added) entry.firstFrame = frame_;
    entry.lastFrame = frame_;
    if (!entry.texture) {
        // A size seen in one frame only is likely a tween in progress: scaling it beforehand
        // would cost more than the copy it saves.
        if (entry.firstFrame == frame_ && !evenNew) return nullptr;
        ScaledSprite sprite =
            ScaleSprite(texture, {key.sx, key.sy, key.sw, key.sh}, key.width, key.height, tint);
        // The entry stays without a texture, so a later draw tries again.
        if (sprite.pixels.Empty()) return nullptr;
        if (evenNew) BleedIntoClear(sprite.pixels);
        entry.texture = CreateTexture(sprite.pixels);
        if (!entry.texture) return nullptr;
        entry.ox = sprite.opaque.x, entry.oy = sprite.opaque.y;
        entry.ow = sprite.opaque.width, entry.oh = sprite.opaque.height;
    }
    return &entry;
}

bool Renderer::DrawPrescaled(const Texture& texture, int sx, int sy, int sw, int sh,
                             const Rect& dst, Color32 tint) {
    // The edges are rounded, not the size, so sprites that share an edge stay flush. From 10.4 to
    // 20.6 covers 10 to 21, which is 11 pixels, where rounding the width of 10.2 would give 10.
    const int x = static_cast<int>(std::lround(dst.x)), y = static_cast<int>(std::lround(dst.y));
    const int w = static_cast<int>(std::lround(dst.XMax())) - x;
    const int h = static_cast<int>(std::lround(dst.YMax())) - y;
    // True means the draw is dealt with: there is no whole pixel to cover, and the caller must not
    // draw it either.
    if (w <= 0 || h <= 0) return true;
    const ScaledKey key{texture.Id(),
                        texture.Version(),
                        sx,
                        sy,
                        sw,
                        sh,
                        w,
                        h,
                        (std::uint32_t(tint.r) << 16) | (std::uint32_t(tint.g) << 8) | tint.b};
    const ScaledTexture* scaled = Prescaled(key, texture, tint, false);
    if (!scaled) return false;
    const ScaledTexture& entry = *scaled;
    SDL_Texture* t = entry.texture;
    // Copies a part one to one, without scaling. Empty parts are skipped, which happens when the
    // opaque inside touches an edge.
    auto copy = [&](int px, int py, int pw, int ph) {
        if (pw <= 0 || ph <= 0) return;
        const SDL_Rect from{px, py, pw, ph}, to{x + px, y + py, pw, ph};
        SDL_RenderCopy(renderer_, t, &from, &to);
    };
    // A faded sprite cannot take this route, because copying without blending would ignore its
    // alpha.
    if (tint.a == 255 && entry.ow > 0 && entry.oh > 0) {
        // The opaque inside is copied row by row; only the edges around it blend.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        copy(entry.ox, entry.oy, entry.ow, entry.oh);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // The strips and the inside cover each pixel once; an overlap would blend half-clear edge
        // pixels twice. For a 32 by 32 sprite with an opaque inside of 24 by 24 at (4, 4): 576
        // inside, 256 above and below, 192 left and right, together 1024.
        const int right = entry.ox + entry.ow, bottom = entry.oy + entry.oh;
        copy(0, 0, w, entry.oy);
        copy(0, bottom, w, h - bottom);
        copy(0, entry.oy, entry.ox, entry.oh);
        copy(right, entry.oy, w - right, entry.oh);
        return true;
    }
    // Alpha is not part of the key, so a sprite that fades reuses one scaled copy and only this
    // value changes.
    SDL_SetTextureAlphaMod(t, tint.a);
    copy(0, 0, w, h);
    SDL_SetTextureAlphaMod(t, 255);
    return true;
}

// Runs from EndFrame, after presenting. An entry last drawn in frame 10 goes at the end of frame
// 131 if uploaded, or of frame 41 if scaled. Losing one costs only time, since the next draw makes
// it again.
void Renderer::EvictUnused() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frame_ - it->second.lastFrame > kEvictAfterFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (frame_ - it->second.lastFrame > kEvictScaledAfterFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
