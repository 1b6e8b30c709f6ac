/*
 * Feeds hand-built and random answers to SignFigures and checks its reports against figures worked
 * out by hand or against a second way of counting. Row builds one "which sign" answer whose asked
 * name follows from the sign, so that a test states just what matters to it. AllFigures writes the
 * four reports as one text, and the random test uses it to compare answers fed through
 * ForEachAnswer with the same reports collected in an AnswerTable. Two further tests cover what
 * the figures rest on: the order of date texts and the reading of a report into rows.
 */
#include "records/sign_figures.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "records/answer_table.h"
#include "records/epoch_text.h"

namespace {

AnswerRow Row(std::string trainee, int kind, std::string date, std::string sign, bool right,
              std::string chosen = "") {
    AnswerRow r;
    r.trainee = std::move(trainee);
    r.testKind = kind;
    r.createdAt = std::move(date);
    // Copied rather than moved, because the asked name below is still built from it.
    r.sign = sign;
    r.questionKind = AnswerQuestionKind::WhichSign;
    r.askedName = "name of " + sign;
    r.right = right;
    // A right answer takes the asked name as its choice and ignores the `chosen` passed in. A
    // wrong one without `chosen` stands for a question left unanswered.
    r.chosen = right ? r.askedName : std::move(chosen);
    return r;
}

// Leading zeros do not count, so "0999" ties with "999", and the empty text comes before a number.
// "10" against "9x" shows the fallback: read as text, '1' sorts before '9', although 10 is more
// than 9.
TEST(EpochText, OrdersLikeTheNumbersWhateverTheirLength) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"999", "1000", -1}, {"1700000000000", "1700000000001", -1},
        {"0999", "999", 0},  {"1000", "999", 1},
        {"abc", "abd", -1},  {"", "1", -1},
        {"10", "9x", -1},  // not both numbers: as texts
    };
    for (const auto& c : cases) EXPECT_EQ(CompareEpochText(c.a, c.b), c.order) << c.a << " " << c.b;
}

// The dates "999" and "1000" differ in length on purpose: compared as plain text, "999" would be
// the newer one, and t2 would wrongly show a gain. The rows of t3 come newest first, so keeping
// the last row fed instead of the newest date would give t3 a gain as well.
TEST(SignFigures, GainAndLossUseEachTraineesNewestAnswerPerKind) {
    SignFigures f;
    f.Add({
        // t1: "one" wrong before, right after (gained); "two" right before, wrong after (lost)
        Row("t1", 0, "100", "one", false, "two"),
        Row("t1", 1, "200", "one", true),
        Row("t1", 0, "100", "two", true),
        Row("t1", 1, "200", "two", false, "one"),
        // t1: "three" only in the pre-training test: not compared
        Row("t1", 0, "100", "three", false, "one"),
        // t2: "one" wrong in an old pre-test, right in the newer one: not a gain
        Row("t2", 0, "999", "one", false, "two"),
        Row("t2", 0, "1000", "one", true),
        Row("t2", 1, "2000", "one", true),
        // t3: rows arrive newest first; the newest post-test answer is wrong
        Row("t3", 1, "3000", "one", false, "two"),
        Row("t3", 1, "2000", "one", true),
        Row("t3", 0, "1000", "one", false, "two"),
    });
    auto trainees = f.PerTrainee();
    ASSERT_EQ(trainees.size(), 1u) << "t2 and t3 neither gained nor lost";
    EXPECT_EQ(trainees[0].trainee, "t1");
    EXPECT_EQ(trainees[0].gained, std::vector<std::string>{"one"});
    EXPECT_EQ(trainees[0].lost, std::vector<std::string>{"two"});

    auto signs = f.PerSign();
    // "three" has no post-training answer, so it is absent here although it was answered wrong.
    ASSERT_EQ(signs.size(), 2u);
    EXPECT_EQ(signs[0].sign, "one");
    EXPECT_EQ(signs[0].gained, 1);
    EXPECT_EQ(signs[0].lost, 0);
    // t1, t2 and t3 each answered "one" in both kinds of test, so all three are compared although
    // only t1 changed.
    EXPECT_EQ(signs[0].compared, 3);
    EXPECT_EQ(signs[0].name, "name of one");
    EXPECT_EQ(signs[1].sign, "two");
    EXPECT_EQ(signs[1].lost, 1);
}

