// Reports taken apart into one row per answer, for a training office: the export in CSV or
// JSON and the summary per sign. Rows are read one report at a time from the database and
// written as they come, so memory stays flat however many reports there are.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "database.h"
#include "records/answer_rows.h"

namespace kelvora {

// Reports stored from the first instant of `from` to the last of `to`, both UTC dates.
struct DateRange {
    std::int64_t fromMs = 0;  // inclusive
    std::int64_t toMs = 0;    // exclusive
};

// "YYYY-MM-DD" each, from not after to; nothing (and a reason) otherwise. An empty text
// leaves that end open.
std::optional<DateRange> ParseDateRange(const std::string& from, const std::string& to,
                                        std::string& error);

// Hands every answer of the reports stored in range to row, oldest report first. False
// (with the reason) when the database cannot be read; a stored report that does not read
// as a report is skipped and counted in `skipped`. Only reports whose id is past afterId and
// not past upToId are read (the dashboard adds reports stored since it last looked).
bool EachAnswerRow(Connection& db, const DateRange& range,
                   const std::function<void(const AnswerView&)>& row, std::string& error,
                   std::int64_t* skipped = nullptr, std::int64_t afterId = 0,
                   std::int64_t upToId = std::numeric_limits<std::int64_t>::max());

enum class ExportFormat { Csv, Json };

// Writes the rows as they come: a CSV header and one line per answer, or a JSON array of one
// object per answer.
class AnswerWriter {
  public:
    AnswerWriter(std::ostream& out, ExportFormat format);
    void Write(const AnswerView& row);
    void Finish();

  private:
    std::ostream& out_;
    ExportFormat format_;
    bool first_ = true;
    std::string line_;
    // Every answer of a report has its date: it is formatted once per report.
    std::string dateOf_, date_;
    const std::string& Date(std::string_view createdAt);
};

// An epoch-milliseconds text as "YYYY-MM-DDTHH:MM:SSZ"; any other text as it is.
std::string IsoDate(const std::string& epochMillis);
// A CSV cell: quoted when it holds a comma, quote or line break; a text a spreadsheet would
// run as a formula (starting with =, +, -, @, tab or carriage return) gets a leading quote.
void AppendCsvCell(std::string& out, std::string_view cell);

}  // namespace kelvora

namespace kelvora {

// The commands "report export" and "report summary" once their options are read; the exit
// status.
int ExportAnswers(Connection& db, const DateRange& range, ExportFormat format, std::ostream& out,
                  std::ostream& err);
// Three tab-separated tables, each after a line "# ...": gain per sign, the names most
// often taken for one another, the signs missed most.
int SummariseAnswers(Connection& db, const DateRange& range, std::ostream& out, std::ostream& err);

}  // namespace kelvora
