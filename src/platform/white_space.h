// White space as Unicode defines it (the White_Space property), not only ASCII: names pasted
// from other programs often carry a no-break space or an ideographic space at either end.
#pragma once

#include <string>
#include <string_view>

namespace platform {

bool IsWhiteSpace(char32_t c);
// The text without white space at either end; malformed UTF-8 inside is kept as it is.
std::string TrimWhiteSpace(std::string_view utf8);

}  // namespace platform
