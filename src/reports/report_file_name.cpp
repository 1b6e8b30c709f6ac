/*
 * Turns a user id into the part of a file name that stands for it, and back. Both directions ask
 * UsableAsIs whether an id may stand unescaped, so a change to that test also changes which
 * existing file names are found and accepted.
 */
#include "reports/report_file_name.h"

#include <algorithm>

#include "lib/utils/base64.h"

namespace {

constexpr char kEscape = '%';

bool UsableAsIs(std::string_view id) {
    if (id.empty() || id.front() == kEscape || id.front() == '~') return false;
    if (id.find("..") != std::string_view::npos) return false;
    return std::none_of(id.begin(), id.end(),
                        [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

}  // namespace

std::string ReportFileUserPart(std::string_view userId) {
    if (UsableAsIs(userId)) return std::string(userId);
    std::string encoded = VelkStandardExt::UTILES::Encode(userId);
    std::replace(encoded.begin(), encoded.end(), '+', '-');
    std::replace(encoded.begin(), encoded.end(), '/', '_');
    // The padding can go because the length alone restores it: the id "a/" encodes to "YS8=", is
    // stored as "%YS8", and its three characters get one '=' back.
    encoded.erase(std::remove(encoded.begin(), encoded.end(), '='), encoded.end());
    return kEscape + encoded;
}

std::optional<std::string> UserIdFromReportFilePart(std::string_view part) {
    if (part.empty() || part.front() != kEscape) {
        if (UsableAsIs(part)) return std::string(part);
        return std::nullopt;
    }
    std::string text(part.substr(1));
    // Encoding has replaced or removed these characters, so a part that holds one was not written
    // by ReportFileUserPart.
    if (text.find_first_of("+/= \t\r\n") != std::string::npos) return std::nullopt;
    std::replace(text.begin(), text.end(), '-', '+');
    std::replace(text.begin(), text.end(), '_', '/');
    if (text.size() % 4 == 1) return std::nullopt;
    while (text.size() % 4 != 0) text += '=';
    auto id = VelkStandardExt::UTILES::Decode(text);
    if (!id || UsableAsIs(*id)) return std::nullopt;  // such an id is never escaped
    return id;
}

std::string ReportFileName(std::string_view userId, std::string_view fileName) {
    return ReportFileUserPart(userId) + "_" + std::string(fileName);
}