TEST(SignFigures, ConfusionsCountWrongWhichSignAnswersOnly) {
    SignFigures f;
    // Wrong and with a chosen text, so its question kind is the only thing that keeps it out of
    // the confusions.
    AnswerRow yesNo = Row("t1", 0, "1", "one", false, "لا");
    yesNo.questionKind = AnswerQuestionKind::DoesThisSignMean;
    f.Add({Row("t1", 0, "1", "one", false, "name of two"),
           Row("t2", 0, "1", "one", false, "name of two"),
           Row("t1", 0, "1", "two", false, "name of one"), Row("t1", 0, "1", "two", false, ""),
           Row("t1", 0, "1", "one", true), yesNo});
    // Of the six answers, two take "one" for "two" and one takes "two" for "one". The blank
    // choice, the right answer and the yes/no question add nothing, which leaves two pairs with
    // counts 2 and 1.
    auto top = f.TopConfusions(10);
    ASSERT_EQ(top.size(), 2u) << "unanswered and yes/no questions are no confusion";
    EXPECT_EQ(top[0].asked, "name of one");
    EXPECT_EQ(top[0].chosen, "name of two");
    EXPECT_EQ(top[0].count, 2);
    EXPECT_EQ(top[1].count, 1);
    EXPECT_EQ(f.TopConfusions(1).size(), 1u);
}

// A "which sign" question whose right option is "none of these" does not show the sign's own
// name; that option is right for several signs, a sign's own name for that sign only.
TEST(SignFigures, ASignIsNamedByTheRightOptionNoOtherSignShares) {
    const std::string none = "لا شيء مما سبق";
    auto noneRight = [&](std::string trainee, int kind, std::string sign, bool right) {
        AnswerRow r = Row(std::move(trainee), kind, "1", sign, right, "name of x");
        r.askedName = none;
        // Row has already set the choice to "name of ..." for a right answer, so it has to follow
        // the replaced asked name.
        if (right) r.chosen = none;
        return r;
    };
    SignFigures f;
    // After the first answer the shared option is right for "one" alone; the answers to "two"
    // reveal that it is shared. A name settled at first sight would therefore be wrong for "one".
    f.Add({noneRight("t1", 0, "one", false), Row("t1", 1, "2", "one", true),
           noneRight("t1", 0, "two", true), Row("t2", 0, "2", "two", true),
           noneRight("t1", 1, "two", true), noneRight("t1", 1, "three", false)});
    std::map<std::string, std::string> names;
    for (const auto& m : f.MostMissed()) names[m.sign] = m.name;
    EXPECT_EQ(names["one"], "name of one");
    EXPECT_EQ(names["two"], "name of two");
    EXPECT_EQ(names["three"], "") << "only ever asked with none of these right";
    // t1 answered "one" and "two" in both kinds of test, so the loop does visit signs that had the
    // shared option as a right one.
    for (const auto& s : f.PerSign()) EXPECT_NE(s.name, none) << s.sign;
}

TEST(SignFigures, MostMissedFirstThenTheHigherShare) {
    SignFigures f;
    // a: 2 of 4 missed; b: 2 of 2; c: 1 of 1; d: never missed
    for (bool right : {false, false, true, true}) f.Add(Row("t", 0, "1", "a", right, "x"));
    for (int i = 0; i < 2; ++i) f.Add(Row("t", 0, "1", "b", false, "x"));
    f.Add(Row("t", 0, "1", "c", false, "x"));
    f.Add(Row("t", 0, "1", "d", true));
    std::vector<std::string> order;
    for (const auto& m : f.MostMissed()) order.push_back(m.sign);
    // b and a tie at two misses, and b leads with 2 of 2 against 2 of 4. c has a full share too
    // but a single miss, so it stays behind a: the count decides before the share. d is listed
    // with no miss at all.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c", "d"}));
    EXPECT_EQ(f.MostMissed()[1].asked, 4);
    EXPECT_TRUE(SignFigures().MostMissed().empty());
}

// Every figure as one text, so that two ways of counting can be compared whole.
std::string AllFigures(const SignFigures& f) {
    std::ostringstream out;
    for (const auto& t : f.PerTrainee()) {
        out << "trainee " << t.trainee << ":";
        for (const auto& s : t.gained) out << " +" << s;
        for (const auto& s : t.lost) out << " -" << s;
        out << "\n";
    }
    for (const auto& g : f.PerSign())
        out << "gain " << g.sign << " " << g.name << " " << g.gained << " " << g.lost << " "
            << g.compared << "\n";
    // The random test draws its options from twelve texts and the blank one, so the possible pairs
    // stay far below this limit and none is cut off.
    for (const auto& c : f.TopConfusions(1000))
        out << "confusion " << c.asked << " " << c.chosen << " " << c.count << "\n";
    for (const auto& m : f.MostMissed())
        out << "missed " << m.sign << " " << m.name << " " << m.missed << " " << m.asked << "\n";
    return out.str();
}

