// Percent-decoding of request targets and query strings.
#pragma once

#include <string>
#include <string_view>

namespace kelvora {

// Percent-decoding as browsers and devices encode URLs; an escape that is not one stays as
// it is.
std::string DecodeUrl(std::string_view text, bool plusIsSpace);
// The decoded value of the first field called name in a query string; empty when absent.
std::string QueryValue(std::string_view query, std::string_view name);

}  // namespace kelvora
