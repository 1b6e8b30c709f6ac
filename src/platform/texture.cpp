/*
 * Keeps a pixel buffer whose size fields and pixel count agree, and stamps its changes.
 * Construction draws a fresh id, while assignment keeps the target's id and raises its version, so
 * identity stays with the object and does not travel with the pixels.
 */
#include "platform/texture.h"

#include <algorithm>
#include <atomic>

namespace platform {

std::uint64_t Texture::NextId() {
    // Atomic, so textures created on different threads get different ids; 0 is not handed out at
    // the start.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

Texture::Texture() : id_(NextId()) {}

Texture::Texture(int width, int height, Color32 fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * height_, fill),
      id_(NextId()) {
    // A buffer of 0 by 5 holds no pixels and is stored as 0 by 0.
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
}

Texture::Texture(const Texture& other)
    : width_(other.width_), height_(other.height_), pixels_(other.pixels_), id_(NextId()) {}

Texture& Texture::operator=(const Texture& other) {
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        pixels_ = other.pixels_;
        ++version_;
    }
    return *this;
}

// A moved-to texture keeps its own id: the renderer's cached copy of it is simply refreshed.
Texture::Texture(Texture&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      pixels_(std::move(other.pixels_)),
      id_(NextId()) {
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
    ++other.version_;
}

Texture& Texture::operator=(Texture&& other) noexcept {
    // Without this guard a self-move would empty the texture.
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        pixels_ = std::move(other.pixels_);
        ++version_;
        other.width_ = other.height_ = 0;
        other.pixels_.clear();
        ++other.version_;
    }
    return *this;
}

Color32 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
    ++version_;
}

void Texture::Fill(Color32 c) {
    std::fill(pixels_.begin(), pixels_.end(), c);
    ++version_;
}

void Texture::Resize(int width, int height, Color32 fill) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == 0 || height == 0) width = height = 0;
    // Widening before the multiplication keeps a large width times height from overflowing int.
    std::vector<Color32> next(static_cast<size_t>(width) * height, fill);
    const int w = std::min(width, width_), h = std::min(height, height_);
    // Rows are copied one by one because their offsets change with the width: going from 4 to 6
    // wide, row 1 moves from index 4 to 6.
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels_.begin() + static_cast<size_t>(y) * width_, w,
                    next.begin() + static_cast<size_t>(y) * width);
    pixels_ = std::move(next);
    width_ = width;
    height_ = height;
    ++version_;
}

Color32* Texture::MutablePixels() {
    // The version rises when the pointer is handed out, not at each write, so later writes through
    // a kept pointer need MarkChanged. Resizing or assigning the texture can invalidate the
    // pointer.
    ++version_;
    return pixels_.data();
}

}  // namespace platform
