/*
 * Replaces the texts of a report's answers with ids from the shared AnswerTexts and stores one
 * CompactReport per Add, even when it holds no answers.
 */
#include "records/answer_table.h"

CompactAnswer Compact(const AnswerView& answer, AnswerTexts& texts) {
    CompactAnswer out;
    out.sign = texts.signs.Id(answer.sign);
    out.askedName = texts.names.Id(answer.askedName);
    if (!answer.chosen.empty()) out.chosen = texts.names.Id(answer.chosen);
    out.questionKind = answer.questionKind;
    out.right = answer.right;
    return out;
}

void AnswerTable::Add(const Report& report, std::string_view trainee) {
    CompactReport compact;
    compact.trainee = texts_->trainees.Id(trainee);
    compact.testKind = report.QuizType;
    compact.createdAt =
        texts_->dates.Id(report.CreatedAt ? std::string_view(*report.CreatedAt) : "");
    compact.answers.reserve(report.Answers.size());
    ForEachAnswer(report, trainee, [&](const AnswerView& answer) {
        // The sign is tested before Compact runs, so an answer left out here adds no option names
        // to the shared texts.
        if (!answer.sign.empty()) compact.answers.push_back(Compact(answer, *texts_));
    });
    reports_.push_back(std::move(compact));
}
