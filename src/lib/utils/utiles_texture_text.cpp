#include "lib/utils/utiles_texture_text.h"

#include <charconv>

#include "lib/utils/base64.h"
#include "lib/utils/util_log.h"
#include "platform/png_codec.h"

namespace VelkStandardExt::UTILES {
namespace {

constexpr std::string_view kWidthMark = "imageW";
constexpr std::string_view kHeightMark = "imageH";

// A side in 1..kMaxPngSide, so that forged text cannot demand a huge buffer.
bool ParseSide(std::string_view text, int& side) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
    return error == std::errc() && end == text.data() + text.size() && side > 0 &&
           side <= platform::kMaxPngSide;
}

void Fail(std::string_view reason) { UtilLog(UtilLogLevel::Error, reason); }

}  // namespace

std::string getStringData(const platform::Texture& texture) {
    std::vector<uint8_t> png = platform::EncodePng(texture);
    return std::to_string(texture.Width()) + std::string(kWidthMark) +
           std::to_string(texture.Height()) + std::string(kHeightMark) + EncodeBytes(png);
}

bool setFromStringData(platform::Texture& texture, std::string_view data) {
    if (data.empty()) return Fail("empty data"), false;
    size_t w = data.find(kWidthMark);
    if (w == std::string_view::npos) return Fail("no image width in data"), false;
    size_t h = data.find(kHeightMark, w + kWidthMark.size());
    if (h == std::string_view::npos) return Fail("no image height in data"), false;
    int width = 0, height = 0;  // checked, though the PNG's own size is what loads
    std::string_view heightText = data.substr(w + kWidthMark.size(), h - w - kWidthMark.size());
    if (!ParseSide(data.substr(0, w), width) || !ParseSide(heightText, height))
        return Fail("bad image size in data"), false;
    auto bytes = DecodeBytes(data.substr(h + kHeightMark.size()));
    if (!bytes) return Fail("image data is not Base64"), false;
    std::string error;
    auto image = platform::DecodePng(*bytes, &error);
    if (!image) return Fail("image data is not a PNG: " + error), false;
    // The texture takes the stated size, then the PNG's pixels and with them the PNG's size,
    // as loading an image into a texture does. It stays the same texture (same Id).
    texture.Resize(image->Width(), image->Height());
    platform::Color32* pixels = texture.MutablePixels();
    const auto& source = image->Pixels();
    for (size_t i = 0; i < source.size(); ++i)
        pixels[i] = {source[i].r, source[i].g, source[i].b, 255};
    return true;
}

}  // namespace VelkStandardExt::UTILES
