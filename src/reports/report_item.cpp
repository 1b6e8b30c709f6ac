/*
 * Fills one row of a report's detail. Setup sets the row's background and number, then takes the
 * strings and the verdict from TextsOf and writes them into the widgets that are bound. TextsOf
 * needs no scene objects: it finds the question by the answer's questionId, looks up the sign's
 * name and passes the texts through the installed translate function.
 */
#include "reports/report_item.h"

#include <algorithm>

#include "lib/localize/localization.h"
#include "reports/report_manager.h"
#include "reports/row_background.h"
#include "signs/videos_locations.h"

MIRELUNE_REGISTER(ReportItem, "ReportItem", platform::Behaviour,
                  t.Field("QuestionNo", &ReportItem::QuestionNo);
                  t.Field("Question", &ReportItem::Question);
                  t.Field("QuestionImage", &ReportItem::QuestionImage);
                  t.Field("SelectedAnswer", &ReportItem::SelectedAnswer);
                  t.Field("SelectedAnswerImage", &ReportItem::SelectedAnswerImage);
                  t.Field("CorrectAnswer", &ReportItem::CorrectAnswer);
                  t.Field("CorrectAnswerImage", &ReportItem::CorrectAnswerImage);
                  t.Field("Correct", &ReportItem::Correct);
                  t.Field("CorrectSprite", &ReportItem::CorrectSprite);
                  t.Field("Background", &ReportItem::Background);
                  t.Field("bgOrangeImage", &ReportItem::bgOrangeImage);)

namespace {

constexpr std::string_view kYesNoQuestion = "SGY:";
constexpr std::string_view kPrefix = "SGN:";

std::string Shown(const std::string& arabic) {
    if (arabic.empty() || !ReportItem::translate) return arabic;
    return ReportItem::translate(arabic);
}

// An index outside the stored answers gives an empty text instead of a read past the vector.
std::string Answer(const ::Question& q, int index) {
    if (index < 0 || static_cast<size_t>(index) >= q.answers.size()) return "";
    return q.answers[static_cast<size_t>(index)];
}

// The sign's catalogue name. The visible subjects follow the logged-in user's courses; an
// administrator reads other users' reports, so for one the whole catalogue names the sign.
void SignInfo(std::string_view resourcePath, std::string& category, std::string& name) {
    if (VideosLocations::GetSignInfo(resourcePath, category, name)) return;
    auto viewer = ReportManager::currentUser ? ReportManager::currentUser() : nullptr;
    if (viewer && viewer->IsAdministrator())
        VideosLocations::GetSignInfo(VideosLocations::Instance()->videos, resourcePath, category,
                                     name);
}

// Only the first "{0}" is replaced, and a sentence without one comes back unchanged.
std::string WithName(std::string sentence, const std::string& name) {
    if (auto at = sentence.find("{0}"); at != std::string::npos) sentence.replace(at, 3, name);
    return sentence;
}

}  // namespace

std::optional<ReportItem::Texts> ReportItem::TextsOf(const ReportAnswer& answer,
                                                     const Report& report) {
    if (answer.questionId < 0 || static_cast<size_t>(answer.questionId) >= report.questions.size())
        return std::nullopt;
    const ::Question& q = report.questions[static_cast<size_t>(answer.questionId)];
    const std::string text = q.text.value_or("");
    Texts out;
    std::string category, name;
    // Both prefixes are four characters long, so cutting kPrefix.size() serves either: "SGY:abc"
    // and "SGN:abc" both look up "abc". The size check matters because substr throws when it
    // starts past the end.
    if (text.size() >= kPrefix.size())
        SignInfo(std::string_view(text).substr(kPrefix.size()), category, name);
    out.question = Shown(name);
    // A yes/no question takes the name for its sentence from the third stored answer; with fewer
    // answers the placeholder becomes empty.
    if (text.starts_with(kYesNoQuestion) && askedSentence) {
        out.question += '\n';
        out.question += WithName(Shown(askedSentence()), Shown(Answer(q, 2)));
    }
    if (!answer.optionIndex.empty()) {
        std::string chosen = Answer(q, answer.optionIndex.front());
        // Every '@' goes before the translation, so translate gets the text without the marks.
        chosen.erase(std::remove(chosen.begin(), chosen.end(), '@'), chosen.end());
        out.selected = Shown(chosen);
    }
    out.correctAnswer = Shown(Answer(q, q.correctAnswer));
    // Worked out from the options again, not read from answer.correct; an answer with no option
    // chosen is wrong.
    out.right = !answer.optionIndex.empty() && answer.optionIndex.front() == q.correctAnswer;
    return out;
}

void ReportItem::Setup(int questionNo, const ReportAnswer& answer, const Report& report) {
    // Rows 1, 3, 5 and so on get the alternate look; bgOrangeImage is used only when
    // ThemeAlternateRow returns false.
    if (Background && questionNo % 2 == 1 && !ThemeAlternateRow(*Background))
        Background->sprite = bgOrangeImage;
    if (QuestionNo) QuestionNo->SetText(std::to_string(questionNo));
    auto texts = TextsOf(answer, report);
    // The number and background are already set, so a row without a matching question still shows
    // those.
    if (!texts) return;
    if (Question) Question->SetText(texts->question);
    if (SelectedAnswer) SelectedAnswer->SetText(texts->selected);
    if (CorrectAnswer) CorrectAnswer->SetText(texts->correctAnswer);
    if (Correct) {
        Correct->gameObject().SetActive(true);
        // The mark is made visible either way; a wrong answer keeps the sprite the image already
        // has.
        if (texts->right) Correct->sprite = CorrectSprite;
    }
}
