/*
 * Turns a stored report into one view per answer, taking the sign, kind and options from the
 * question each answer points to by index. ForEachAnswer does this and passes the views to a
 * callback; AnswerRowsOf runs it with a callback that copies each view into an owning row. The
 * views point into the report, the caller's trainee text or a reused buffer, so a callback that
 * keeps texts must copy them.
 */
#include "records/answer_rows.h"

#include <algorithm>

namespace {

const std::string* Option(const Question& q, std::int64_t index) {
    // Null means the stored index names no option; the caller then leaves that view field empty.
    if (index < 0 || static_cast<std::size_t>(index) >= q.answers.size()) return nullptr;
    return &q.answers[static_cast<std::size_t>(index)];
}

// The option without its "@" marks; `buffer` holds the text only when there are some.
std::string_view WithoutAt(const std::string& text, std::string& buffer) {
    if (text.find('@') == std::string::npos) return text;
    buffer = text;
    buffer.erase(std::remove(buffer.begin(), buffer.end(), '@'), buffer.end());
    return buffer;
}

}  // namespace

const char* TestKindName(std::int32_t testKind) { return testKind == 0 ? "pre" : "post"; }

void ForEachAnswer(const Report& report, std::string_view trainee,
                   const std::function<void(const AnswerView&)>& answer) {
    // Lives outside the loop so view.chosen stays valid during the callback; the next option with
    // marks overwrites it.
    std::string chosenBuffer;
    const std::string* created = report.CreatedAt ? &*report.CreatedAt : nullptr;
    for (const ReportAnswer& a : report.Answers) {
        if (a.questionId < 0 || static_cast<std::size_t>(a.questionId) >= report.questions.size())
            continue;
        const Question& q = report.questions[static_cast<std::size_t>(a.questionId)];
        AnswerView view;
        view.trainee = trainee;
        view.testKind = report.QuizType;
        if (created) view.createdAt = *created;
        std::string_view text = q.text ? std::string_view(*q.text) : std::string_view();
        // The prefix is cut by length alone, so "SGN:a/b" gives "a/b" and a text of kind Other
        // fills sign too.
        if (text.size() >= 4) view.sign = text.substr(4);
        if (text.starts_with("SGN:"))
            view.questionKind = AnswerQuestionKind::WhichSign;
        else if (text.starts_with("SGY:"))
            view.questionKind = AnswerQuestionKind::DoesThisSignMean;
        // A yes/no question shows its name as the third entry; the others ask for the right one.
        const std::string* asked = view.questionKind == AnswerQuestionKind::DoesThisSignMean
                                       ? Option(q, 2)
                                       : Option(q, q.correctAnswer);
        // Only the chosen option loses its "@" marks, as the report screen shows them.
        if (asked) view.askedName = *asked;
        if (!a.optionIndex.empty()) {
            if (const std::string* chosen = Option(q, a.optionIndex[0]))
                view.chosen = WithoutAt(*chosen, chosenBuffer);
            // Compares positions, not texts, and only the first chosen index counts.
            view.right = a.optionIndex[0] == q.correctAnswer;
        }
        answer(view);
    }
}

std::vector<AnswerRow> AnswerRowsOf(const Report& report, std::string_view trainee) {
    std::vector<AnswerRow> rows;
    // An upper bound, since skipped answers add no row.
    rows.reserve(report.Answers.size());
    ForEachAnswer(report, trainee, [&](const AnswerView& v) {
        rows.push_back({std::string(v.trainee), v.testKind, std::string(v.createdAt),
                        std::string(v.sign), v.questionKind, std::string(v.askedName),
                        std::string(v.chosen), v.right});
    });
    return rows;
}
