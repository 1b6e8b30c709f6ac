/*
 * Turns report values and captions passed in by the caller into finished label strings. Percent
 * computes the share of correct answers and RowPercent formats it, while PercentageText takes a
 * percentage its caller already has. Nothing is stored here, but CreatedAtText depends on the
 * current culture and the local time zone.
 */
#include "reports/report_texts.h"

#include <charconv>

#include "lib/utils/culture.h"
#include "lib/utils/date_time_format.h"
#include "lib/utils/math_utiles.h"
#include "lib/utils/time_utiles.h"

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

std::string CreatedAtText(const std::optional<std::string>& createdAt) {
    using namespace VelkStandardExt;
    if (!createdAt) return "";
    std::int64_t millis = 0;
    const char* end = createdAt->data() + createdAt->size();
    auto [ptr, ec] = std::from_chars(createdAt->data(), end, millis);
    // The whole text must be a number that fits 64 bits; "12a" or an empty text comes back
    // unchanged.
    if (ec != std::errc() || ptr != end) return *createdAt;
    DateTime local = TIMEUTILES::LongToDateTime(millis).ToLocalTime();
    const Culture& culture = CurrentCulture();
    const char* pattern = culture.shortDateOrder == ShortDateOrder::DayMonthYear
                              ? "dd/MM/yyyy HH:mm:ss"
                              : "M/d/yyyy h:mm:ss tt";
    return FormatDateTime(local, pattern, culture);
}

}  // namespace report_texts
