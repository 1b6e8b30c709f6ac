/*
 * Counts answers into figures per trainee, per sign and per pair of confused names. Both the
 * constructor, from a ready table, and Add, from single views, end in Count, which updates all the
 * tallies. For each trainee and sign it keeps the newest pre and post result, from which
 * PerTrainee and PerSign derive gains and losses. The tallies are held by id, and the reporting
 * methods turn ids into texts and sort by them.
 */
#include "records/sign_figures.h"

#include <algorithm>

// The table's ids can be used as they stand because both sides share the same texts.
SignFigures::SignFigures(const AnswerTable& table) : texts_(table.texts()) {
    answers_.resize(texts_->trainees.size());
    counts_.resize(texts_->signs.size());
    for (const CompactReport& report : table.reports())
        for (const CompactAnswer& answer : report.answers)
            Count(report.trainee, report.testKind, report.createdAt, answer);
}

void SignFigures::Add(const AnswerView& answer) {
    if (answer.sign.empty()) return;
    // Runs of answers by one trainee skip the lookup. The id test forces it on the first call, so
    // an empty first name is not taken for a cached one.
    if (lastTraineeId_ < 0 || answer.trainee != lastTrainee_) {
        lastTrainee_.assign(answer.trainee);
        lastTraineeId_ = texts_->trainees.Id(answer.trainee);
    }
    if (lastDateId_ < 0 || answer.createdAt != lastDate_) {
        lastDate_.assign(answer.createdAt);
        lastDateId_ = texts_->dates.Id(answer.createdAt);
    }
    Count(lastTraineeId_, answer.testKind, lastDateId_, Compact(answer, *texts_));
}

void SignFigures::Count(int trainee, std::int32_t testKind, int createdAt,
                        const CompactAnswer& answer) {
    const auto sign = static_cast<std::size_t>(answer.sign);
    // Add can bring in trainees unknown when the constructor set the size.
    if (static_cast<std::size_t>(trainee) >= answers_.size()) answers_.resize(trainee + 1);
    auto& signs = answers_[static_cast<std::size_t>(trainee)];
    // Every sign known so far at once: signs turn up one by one, trainee after trainee.
    if (sign >= signs.size()) signs.resize(texts_->signs.size());
    // Only the newest result is kept on each side. If a report dated "2000" is counted before one
    // dated "1000", the older one leaves this entry alone but still adds to asked and missed
    // below.
    Newest& newest = testKind == 0 ? signs[sign].pre : signs[sign].post;
    // Equal dates: the later answer of the same report wins.
    if (!newest.seen || texts_->dates.Compare(createdAt, newest.createdAt) >= 0) {
        newest.createdAt = createdAt;
        newest.right = answer.right;
        newest.seen = true;
    }

    // Must come before NoteRightOption, which indexes counts_ without a check.
    if (sign >= counts_.size()) counts_.resize(texts_->signs.size());
    SignCount& count = counts_[sign];
    const bool whichSign = answer.questionKind == AnswerQuestionKind::WhichSign;
    if (whichSign) NoteRightOption(answer.sign, answer.askedName);
    ++count.asked;
    if (!answer.right) ++count.missed;

    // Only "which sign" questions set one name against another; a chosen of -1 has no name to
    // pair.
    if (whichSign && !answer.right && answer.chosen >= 0) {
        // Packs the pair into one number, asked name above and chosen name below: 3 and 5 give 3 *
        // 2^32 + 5 = 12884901893. TopConfusions splits it the same way.
        auto key = static_cast<std::uint64_t>(answer.askedName) << 32 |
                   static_cast<std::uint32_t>(answer.chosen);
        ++confusions_[key];
    }
}

void SignFigures::NoteRightOption(int sign, int name) {
    auto& seen = counts_[static_cast<std::size_t>(sign)].rightOptions;
    // Each pair once: millions of answers repeat a few hundred of them.
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) return;
    seen.push_back(name);
    if (static_cast<std::size_t>(name) >= rightFor_.size())
        rightFor_.resize(static_cast<std::size_t>(name) + 1, -1);
    // Holds -1 while no sign uses the name, then the sign's id, then kSeveral for good once a
    // second sign shares it. A name right for signs 7 and 9 thus identifies neither.
    int& of = rightFor_[static_cast<std::size_t>(name)];
    if (of == -1)
        of = sign;
    else if (of != sign)
        of = kSeveral;
}

// Gives the first right option that belongs to this sign alone, or -1 when there is none.
int SignFigures::NameOf(std::size_t sign) const {
    if (sign >= counts_.size()) return -1;
    for (int name : counts_[sign].rightOptions)
        if (rightFor_[static_cast<std::size_t>(name)] == static_cast<int>(sign)) return name;
    return -1;
}

