/*
 * Converts textures to and from RGBA8 PNG data in memory, with thin wrappers that do the same for
 * files. Encoding goes through libpng's low-level write interface, whose errors come back by a
 * long jump, while decoding uses its simplified image interface, which reports errors by return
 * value. The file functions hold no PNG logic of their own and pass the codec's reason on to the
 * caller.
 */
#include "platform/png_codec.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// libpng calls this for each piece of output; the io pointer is the vector that EncodePng passed
// to png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// libpng's error handler must not return. The message is stored first, in the string owned by
// EncodePng, and the jump then lands in that function's setjmp branch.
[[noreturn]] void Raise(png_structp png, png_const_charp message) {
    auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
    *reason = message ? message : "unknown error";
    png_longjmp(png, 1);
}

void Ignore(png_structp, png_const_charp) {}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Texture& texture, std::string* error) {
    if (texture.Empty()) {
        SetError(error, "cannot encode an empty texture");
        return {};
    }
    std::vector<std::uint8_t> out;
    std::string reason;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, Raise, Ignore);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers both failed allocations, since info also stays null when png is null.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        SetError(error, "PNG encoding failed: out of memory");
        return {};
    }
    // Zero on the first pass, nonzero when Raise jumps back here. It has to precede the calls
    // below that can fail; bytes already gathered in out are dropped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        SetError(error, "PNG encoding failed: " + reason);
        return {};
    }
    const auto width = static_cast<png_uint_32>(texture.Width());
    const auto height = static_cast<png_uint_32>(texture.Height());
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Screens are mostly flat colour: unfiltered rows compress smaller than the adaptive
    // filter choice and take half the time (trying five filters per row was most of it).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    const auto* row = reinterpret_cast<png_const_bytep>(texture.Bytes());
    // Rows are tightly packed at four bytes a pixel, so a width of 100 advances 400 bytes.
    for (png_uint_32 y = 0; y < height; ++y, row += static_cast<size_t>(width) * 4)
        png_write_row(png, row);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::optional<Texture> DecodePng(std::span<const std::uint8_t> bytes, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        SetError(error,
                 std::string("not a PNG image: ") + (bytes.empty() ? "no data" : image.message));
        png_image_free(&image);
        return std::nullopt;
    }
    // Checked before the texture is allocated: a side of exactly 16384 passes, 16385 does not.
    if (image.width == 0 || image.height == 0 || image.width > kMaxPngSide ||
        image.height > kMaxPngSide) {
        SetError(error, "PNG image size " + std::to_string(image.width) + "x" +
                            std::to_string(image.height) + " is out of range");
        png_image_free(&image);
        return std::nullopt;
    }
    // Set after the header is read, because that call fills in the file's own format; libpng
    // converts to the one given here.
    image.format = PNG_FORMAT_RGBA;
    Texture texture(static_cast<int>(image.width), static_cast<int>(image.height));
    // A row stride of 0 means tightly packed rows. After a successful read libpng has released the
    // image's memory itself.
    if (!png_image_finish_read(&image, nullptr, texture.MutablePixels(), 0, nullptr)) {
        SetError(error, std::string("damaged PNG image: ") + image.message);
        png_image_free(&image);
        return std::nullopt;
    }
    return texture;
}

bool WritePng(const Texture& texture, const std::string& path, std::string* error) {
    const std::vector<std::uint8_t> bytes = EncodePng(texture, error);
    // Encoding comes before the file is opened, so a failed encode leaves an existing file
    // untouched.
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close, so a failed open, write or final flush all end up here.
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
    std::string reason;
    std::optional<Texture> texture = DecodePng(bytes, &reason);
    if (!texture) SetError(error, path + ": " + reason);
    return texture;
}

}  // namespace platform
