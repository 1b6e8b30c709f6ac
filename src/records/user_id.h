// The rule by which user ids are the same: full Unicode simple case folding, the same on the
// devices and on the training server, so "Ärzt" and "ärzt" are one user.
#pragma once

#include <string>
#include <string_view>

namespace records {

char32_t FoldCodePoint(char32_t code);
// The case-folded UTF-8 text; bytes that are not valid UTF-8 are kept as they are.
std::string FoldCase(std::string_view utf8);
bool SameUserId(std::string_view a, std::string_view b);
// Characters that render as nothing or reorder text: zero-width and bidirectional controls.
bool HasInvisibleControls(std::string_view utf8);

}  // namespace records
