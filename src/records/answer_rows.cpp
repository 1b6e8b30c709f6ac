#include "records/answer_rows.h"

#include <algorithm>

namespace {

std::string WithoutAt(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '@'), text.end());
    return text;
}

const std::string* Option(const Question& q, std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= q.answers.size()) return nullptr;
    return &q.answers[static_cast<std::size_t>(index)];
}

}  // namespace

const char* TestKindName(std::int32_t testKind) { return testKind == 0 ? "pre" : "post"; }

std::vector<AnswerRow> AnswerRowsOf(const Report& report, std::string_view trainee) {
    std::vector<AnswerRow> rows;
    rows.reserve(report.Answers.size());
    for (const ReportAnswer& a : report.Answers) {
        if (a.questionId < 0 || static_cast<std::size_t>(a.questionId) >= report.questions.size())
            continue;
        const Question& q = report.questions[static_cast<std::size_t>(a.questionId)];
        AnswerRow row;
        row.trainee = std::string(trainee);
        row.testKind = report.QuizType;
        row.createdAt = report.CreatedAt.value_or("");
        const std::string text = q.text.value_or("");
        if (text.size() >= 4) row.sign = text.substr(4);
        if (text.rfind("SGN:", 0) == 0)
            row.questionKind = AnswerQuestionKind::WhichSign;
        else if (text.rfind("SGY:", 0) == 0)
            row.questionKind = AnswerQuestionKind::DoesThisSignMean;
        // A yes/no question shows its name as the third entry; the others ask for the right one.
        const std::string* asked = row.questionKind == AnswerQuestionKind::DoesThisSignMean
                                       ? Option(q, 2)
                                       : Option(q, q.correctAnswer);
        if (asked) row.askedName = WithoutAt(*asked);
        if (!a.optionIndex.empty()) {
            if (const std::string* chosen = Option(q, a.optionIndex[0]))
                row.chosen = WithoutAt(*chosen);
            row.right = a.optionIndex[0] == q.correctAnswer;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}
