// SanitizedFileName: a file name with every character that a file system may refuse replaced.
// The set is the widest of the systems a data folder may be copied to: control characters,
// the path separators and the characters reserved on desktop systems (< > : " | ? *).
#pragma once

#include <string>
#include <string_view>

namespace VelkStandardExt::Utiles {

class SanitizedFileName {
  public:
    SanitizedFileName(std::string_view fileName, std::string_view replacement);

    const std::string& Value() const { return value_; }

    static bool IsForbidden(unsigned char c);

  private:
    std::string value_;
};

}  // namespace VelkStandardExt::Utiles
