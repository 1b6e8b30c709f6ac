// What a training office asks of the results, counted sign by sign from answer rows fed one
// at a time (so a server can stream millions of them) or from an answer table built before:
// - learning gain: per trainee, the signs answered wrong in the pre-training test and right in
//   the post-training test (gained), and the reverse (lost). A sign counts with the trainee's
//   newest answer to it in each kind of test; a sign asked in one kind only is not compared.
// - confusions: for "which sign is this" questions answered wrong, how often each asked name
//   was taken for each chosen one.
// - misses: for every sign, how often it was asked and answered wrong.
// A sign is named by the right option of its "which sign" questions that is right for no other
// sign: "none of these" is the right option of many.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "records/answer_rows.h"
#include "records/answer_table.h"

struct TraineeGain {
    std::string trainee;
    std::vector<std::string> gained;  // signs, in path order
    std::vector<std::string> lost;
};

struct SignGain {
    std::string sign;
    std::string name;
    int gained = 0;    // trainees
    int lost = 0;      // trainees
    int compared = 0;  // trainees with an answer to the sign in both kinds of test
};

struct Confusion {
    std::string asked;
    std::string chosen;
    int count = 0;
};

struct SignMisses {
    std::string sign;
    std::string name;
    int asked = 0;
    int missed = 0;
};

class SignFigures {
  public:
    SignFigures() : texts_(std::make_shared<AnswerTexts>()) {}
    // Every report of the table, counted on its numbers.
    explicit SignFigures(const AnswerTable& table);

    void Add(const AnswerView& answer);
    void Add(const AnswerRow& row) { Add(row.view()); }
    void Add(const std::vector<AnswerRow>& rows) {
        for (const auto& row : rows) Add(row.view());
    }

    // Trainees in id order; those with nothing gained or lost are left out.
    std::vector<TraineeGain> PerTrainee() const;
    // Signs compared at least once: most gained first, then fewest lost, then path.
    std::vector<SignGain> PerSign() const;
    // Most frequent first, then asked and chosen names; at most `limit`.
    std::vector<Confusion> TopConfusions(std::size_t limit) const;
    // Most missed first, then the higher share missed, then path; signs never missed too.
    std::vector<SignMisses> MostMissed() const;

  private:
    struct Newest {
        std::int32_t createdAt = -1;  // a date of texts_
        bool right = false;
        bool seen = false;
    };
    struct TraineeSign {
        Newest pre, post;
    };
    struct SignCount {
        // The right options of its "which sign" questions, first seen first: its own name, and
        // the "none of these" option where that was the right one.
        std::vector<int> rightOptions;
        int asked = 0;
        int missed = 0;
    };
    void Count(int trainee, std::int32_t testKind, int createdAt, const CompactAnswer& answer);
    void NoteRightOption(int sign, int name);
    // The sign's own name: a right option that is right for no other sign ("none of these" is
    // right for many). -1 while none is known.
    int NameOf(std::size_t sign) const;

    // Millions of answers name a few hundred trainees and signs: their texts are kept once and
    // counted by number.
    std::shared_ptr<AnswerTexts> texts_;
    // Answers fed one at a time come a report at a time: its trainee and date are looked up
    // once.
    std::string lastTrainee_, lastDate_;
    int lastTraineeId_ = -1, lastDateId_ = -1;
    std::vector<std::vector<TraineeSign>> answers_;  // [trainee][sign]
    std::vector<SignCount> counts_;                  // [sign]
    std::vector<int> rightFor_;  // [name]: the one sign it is the right option of, or kSeveral
    static constexpr int kSeveral = -2;
    std::unordered_map<std::uint64_t, int> confusions_;  // asked name << 32 | chosen name
};
