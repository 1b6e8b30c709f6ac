// UTILES texture text: a texture as text, "<width>imageW<height>imageH" followed by the
// texture's PNG in standard Base64, e.g. 256imageW128imageH iVBORw0…
#pragma once

#include <string>
#include <string_view>

#include "platform/texture.h"

namespace VelkStandardExt::UTILES {

std::string getStringData(const platform::Texture& texture);

// Reads texture text into `texture`, as 24-bit RGB (alpha opaque). Text it cannot read is
// logged ("empty data", "no image width in data", "no image height in data", or why the size
// or the image is bad) and leaves the texture unchanged. Returns whether it was read.
bool setFromStringData(platform::Texture& texture, std::string_view data);

}  // namespace VelkStandardExt::UTILES
