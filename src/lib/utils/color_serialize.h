// UTILES colour arrays as bytes: a little-endian unsigned 16-bit count, then r, g, b, a of
// each colour as little-endian IEEE-754 singles (2 + 16·n bytes).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/geometry.h"

namespace VelkStandardExt::UTILES {

// The buffer size is computed in 16 bits, as stored data has it: past 4095 colours the
// buffer is too short, the fault is logged and the bytes written so far are returned.
std::vector<uint8_t> Serialize(std::span<const platform::Color> colors);

// A count it cannot read gives no colours; a buffer shorter than its count is logged and the
// colours not present stay (0, 0, 0, 0).
std::vector<platform::Color> DeserializeColor(std::span<const uint8_t> data);

}  // namespace VelkStandardExt::UTILES
