// Reading the "data" field of "sync_answers.jsp" as it is parsed, so that one request cannot
// make the server hold more than a few times its own size: only one report is held as a
// JSON tree at a time, and the counts of elements, nesting, members and text are limited.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reports.h"

namespace kelvora {

struct ReadReports {
    int status = 200;   // 413 when the data would take too much memory
    std::string error;  // empty when every report is acceptable
    std::vector<ReceivedReport> reports;
};

ReadReports ReadReportArray(std::string_view data);

}  // namespace kelvora
