// UTILES Base64: standard Base64 (RFC 4648, "=" padding, no line breaks) of UTF-8 text.
// Report files and the cached applicant list are stored in this encoding.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace VelkStandardExt::UTILES {

std::string Encode(std::string_view text);
// Nothing when the text is not valid Base64 (blanks and line breaks are skipped). The bytes
// are returned as they decode; they are expected to be UTF-8.
std::optional<std::string> Decode(std::string_view text);
// The same into a buffer that the caller reuses; false (the buffer unspecified) when the text
// is not valid Base64.
bool DecodeTo(std::string_view text, std::string& out);

std::string EncodeBytes(std::span<const uint8_t> bytes);
std::optional<std::vector<uint8_t>> DecodeBytes(std::string_view text);

}  // namespace VelkStandardExt::UTILES
