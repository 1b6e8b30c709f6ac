/*
 * Turns a user id into text that can stand in a file name, and back again. ReportFileUserPart
 * picks one of three forms: the id itself, an escaped form or a digest. UserIdFromReportFilePart
 * reverses the first two and returns nothing for a digest.
 */
#include "reports/report_file_name.h"

#include <openssl/evp.h>

#include <algorithm>

#include "lib/utils/base64.h"

namespace {

constexpr char kEscape = '%';
constexpr std::string_view kDigestMark = "%~";  // '~' is outside the Base64url alphabet

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

bool UsableAsIs(std::string_view id) {
    if (id.empty() || id.front() == kEscape || id.front() == '~') return false;
    if (id.find("..") != std::string_view::npos) return false;
    return std::none_of(id.begin(), id.end(),
                        [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

}  // namespace

std::string ReportFileUserPart(std::string_view userId) {
    std::string part;
    if (UsableAsIs(userId)) {
        part = std::string(userId);
    } else {
        // Example: the id ".." becomes "Li4=" in Base64, loses its padding and is written as
        // "%Li4".
        std::string encoded = VelkStandardExt::UTILES::Encode(userId);
        std::replace(encoded.begin(), encoded.end(), '+', '-');
        std::replace(encoded.begin(), encoded.end(), '/', '_');
        encoded.erase(std::remove(encoded.begin(), encoded.end(), '='), encoded.end());
        part = kEscape + encoded;
    }
    // The limit applies to both forms: a plain id may have 200 bytes, an escaped one only 149,
    // since 150 bytes make 200 characters plus the mark.
    if (part.size() > kMaxReportFileUserPart) return std::string(kDigestMark) + Sha256Hex(userId);
    return part;
}

std::optional<std::string> UserIdFromReportFilePart(std::string_view part) {
    // Longer parts were written by earlier versions; they still name their id.
    if (part.rfind(kDigestMark, 0) == 0) return std::nullopt;
    if (part.empty() || part.front() != kEscape) {
        if (UsableAsIs(part)) return std::string(part);
        return std::nullopt;
    }
    std::string text(part.substr(1));
    if (text.find_first_of("+/= \t\r\n") != std::string::npos) return std::nullopt;
    std::replace(text.begin(), text.end(), '-', '+');
    std::replace(text.begin(), text.end(), '_', '/');
    // Unpadded Base64 never has a length of 4n + 1; lengths of 4n + 2 and 4n + 3 get two and one
    // "=" back.
    if (text.size() % 4 == 1) return std::nullopt;
    while (text.size() % 4 != 0) text += '=';
    auto id = VelkStandardExt::UTILES::Decode(text);
    // Refusing it keeps out a second spelling: "%YWJj" would mean "abc", which is written plainly.
    if (!id || UsableAsIs(*id)) return std::nullopt;  // such an id is never escaped
    return id;
}

std::string ReportFileName(std::string_view userId, std::string_view fileName) {
    return ReportFileUserPart(userId) + "_" + std::string(fileName);
}