TEST(SignFigures, AnAnswerTableCountsWhatTheAnswersFedOneByOneCount) {
    // The fixed seed makes a failing run repeatable.
    std::mt19937 random(20261223);
    // Gives 0 to n - 1; n must be above zero, since it is the divisor.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Dates that tie, differ in length, or are no numbers at all.
    const std::vector<std::string> dates = {
        "999", "1000", "0999", "1700000000000", "1700000000000", "", "soon", "10", "9x", "2"};
    const std::vector<std::string> kinds = {"SGN:", "SGY:", "XXX:", ""};
    std::vector<std::pair<Report, std::string>> reports;
    for (int r = 0; r < 300; ++r) {
        Report report;
        // Also gives 2, which is neither the 0 nor the 1 that the other tests use for the
        // pre-training and post-training test.
        report.QuizType = pick(3);
        // One report in ten gets no date set, a case apart from the empty date in the list.
        if (pick(10) != 0) report.CreatedAt = dates[static_cast<std::size_t>(pick(10))];
        for (int q = 0; q < 6; ++q) {
            Question question;
            std::string sign = "clips/s" + std::to_string(pick(8));
            // One question in twelve has a prefix, or nothing, without a sign after it. The
            // prefixes include an unknown one and none at all.
            question.text = kinds[static_cast<std::size_t>(pick(4))] + (pick(12) ? sign : "");
            for (int o = 0; o < 3; ++o)
                question.answers.push_back((pick(5) ? "n" : "@n@") + std::to_string(pick(6)));
            if (pick(8) == 0) question.answers[1] = "";
            // There are three options, so 3 points past the last one.
            question.correctAnswer = pick(4);
            report.questions.push_back(question);
        }
        for (int a = 0; a < 8; ++a) {
            ReportAnswer answer;
            answer.questionId = pick(7);  // 6 points outside the questions
            // One answer in six stays without an option, and index 3 is again outside the three
            // options.
            if (pick(6)) answer.optionIndex = {pick(4)};
            report.Answers.push_back(answer);
        }
        reports.emplace_back(std::move(report), "t" + std::to_string(pick(12)));
    }

    SignFigures oneByOne;
    AnswerTable table;
    // Both counters get the reports in the same order, so answers whose dates tie reach them
    // alike.
    for (const auto& [report, trainee] : reports) {
        ForEachAnswer(report, trainee, [&](const AnswerView& a) { oneByOne.Add(a); });
        table.Add(report, trainee);
    }
    const std::string expected = AllFigures(oneByOne);
    EXPECT_NE(expected.find("gain "), std::string::npos) << "the fixture compares something";
    EXPECT_NE(expected.find("confusion "), std::string::npos);
    EXPECT_EQ(AllFigures(SignFigures(table)), expected);
}

TEST(AnswerRows, ReadTheAskedNameTheChoiceAndTheMark) {
    Report r;
    r.QuizType = 1;
    r.CreatedAt = "1700000000000";
    Question which;
    which.text = "SGN:clips/colors/red";
    which.answers = {"أزرق", "أحمر", "أخضر"};
    which.correctAnswer = 1;
    Question yesNo;
    yesNo.text = "SGY:clips/colors/blue";
    // The asked name of this row is expected from the third text, not from the right option, which
    // is the first.
    yesNo.answers = {"نعم", "لا", "أزرق"};
    yesNo.correctAnswer = 0;
    r.questions = {which, yesNo};
    auto answer = [](int q, std::vector<int> option) {
        ReportAnswer a;
        a.questionId = q;
        a.optionIndex = std::move(option);
        // Set on every answer, yet three of the four rows are expected to be wrong: the mark has
        // to come from comparing the chosen index with the question's right one.
        a.correct = true;  // not trusted
        return a;
    };
    // In order: a wrong choice, a right one, no choice, a question that does not exist, and an
    // option that does not exist. The fourth yields no row, so the last answer becomes rows[3].
    r.Answers = {answer(0, {0}), answer(1, {0}), answer(0, {}), answer(5, {0}), answer(0, {9})};
    auto rows = AnswerRowsOf(r, "t9");
    ASSERT_EQ(rows.size(), 4u) << "the answer to a question that does not exist is skipped";
    EXPECT_EQ(rows[0].sign, "clips/colors/red");
    EXPECT_EQ(rows[0].askedName, "أحمر");
    EXPECT_EQ(rows[0].chosen, "أزرق");
    EXPECT_FALSE(rows[0].right);
    EXPECT_EQ(rows[0].trainee, "t9");
    EXPECT_EQ(rows[0].testKind, 1);
    EXPECT_EQ(rows[1].questionKind, AnswerQuestionKind::DoesThisSignMean);
    EXPECT_EQ(rows[1].askedName, "أزرق");
    EXPECT_TRUE(rows[1].right);
    EXPECT_EQ(rows[2].chosen, "");
    EXPECT_FALSE(rows[2].right) << "unanswered";
    EXPECT_EQ(rows[3].chosen, "") << "an option index outside the options";
    EXPECT_FALSE(rows[3].right);
}

}  // namespace
