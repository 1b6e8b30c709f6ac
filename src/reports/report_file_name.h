// Names of the report files in the data folder: the user's id, "_" and the file name. An id
// that could name something outside the folder, or that starts with the escape mark, is
// written as "%" and its Base64url text instead, so every id maps to its own file name and
// back. A part that would make the file names longer than file systems allow (255 bytes) is
// the digest "%~" and the SHA-256 of the id in hexadecimal instead; such a part is not
// mapped back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Longest id part kept readable: room is left for "_report_offline.json" and the endings of
// its side files (".damaged", ".sent", a temporary file's ".tmp." and process id).
inline constexpr std::size_t kMaxReportFileUserPart = 200;

// The id as it appears in file names.
std::string ReportFileUserPart(std::string_view userId);
// The id a file-name part stands for; nothing when the part is not a valid encoding.
std::optional<std::string> UserIdFromReportFilePart(std::string_view part);
// ReportFileUserPart(userId) + "_" + fileName.
std::string ReportFileName(std::string_view userId, std::string_view fileName);
