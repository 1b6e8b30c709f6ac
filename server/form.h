// URL-encoded form bodies, as devices post them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora {

class Form {
  public:
    // No endpoint takes more than a handful of fields; a body with more is refused before any
    // of it reaches a handler.
    static constexpr std::size_t kMaxFields = 64;

    // Nullopt for a malformed body: bad percent escapes, a field named twice, more than
    // kMaxFields fields, or text that is not UTF-8. Linear in the body's size.
    static std::optional<Form> Parse(std::string_view body);
    // Encodes fields in the given order (what a device sends).
    static std::string Encode(const std::vector<std::pair<std::string, std::string>>& fields);

    const std::string* Find(std::string_view name) const;
    std::string Get(std::string_view name) const;

  private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

bool IsUtf8(std::string_view text);

}  // namespace kelvora
