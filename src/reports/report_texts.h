// The texts of the report screens, apart from the objects that show them: the test kind,
// the percentage, the header of a report's detail and the date of a row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "records/report.h"

namespace report_texts {

// Literal Arabic labels; the second one begins with a space as authored.
std::string QuizTypeLabel(std::int32_t quizType);
// The correct answers out of the answers as a whole percentage, halves to even; nothing for a
// report without answers, which has no percentage.
std::optional<int> Percent(const Report& report);
// "12%" for a row, or "-" when there is no percentage.
std::string RowPercent(const Report& report);

// The detail header; `arabic` when the interface language is Arabic. Captions are the texts
// of their localization keys, passed in.
std::string CountsText(const std::string& caption, int correct, int total, bool arabic);
std::string PercentageText(const std::string& caption, std::optional<int> percent, bool arabic);
std::string ScoreText(const std::string& caption, int score);
std::string GradeText(const std::string& caption, const std::string& grade);

// CreatedAt (epoch milliseconds) in local time, in the current culture's general date and
// time form; the text as stored when it is not a number.
std::string CreatedAtText(const std::optional<std::string>& createdAt);

}  // namespace report_texts
