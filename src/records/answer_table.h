// The answers of many reports in the form the figures per sign are counted from: every text
// they name (trainees, signs, option names, dates) is kept once and referred to by number, and
// each report's answers are one flat vector. Built once when the reports are read; counting
// over it then touches no text.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "records/answer_rows.h"
#include "records/text_ids.h"

struct AnswerTexts {
    TextIds trainees, signs, names;
    DateIds dates;
};

struct CompactAnswer {
    std::int32_t sign = 0;
    std::int32_t askedName = 0;
    std::int32_t chosen = -1;  // -1: unanswered, or an empty option
    AnswerQuestionKind questionKind = AnswerQuestionKind::Other;
    bool right = false;
};

struct CompactReport {
    std::int32_t trainee = 0;
    std::int32_t testKind = 0;
    std::int32_t createdAt = 0;
    std::vector<CompactAnswer> answers;
};

// The numbers of one answer's texts, added to `texts` where they are new.
CompactAnswer Compact(const AnswerView& answer, AnswerTexts& texts);

class AnswerTable {
  public:
    AnswerTable() : texts_(std::make_shared<AnswerTexts>()) {}

    // The report's answers in asking order, as ForEachAnswer reads them; answers that name no
    // sign are left out, as the figures leave them out.
    void Add(const Report& report, std::string_view trainee);

    const std::vector<CompactReport>& reports() const { return reports_; }
    // Shared with the figures counted from this table, which name their signs through it.
    const std::shared_ptr<AnswerTexts>& texts() const { return texts_; }

  private:
    std::shared_ptr<AnswerTexts> texts_;
    std::vector<CompactReport> reports_;
};
