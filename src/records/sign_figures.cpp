#include "records/sign_figures.h"

#include <algorithm>

#include "records/epoch_text.h"

void SignFigures::Add(const AnswerRow& row) {
    if (row.sign.empty()) return;
    TraineeSign& entry = answers_[row.trainee][row.sign];
    Newest& newest = row.testKind == 0 ? entry.pre : entry.post;
    // Equal dates: the later row of the same report wins.
    if (!newest.seen || CompareEpochText(row.createdAt, newest.createdAt) >= 0)
        newest = {row.createdAt, row.right, true};

    SignMisses& misses = misses_[row.sign];
    misses.sign = row.sign;
    if (misses.name.empty())
        misses.name =
            row.questionKind == AnswerQuestionKind::WhichSign ? row.askedName : std::string();
    ++misses.asked;
    if (!row.right) ++misses.missed;

    if (row.questionKind == AnswerQuestionKind::WhichSign && !row.right && !row.chosen.empty())
        ++confusions_[{row.askedName, row.chosen}];
}

std::vector<TraineeGain> SignFigures::PerTrainee() const {
    std::vector<TraineeGain> out;
    for (const auto& [trainee, signs] : answers_) {
        TraineeGain gain{trainee, {}, {}};
        for (const auto& [sign, entry] : signs) {
            if (!entry.pre.seen || !entry.post.seen) continue;
            if (!entry.pre.right && entry.post.right) gain.gained.push_back(sign);
            if (entry.pre.right && !entry.post.right) gain.lost.push_back(sign);
        }
        if (!gain.gained.empty() || !gain.lost.empty()) out.push_back(std::move(gain));
    }
    return out;
}

std::vector<SignGain> SignFigures::PerSign() const {
    std::map<std::string, SignGain> bySign;
    for (const auto& [trainee, signs] : answers_) {
        for (const auto& [sign, entry] : signs) {
            if (!entry.pre.seen || !entry.post.seen) continue;
            SignGain& g = bySign[sign];
            g.sign = sign;
            ++g.compared;
            if (!entry.pre.right && entry.post.right) ++g.gained;
            if (entry.pre.right && !entry.post.right) ++g.lost;
        }
    }
    std::vector<SignGain> out;
    out.reserve(bySign.size());
    for (auto& [sign, g] : bySign) {
        if (auto it = misses_.find(sign); it != misses_.end()) g.name = it->second.name;
        out.push_back(std::move(g));
    }
    std::stable_sort(out.begin(), out.end(), [](const SignGain& a, const SignGain& b) {
        if (a.gained != b.gained) return a.gained > b.gained;
        return a.lost < b.lost;
    });
    return out;
}

std::vector<Confusion> SignFigures::TopConfusions(std::size_t limit) const {
    std::vector<Confusion> out;
    out.reserve(confusions_.size());
    for (const auto& [pair, count] : confusions_) out.push_back({pair.first, pair.second, count});
    std::stable_sort(out.begin(), out.end(),
                     [](const Confusion& a, const Confusion& b) { return a.count > b.count; });
    if (out.size() > limit) out.resize(limit);
    return out;
}

std::vector<SignMisses> SignFigures::MostMissed() const {
    std::vector<SignMisses> out;
    out.reserve(misses_.size());
    for (const auto& [sign, m] : misses_) out.push_back(m);
    std::stable_sort(out.begin(), out.end(), [](const SignMisses& a, const SignMisses& b) {
        if (a.missed != b.missed) return a.missed > b.missed;
        // a higher share: a.missed/a.asked > b.missed/b.asked, without division
        return static_cast<long long>(a.missed) * b.asked >
               static_cast<long long>(b.missed) * a.asked;
    });
    return out;
}
