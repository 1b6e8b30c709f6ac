// Reads a report's JSON text straight into a Report, without building a document first: report
// files hold thousands of reports, and the document was most of the cost of reading them.
// Accepts and refuses exactly what the record reader of platform/json.h does: the members by
// exact key, unknown keys and computed members skipped, null for nullable strings, whole
// numbers in range, and nesting no deeper than platform::kMaxJsonDepth.
#pragma once

#include <string>
#include <string_view>

#include "records/report.h"

namespace report_file {

// False, with the reason, when the text is not a report; `out` is then unspecified.
bool ReadReport(std::string_view json, Report& out, std::string& error);

}  // namespace report_file
