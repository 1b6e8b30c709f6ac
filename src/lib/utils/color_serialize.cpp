/*
 * Converts colour arrays to a counted byte buffer and back. Both directions step through the data
 * by kColorBytes and build each number by shifting, so the bytes do not depend on the byte order
 * of the machine. When the sizes do not fit, they log and return what they have instead of
 * throwing.
 */
#include "lib/utils/color_serialize.h"

#include <bit>
#include <string>

#include "lib/utils/util_log.h"

namespace VelkStandardExt::UTILES {
namespace {

// Four channels of four bytes each.
constexpr size_t kColorBytes = 16;

// Lowest byte first: 1.0f has the bits 0x3F800000 and is stored as 00 00 80 3F. The caller makes
// sure that four bytes are present at `at`.
void PutFloat(std::vector<uint8_t>& out, size_t at, float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(bits >> (8 * i));
}

float GetFloat(std::span<const uint8_t> data, size_t at) {
    uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(data[at + i]) << (8 * i);
    return std::bit_cast<float>(bits);
}

}  // namespace

std::vector<uint8_t> Serialize(std::span<const platform::Color> colors) {
    const uint16_t count = static_cast<uint16_t>(colors.size());
    // The cast wraps at 65536: 4095 colours need 65522 bytes and fit, while 4096 need 65538, which
    // becomes 2, room for the count alone.
    std::vector<uint8_t> out(static_cast<uint16_t>(2 + kColorBytes * colors.size()));
    if (out.size() < 2) {
        UtilLog(UtilLogLevel::Exception, "colour buffer too short for its count");
        return out;
    }
    out[0] = static_cast<uint8_t>(count);
    out[1] = static_cast<uint8_t>(count >> 8);
    for (size_t i = 0; i < colors.size(); ++i) {
        const size_t at = 2 + kColorBytes * i;
        if (at + kColorBytes > out.size()) {
            UtilLog(UtilLogLevel::Exception,
                    "too many colours to serialise: " + std::to_string(colors.size()));
            return out;
        }
        PutFloat(out, at, colors[i].r);
        PutFloat(out, at + 4, colors[i].g);
        PutFloat(out, at + 8, colors[i].b);
        PutFloat(out, at + 12, colors[i].a);
    }
    return out;
}

std::vector<platform::Color> DeserializeColor(std::span<const uint8_t> data) {
    if (data.size() < 2) {
        UtilLog(UtilLogLevel::Exception, "colour data too short for its count");
        return {};
    }
    // Bytes 02 01 give 2 + 256 = 258.
    const size_t count = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8;
    std::vector<platform::Color> colors(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 2 + kColorBytes * i;
        // With a count of 2 and 20 bytes, colour 0 ends at 18 and is read; colour 1 would end at
        // 34, so it keeps its initial value. Bytes beyond the last counted colour are ignored.
        if (at + kColorBytes > data.size()) {
            UtilLog(UtilLogLevel::Exception, "colour data ends before colour " + std::to_string(i));
            return colors;
        }
        colors[i] = {GetFloat(data, at), GetFloat(data, at + 4), GetFloat(data, at + 8),
                     GetFloat(data, at + 12)};
    }
    return colors;
}

}  // namespace VelkStandardExt::UTILES
