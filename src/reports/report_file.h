// A report file: one report a line, each line the Base64 text of the report's JSON, ended by
// a line feed. Paths are names inside the data folder (platform::Files).
//
// Nothing once appended is lost to a later fault:
// - an append reaches the disk (the file, and the folder when the file is new) before it
//   returns;
// - a crash in the middle of an append leaves a damaged last line, which the next append
//   moves to the side file (the name + ".damaged") before it writes;
// - reading skips and logs a damaged line and goes on;
// - removing reports rewrites the file atomically without exactly those lines, and moves
//   damaged lines to the side file;
// - merging files moves each line once, so a merge cut short is finished by the next one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "records/report.h"

namespace report_file {

inline constexpr std::string_view kDamagedSuffix = ".damaged";

// One readable line: its text as stored, the JSON it encodes and the report.
struct Entry {
    std::string line;
    std::string json;
    Report report;
};

// What tells one report from another, as the training server tells a resent report: the
// CreatedAt the device gave it, or for a report without one its content without the members
// that the server sets.
std::string ResendKey(const Report& report);

// The line of a report (without its line feed).
std::string Encode(const Report& report);
// The report of a line; nothing, with the reason, when the line is damaged.
std::optional<Entry> Decode(std::string_view line, std::string& error);
// Only the report of a line.
std::optional<Report> DecodeReport(std::string_view line, std::string& error);

platform::Status Append(const std::string& name, const std::string& line);
// Several lines with one write and one sync.
platform::Status AppendLines(const std::string& name, const std::vector<std::string>& lines);
// Every readable line in file order; a missing file has none.
std::vector<Entry> Read(const std::string& name);
// Only the reports, for showing them.
std::vector<Report> ReadReports(const std::string& name);
// Takes out one stored line for each of `lines`; the file is deleted when nothing remains.
platform::Status Remove(const std::string& name, const std::vector<std::string>& lines);
// Moves the lines of `from` that `target` lacks (by text, or by server id) to the end of
// `target`, its damaged lines to the side file, and deletes `from`. Cut short at any point,
// doing it again neither loses nor doubles a line.
platform::Status MergeInto(const std::string& target, const std::string& from);

}  // namespace report_file
