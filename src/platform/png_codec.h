// PNG encoding and decoding of textures on libpng. Every PNG colour type is read as RGBA8;
// files are written as RGBA8. Failures return nothing and, when asked, the reason; damaged
// or hostile data never crashes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/texture.h"

namespace platform {

// Largest side accepted when decoding, so a forged header cannot demand gigabytes.
inline constexpr int kMaxPngSide = 16384;

std::vector<std::uint8_t> EncodePng(const Texture& texture, std::string* error = nullptr);
std::optional<Texture> DecodePng(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

bool WritePng(const Texture& texture, const std::string& path, std::string* error = nullptr);
std::optional<Texture> ReadPng(const std::string& path, std::string* error = nullptr);

}  // namespace platform