std::vector<TraineeGain> SignFigures::PerTrainee() const {
    std::vector<TraineeGain> out;
    for (std::size_t t = 0; t < answers_.size(); ++t) {
        TraineeGain gain{texts_->trainees.Text(static_cast<int>(t)), {}, {}};
        for (std::size_t s = 0; s < answers_[t].size(); ++s) {
            const TraineeSign& entry = answers_[t][s];
            // A change needs both sides, so a sign answered only before or only after training is
            // passed over.
            if (!entry.pre.seen || !entry.post.seen) continue;
            if (!entry.pre.right && entry.post.right)
                gain.gained.push_back(texts_->signs.Text(static_cast<int>(s)));
            if (entry.pre.right && !entry.post.right)
                gain.lost.push_back(texts_->signs.Text(static_cast<int>(s)));
        }
        if (gain.gained.empty() && gain.lost.empty()) continue;
        // Ids follow the order in which texts were first met, so the lists are sorted by text.
        std::sort(gain.gained.begin(), gain.gained.end());
        std::sort(gain.lost.begin(), gain.lost.end());
        out.push_back(std::move(gain));
    }
    std::sort(out.begin(), out.end(),
              [](const TraineeGain& a, const TraineeGain& b) { return a.trainee < b.trainee; });
    return out;
}

std::vector<SignGain> SignFigures::PerSign() const {
    // A trainee's list is never made longer than the number of known signs, so each index below
    // fits.
    std::vector<SignGain> bySign(texts_->signs.size());
    for (const auto& signs : answers_) {
        for (std::size_t s = 0; s < signs.size(); ++s) {
            const TraineeSign& entry = signs[s];
            if (!entry.pre.seen || !entry.post.seen) continue;
            SignGain& g = bySign[s];
            ++g.compared;
            if (!entry.pre.right && entry.post.right) ++g.gained;
            if (entry.pre.right && !entry.post.right) ++g.lost;
        }
    }
    std::vector<SignGain> out;
    for (std::size_t s = 0; s < bySign.size(); ++s) {
        // Signs that no trainee answered on both sides are left out.
        if (bySign[s].compared == 0) continue;
        SignGain g = bySign[s];
        g.sign = texts_->signs.Text(static_cast<int>(s));
        if (int name = NameOf(s); name >= 0) g.name = texts_->names.Text(name);
        out.push_back(std::move(g));
    }
    std::sort(out.begin(), out.end(), [](const SignGain& a, const SignGain& b) {
        if (a.gained != b.gained) return a.gained > b.gained;
        // With equal gains, the sign with fewer losses comes first.
        if (a.lost != b.lost) return a.lost < b.lost;
        return a.sign < b.sign;
    });
    return out;
}

std::vector<Confusion> SignFigures::TopConfusions(std::size_t limit) const {
    std::vector<Confusion> out;
    out.reserve(confusions_.size());
    for (const auto& [key, count] : confusions_)
        out.push_back({texts_->names.Text(static_cast<int>(key >> 32)),
                       texts_->names.Text(static_cast<int>(key & 0xFFFFFFFFu)), count});
    std::sort(out.begin(), out.end(), [](const Confusion& a, const Confusion& b) {
        if (a.count != b.count) return a.count > b.count;
        if (a.asked != b.asked) return a.asked < b.asked;
        return a.chosen < b.chosen;
    });
    // Cut only after the full sort; the texts break ties, so the kept pairs do not depend on the
    // order of confusions_.
    if (out.size() > limit) out.resize(limit);
    return out;
}

std::vector<SignMisses> SignFigures::MostMissed() const {
    std::vector<SignMisses> out;
    out.reserve(counts_.size());
    for (std::size_t s = 0; s < counts_.size(); ++s) {
        const SignCount& c = counts_[s];
        const int name = NameOf(s);
        // A sign with no name of its own is listed with an empty one.
        out.push_back({texts_->signs.Text(static_cast<int>(s)),
                       name >= 0 ? texts_->names.Text(name) : std::string(), c.asked, c.missed});
    }
    std::sort(out.begin(), out.end(), [](const SignMisses& a, const SignMisses& b) {
        if (a.missed != b.missed) return a.missed > b.missed;
        // the higher share: a.missed / a.asked > b.missed / b.asked, without division
        auto left = static_cast<long long>(a.missed) * b.asked;
        // With 3 missed of 4 against 3 of 10, left is 30 and right is 12, so the first sorts
        // ahead. The products are taken in long long to keep large counts from overflowing.
        auto right = static_cast<long long>(b.missed) * a.asked;
        if (left != right) return left > right;
        return a.sign < b.sign;
    });
    return out;
}
