/*
 * Puts practice figures into a label in two steps. Enabling the component takes the counts from a
 * fresh plan and marks the text as not drawn; the next Update writes it, and later ones return
 * early unless the language has changed. A language change rewrites the text from the stored
 * counts without building the plan again.
 */
#include "tests/practice_figures.h"

#include "lib/localize/localization.h"
#include "lib/utils/utiles_text.h"
#include "platform/object_text.h"
#include "reports/browser_lists.h"
#include "tests/practice_round.h"

MIRELUNE_REGISTER(PracticeFigures, "PracticeFigures", platform::Behaviour,
                  t.Field("label", &PracticeFigures::label);
                  t.Field("shows", &PracticeFigures::shows);)

using admin_browser::LanguageNumber;
using VelkStandardExt::Localize::Localization;
using VelkStandardExt::UTILES::Format;

std::string PracticeFigures::DueText(int due) {
    std::string count =
        due == 0 ? Localization::GetString("Nothing to practise today", "")
        : due == 1
            ? Format(Localization::GetString("{0} sign to practise", ""), LanguageNumber(due))
            : Format(Localization::GetString("{0} signs to practise", ""), LanguageNumber(due));
    return Localization::GetString("Practice", "") + " — " + count;
}

std::string PracticeFigures::ProgressText(int learned, int thisWeek) {
    return Localization::GetString("Practice", "") + " — " +
           Format(Localization::GetString("Signs learned: {0}", ""), LanguageNumber(learned)) +
           " — " +
           Format(Localization::GetString("Signs practised this week: {0}", ""),
                  LanguageNumber(thisWeek));
}

void PracticeFigures::OnEnable() {
    const auto plan = PracticeRound::CurrentPlan();
    due_ = static_cast<int>(plan.due.size());
    learned_ = plan.schedule.Learned();
    thisWeek_ = plan.schedule.PractisedThisWeek(practice::Today());
    drawn_ = false;
}

void PracticeFigures::Update() {
    const auto language = Localization::Instance().CurrentLanguage();
    if (drawn_ && language == shownLanguage_) return;
    // Set before the label test, so without a label nothing is written and the check rests until
    // the next enable or language change.
    drawn_ = true;
    shownLanguage_ = language;
    if (!label) return;
    // Only the exact text "progress" picks the report line; other values fall back to the signs
    // due.
    platform::SetObjectText(
        *label, shows == "progress" ? ProgressText(learned_, thisWeek_) : DueText(due_));
}
