// A report taken apart into one row per asked question: what an administrator exports and
// what the per-sign figures are counted from, the same on the device and on the server.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records/report.h"

enum class AnswerQuestionKind { WhichSign, DoesThisSignMean, Other };

// One answer, viewing the report's own texts (valid during the call that hands it over).
struct AnswerView {
    std::string_view trainee;
    std::int32_t testKind = 0;   // 0 pre-training, any other value post-training
    std::string_view createdAt;  // the report's CreatedAt, decimal epoch milliseconds
    std::string_view sign;       // the resource path of the sign asked about
    AnswerQuestionKind questionKind = AnswerQuestionKind::Other;
    // "which sign": the right option; "does this sign mean": the name shown; as it is stored
    std::string_view askedName;
    std::string_view chosen;  // the chosen option, "@" removed; empty when unanswered
    bool right = false;
};

// The same, owning its texts.
struct AnswerRow {
    std::string trainee;
    std::int32_t testKind = 0;
    std::string createdAt;
    std::string sign;
    AnswerQuestionKind questionKind = AnswerQuestionKind::Other;
    std::string askedName;
    std::string chosen;
    bool right = false;

    AnswerView view() const {
        return {trainee, testKind, createdAt, sign, questionKind, askedName, chosen, right};
    }
};

// Hands over the answers of one report in asking order. An answer whose question index
// points outside the report's questions is skipped; right is recomputed from the options,
// not trusted.
void ForEachAnswer(const Report& report, std::string_view trainee,
                   const std::function<void(const AnswerView&)>& answer);
std::vector<AnswerRow> AnswerRowsOf(const Report& report, std::string_view trainee);

// "pre" or "post".
const char* TestKindName(std::int32_t testKind);
