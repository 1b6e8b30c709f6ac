// One finished test: its questions, the answers given and the score.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"
#include "records/question.h"

// Tests build this by position, as in {0, {0}, true, 0, 0, 0}, so reordering the members changes
// what such initialisers mean.
struct ReportAnswer {
    // An index into Report::questions, not a key; ForEachAnswer skips values outside that list.
    std::int32_t questionId = 0;
    std::vector<std::int32_t> optionIndex;  // one element, or empty when unanswered
    // The stored verdict, which CorrectAnsCount counts. ForEachAnswer does not use it and compares
    // the chosen index with the question's correctAnswer instead.
    bool correct = false;
    std::int32_t partsCount = 0;
    std::int32_t rights = 0;
    std::int32_t wrongs = 0;

    static constexpr auto JsonMembers() {
        return std::tuple{platform::Field{"questionId", &ReportAnswer::questionId},
                          platform::Field{"optionIndex", &ReportAnswer::optionIndex},
                          platform::Field{"correct", &ReportAnswer::correct},
                          platform::Field{"partsCount", &ReportAnswer::partsCount},
                          platform::Field{"rights", &ReportAnswer::rights},
                          platform::Field{"wrongs", &ReportAnswer::wrongs}};
    }
};

struct Report {
    std::int32_t ID = 0;
    std::optional<std::string> Name;
    std::int32_t Score = 0;
    std::vector<Question> questions;
    std::vector<ReportAnswer> Answers;
    // 0 marks a pre-training test; the answer rows treat other values as post-training.
    std::int32_t QuizType = 0;
    std::optional<std::string> CreatedAt;
    std::optional<std::string> LastUpdatedAt;
    std::int32_t version = 0;

    // Counted afresh on each call, so it follows changes to Answers; an empty list gives 0.
    std::int32_t CorrectAnsCount() const {
        std::int32_t count = 0;
        for (const auto& a : Answers) count += a.correct ? 1 : 0;
        return count;
    }

    static constexpr auto JsonMembers() {
        // Written out but skipped when reading, so a count in the input cannot disagree with
        // Answers. Its place at the front makes it the first key of the object.
        return std::tuple{platform::Computed{"CorrectAnsCount", &Report::CorrectAnsCount},
                          platform::Field{"ID", &Report::ID},
                          platform::Field{"Name", &Report::Name},
                          platform::Field{"Score", &Report::Score},
                          platform::Field{"questions", &Report::questions},
                          platform::Field{"Answers", &Report::Answers},
                          platform::Field{"QuizType", &Report::QuizType},
                          platform::Field{"CreatedAt", &Report::CreatedAt},
                          platform::Field{"LastUpdatedAt", &Report::LastUpdatedAt},
                          platform::Field{"version", &Report::version}};
    }
};
