// An RGBA8 pixel buffer, row 0 at the top (the order of PNG files and of the screen).
// Every change bumps Version(), which is how the renderer knows to upload the pixels again;
// Id() names the buffer for the renderer's cache and is never shared, not even by a copy.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry.h"

namespace platform {

class Texture {
  public:
    Texture();
    Texture(int width, int height, Color32 fill = {});
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    ~Texture() = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // Out-of-range reads give transparent black; out-of-range writes are ignored.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    void Fill(Color32 c);
    // Keeps the pixels that still fit; new pixels take `fill`.
    void Resize(int width, int height, Color32 fill = {});

    const std::vector<Color32>& Pixels() const { return pixels_; }
    // Direct access for bulk writers (decoders, the glyph atlas); bumps the version.
    Color32* MutablePixels();
    const std::uint8_t* Bytes() const {
        return reinterpret_cast<const std::uint8_t*>(pixels_.data());
    }

    std::uint64_t Version() const { return version_; }
    void MarkChanged() { ++version_; }
    std::uint64_t Id() const { return id_; }

  private:
    static std::uint64_t NextId();

    int width_ = 0;
    int height_ = 0;
    std::vector<Color32> pixels_;
    std::uint64_t version_ = 1;
    std::uint64_t id_;
};

static_assert(sizeof(Color32) == 4, "pixels are tightly packed RGBA bytes");

}  // namespace platform
