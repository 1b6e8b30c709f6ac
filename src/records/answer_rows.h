// A report taken apart into one row per asked question: what an administrator exports and
// what the per-sign figures are counted from, the same on the device and on the server.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/report.h"

enum class AnswerQuestionKind { WhichSign, DoesThisSignMean, Other };

struct AnswerRow {
    std::string trainee;
    std::int32_t testKind = 0;  // 0 pre-training, any other value post-training
    std::string createdAt;      // the report's CreatedAt, decimal epoch milliseconds
    std::string sign;           // the resource path of the sign asked about
    AnswerQuestionKind questionKind = AnswerQuestionKind::Other;
    std::string askedName;  // "which sign": the right option; "does this sign mean": the name shown
    std::string chosen;     // the chosen option, "@" removed; empty when unanswered
    bool right = false;
};

// The rows of one report in asking order. An answer whose question index points outside the
// report's questions is skipped; right is recomputed from the options, not trusted.
std::vector<AnswerRow> AnswerRowsOf(const Report& report, std::string_view trainee);

// "pre" or "post".
const char* TestKindName(std::int32_t testKind);
