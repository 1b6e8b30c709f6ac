// 2-D drawing on SDL2, in one of two modes:
//  - Window: an SDL window with an accelerated renderer (or SDL's software renderer when
//    asked or when no accelerated one exists);
//  - Headless: SDL's software renderer drawing into an offscreen surface. It needs no video
//    driver and no display at all, and draws exactly what the window would.
// RendererMode::Auto picks a window when a display is present and headless otherwise, and
// falls back to headless when the window cannot be made.
//
// Coordinates are screen pixels with the origin at the top-left corner, y down. Texture
// coordinates are normalised with (0, 0) at a texture's top-left corner. Colours are
// straight (not premultiplied) alpha and blend over what is drawn.
//
// Textures are uploaded on first use and kept per Texture::Id(); a changed Version()
// uploads the pixels again; entries unused for a while are released.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"
#include "platform/text_vertex.h"
#include "platform/texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace platform {

enum class RendererMode { Auto, Window, Headless };

struct RendererSettings {
    int width = 1280;
    int height = 720;
    std::string title = "Mirelune";
    RendererMode mode = RendererMode::Auto;
    bool softwareWindow = false;  // draw a window with the software renderer
    bool vsync = true;
    int minWidth = 0, minHeight = 0;  // a window cannot be made smaller than this
};

class Renderer {
  public:
    // Whether a window can be shown: a display server is named in the environment.
    static bool DisplayAvailable();
    static std::unique_ptr<Renderer> Create(const RendererSettings& settings,
                                            std::string* error = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool Headless() const { return window_ == nullptr; }
    // Drawable size in pixels (follows the window when it is resized).
    Vector2 ScreenSize() const;

    void BeginFrame(Color clear);
    void FillRect(const Rect& rect, Color color);
    // `uv` selects part of the texture; the tint multiplies every pixel, alpha included.
    void DrawTexture(const Texture& texture, const Rect& dst, const Rect& uv = {0, 0, 1, 1},
                     Color tint = Color::White());
    // Four vertices per quad (top-left, top-right, bottom-right, bottom-left). Without a
    // texture the quads are filled with their vertex colours.
    void DrawQuads(const Texture* texture, std::span<const Vertex> vertices);
    // Later drawing is limited to the rectangle until ClearClipRect.
    void SetClipRect(const Rect& rect);
    void ClearClipRect();
    void EndFrame();

    // The pixels drawn so far in the rectangle (clamped to the screen). In a window read
    // before EndFrame: after presenting, the back buffer's content is undefined.
    Texture ReadPixels(const Rect& rect);
    bool Screenshot(const std::string& path, std::string* error = nullptr);

    // The window's icon; nothing headless.
    void SetIcon(const Texture& icon);

    SDL_Window* NativeWindow() const { return window_; }
    SDL_Renderer* NativeRenderer() const { return renderer_; }
    size_t CachedTextureCount() const { return cache_.size(); }

  private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        int width = 0, height = 0;
        std::uint64_t lastFrame = 0;
    };
    // A sprite drawn at one size and tint, scaled beforehand (software drawing only).
    struct ScaledKey {
        std::uint64_t id = 0, version = 0;
        int sx = 0, sy = 0, sw = 0, sh = 0, width = 0, height = 0;
        std::uint32_t tint = 0;  // red, green, blue
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        size_t operator()(const ScaledKey& k) const;
    };
    struct ScaledTexture {
        SDL_Texture* texture = nullptr;
        int ox = 0, oy = 0, ow = 0, oh = 0;  // the opaque inside
        std::uint64_t firstFrame = 0, lastFrame = 0;
    };

    Renderer() = default;
    bool InitWindow(const RendererSettings& settings, std::string* error);
    bool InitHeadless(const RendererSettings& settings, std::string* error);
    SDL_Texture* Upload(const Texture& texture);
    SDL_Texture* CreateTexture(const Texture& pixels);
    // Draws through the cache of scaled sprites; false when the caller should scale.
    bool DrawPrescaled(const Texture& texture, int sx, int sy, int sw, int sh, const Rect& dst,
                       Color32 tint);
    // The cache's scaled copy for `key` (made now when `evenNew`, else from its second frame).
    const ScaledTexture* Prescaled(const ScaledKey& key, const Texture& texture, Color32 tint,
                                   bool evenNew);
    bool DrawTurnedPicture(const Texture& texture, std::span<const Vertex> vertices);
    void EvictUnused();

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool videoInitialised_ = false;
    bool clipEmpty_ = false;
    bool softwareScaling_ = false;  // SDL scales and tints every pixel on every copy
    std::uint64_t frame_ = 0;
    std::unordered_map<std::uint64_t, CachedTexture> cache_;
    std::unordered_map<ScaledKey, ScaledTexture, ScaledKeyHash> scaled_;
    std::vector<int> indices_;  // 0 1 2, 0 2 3 for every quad; grown on demand
};

}  // namespace platform
