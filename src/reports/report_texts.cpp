#include "reports/report_texts.h"

#include "lib/utils/math_utiles.h"
#include "reports/browser_lists.h"

namespace report_texts {

std::string QuizTypeLabel(std::int32_t quizType) {
    return quizType == 0 ? "اختبار ما قبل التدريب" : " اختبار ما بعد التدريب";
}

std::optional<int> Percent(const Report& report) {
    const int total = static_cast<int>(report.Answers.size());
    if (total == 0) return std::nullopt;
    // The return above keeps a total of zero out of the scaling. With halves to even, 1 of 8 is
    // 12.5 and gives 12, while 3 of 8 is 37.5 and gives 38.
    return VelkStandardExt::MATHUTILES::ScaleNumberTo(report.CorrectAnsCount(), total, 100);
}

std::string RowPercent(const Report& report) {
    auto p = Percent(report);
    return p ? std::to_string(*p) + "%" : "-";
}

std::string CountsText(const std::string& caption, int correct, int total, bool arabic) {
    // Written right to left, the Arabic order reads like the others.
    const int first = arabic ? total : correct;
    const int second = arabic ? correct : total;
    return caption + " " + std::to_string(first) + "/" + std::to_string(second);
}

std::string PercentageText(const std::string& caption, std::optional<int> percent, bool arabic) {
    if (!percent) return caption + " -";
    const std::string p = std::to_string(*percent);
    return arabic ? caption + " %" + p : caption + " " + p + "%";
}

std::string ScoreText(const std::string& caption, int score) {
    return caption + " " + std::to_string(score);
}

std::string GradeText(const std::string& caption, const std::string& grade) {
    return caption + " " + grade;
}

// One form of date on every screen: the administrator's browser and a trainee's own reports
// read alike, in the interface language's pattern and digits.
std::string CreatedAtText(const std::optional<std::string>& createdAt) {
    return createdAt ? admin_browser::LocalDateText(*createdAt) : "";
}

}  // namespace report_texts
