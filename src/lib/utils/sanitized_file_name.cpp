/*
 * Builds the name byte by byte, putting the replacement text in place of each forbidden byte.
 */
#include "lib/utils/sanitized_file_name.h"

#include <cstring>

namespace VelkStandardExt::Utiles {

bool SanitizedFileName::IsForbidden(unsigned char c) {
    // strchr also finds the terminating zero, hence the c != 0 test before it.
    return c < 0x20 || c == 0x7F || (c != 0 && std::strchr("<>:\"/\\|?*", c) != nullptr);
}

SanitizedFileName::SanitizedFileName(std::string_view fileName, std::string_view replacement) {
    value_.reserve(fileName.size());
    for (unsigned char c : fileName) {
        if (IsForbidden(c))
            value_.append(replacement);
        else
            value_ += static_cast<char>(c);
    }
}

}  // namespace VelkStandardExt::Utiles
