/*
 * Converts textures to and from PNG through libpng's png_image interface, in memory or by file.
 * WritePng() and ReadPng() only add file access around EncodePng() and DecodePng(). Both
 * directions use RGBA with a row stride of 0, meaning tightly packed rows from the top down. A
 * failure gives an empty result and, if the caller passed a string, the reason.
 */
#include "platform/png_codec.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

void SetError(std::string* error, std::string message) {
    // Callers that don't want the reason pass null.
    if (error) *error = std::move(message);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Texture& texture, std::string* error) {
    if (texture.Empty()) {
        SetError(error, "cannot encode an empty texture");
        return {};
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(texture.Width());
    image.height = static_cast<png_uint_32>(texture.Height());
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, this call only reports the size needed; the second call does the writing.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, texture.Bytes(), 0, nullptr)) {
        SetError(error, std::string("PNG encoding failed: ") + image.message);
        png_image_free(&image);
        return {};
    }
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, texture.Bytes(), 0, nullptr)) {
        SetError(error, std::string("PNG encoding failed: ") + image.message);
        png_image_free(&image);
        return {};
    }
    // The second call sets `size` to the bytes really written, so any surplus is cut off.
    out.resize(size);
    return out;
}

std::optional<Texture> DecodePng(std::span<const std::uint8_t> bytes, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Reads the header only. Width and height are known after it, before any pixel memory is
    // allocated.
    if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        SetError(error,
                 std::string("not a PNG image: ") + (bytes.empty() ? "no data" : image.message));
        png_image_free(&image);
        return std::nullopt;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxPngSide ||
        image.height > kMaxPngSide) {
        SetError(error, "PNG image size " + std::to_string(image.width) + "x" +
                            std::to_string(image.height) + " is out of range");
        // Reading has begun but won't be finished, so libpng's state must be released here.
        png_image_free(&image);
        return std::nullopt;
    }
    // Set after the header was read, because that step fills in the file's own format. libpng then
    // converts to four bytes per pixel, which is what the texture's buffer holds.
    image.format = PNG_FORMAT_RGBA;
    Texture texture(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, texture.MutablePixels(), 0, nullptr)) {
        SetError(error, std::string("damaged PNG image: ") + image.message);
        png_image_free(&image);
        return std::nullopt;
    }
    return texture;
}

bool WritePng(const Texture& texture, const std::string& path, std::string* error) {
    // Encoding comes before the file is opened, so a texture that can't be encoded doesn't
    // truncate an existing file.
    const std::vector<std::uint8_t> bytes = EncodePng(texture, error);
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only at that point is still seen by the
    // check below.
    out.close();
    if (!out) {
        SetError(error, "cannot write " + path);
        return false;
    }
    return true;
}

std::optional<Texture> ReadPng(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open " + path);
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    // Collected locally so that the path can be put in front, as in "a.png: not a PNG image: no
    // data".
    std::string reason;
    std::optional<Texture> texture = DecodePng(bytes, &reason);
    if (!texture) SetError(error, path + ": " + reason);
    return texture;
}

}  // namespace platform
