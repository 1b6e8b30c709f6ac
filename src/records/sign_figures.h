// What a training office asks of the results, counted sign by sign from answer rows fed one
// at a time (so a server can stream millions of them):
// - learning gain: per trainee, the signs answered wrong in the pre-training test and right in
//   the post-training test (gained), and the reverse (lost). A sign counts with the trainee's
//   newest answer to it in each kind of test; a sign asked in one kind only is not compared.
// - confusions: for "which sign is this" questions answered wrong, how often each asked name
//   was taken for each chosen one.
// - misses: for every sign, how often it was asked and answered wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "records/answer_rows.h"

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
    // Texts are kept once and counted by number: millions of answers name a few hundred
    // trainees and signs.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    struct Names {
        std::unordered_map<std::string, int, Hash, std::equal_to<>> ids;
        std::vector<std::string> texts;
        int Id(std::string_view text);
    };
    struct Newest {
        std::string createdAt;
        bool right = false;
        bool seen = false;
    };
    struct TraineeSign {
        Newest pre, post;
    };
    struct SignCount {
        int name = -1;  // the name of its "which sign" questions
        int asked = 0;
        int missed = 0;
    };
    Names trainees_, signs_, names_;
    // The answers of one report come together: their trainee is looked up once.
    std::string lastTrainee_;
    int lastTraineeId_ = -1;
    std::vector<std::vector<TraineeSign>> answers_;      // [trainee][sign]
    std::vector<SignCount> counts_;                      // [sign]
    std::unordered_map<std::uint64_t, int> confusions_;  // asked name << 32 | chosen name
};
