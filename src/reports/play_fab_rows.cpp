/*
 * Fills the rows of the report browser. Each Setup keeps its record in the row, turns it into
 * three strings and hands them to SetTexts, which aligns the cells for the current language, picks
 * the background and writes the texts with markup off. Awake connects the button to onTap, which
 * is set from outside the row.
 */
#include "reports/play_fab_rows.h"

#include "lib/localize/alignment_flip.h"
#include "lib/localize/language_code_util.h"
#include "lib/localize/localization.h"
#include "platform/object_text.h"
#include "platform/text.h"
#include "reports/browser_lists.h"
#include "reports/row_background.h"

#define MIRELUNE_PLAYFAB_ROW_FIELDS(T)           \
    t.Field("ReportNo", &T::ReportNo);           \
    t.Field("ReportTitle", &T::ReportTitle);     \
    t.Field("ReportScore", &T::ReportScore);     \
    t.Field("ReportDetail", &T::ReportDetail);   \
    t.Field("Background", &T::Background);       \
    t.Field("bgOrangeImage", &T::bgOrangeImage); \
    t.Field("bgOrangeColor", &T::bgOrangeColor);

MIRELUNE_REGISTER(PlayFabRow, "PlayFabRow", platform::Behaviour,
                  MIRELUNE_PLAYFAB_ROW_FIELDS(PlayFabRow))
MIRELUNE_REGISTER(PlayFabReportOverviewItem, "PlayFabReportOverviewItem", PlayFabRow, )
MIRELUNE_REGISTER(PlayFabUserDataItem, "PlayFabUserDataItem", PlayFabRow, )
MIRELUNE_REGISTER(PlayFabUser, "PlayFabUser", PlayFabRow, )

namespace {

// Names come from other people's input: markup in them is shown, never interpreted.
void SetPlain(const platform::Ref<platform::SceneObject>& object, const std::string& text) {
    if (!object) return;
    if (auto* label = object->GetComponent<platform::Text>()) label->supportRichText = false;
    platform::SetObjectText(*object, text);
}

}  // namespace

// 0 gives the label of a test before the training, any other value that of a test after it. The
// second label begins with a space, which the browser's tests expect.
const char* TestKindLabel(int quizType) {
    return quizType == 0 ? "اختبار ما قبل التدريب" : " اختبار ما بعد التدريب";
}

void PlayFabRow::Awake() {
    if (ReportDetail)
        ReportDetail->onClick.AddListener([this] {
            // Looked up at the time of the tap, so onTap may be set or replaced after Awake; while
            // it is empty a tap does nothing.
            if (onTap) onTap();
        });
}

void PlayFabRow::SetTexts(int number, const std::string& no, const std::string& title,
                          const std::string& score) {
    // The cells align as the headers above them do; their places mirror through the row's
    // UIAlignLocalizer.
    using namespace VelkStandardExt::Localize;
    const LanguageDir direction =
        LanguageCodeUtil::GetLangDir(Localization::Instance().CurrentLanguage());
    // textDirection_ remembers the direction the cells were last aligned for, so a second call in
    // the same language does not flip them again.
    if (direction != textDirection_) {
        for (const auto* cell : {&ReportNo, &ReportTitle, &ReportScore})
            if (*cell)
                if (auto* label = (*cell)->GetComponent<platform::Text>())
                    label->alignment = FlipAlignment(label->alignment, direction);
        textDirection_ = direction;
    }
    alternate_ = number % 2 == 1;
    // The row's own picture and colour are the fallback for when ThemeAlternateRow returns false.
    if (Background && alternate_ && !ThemeAlternateRow(*Background)) {
        if (!bgOrangeImage.empty()) Background->sprite = bgOrangeImage;
        Background->color = bgOrangeColor;
    }
    SetPlain(ReportNo, no);
    SetPlain(ReportTitle, title);
    SetPlain(ReportScore, score);
}

void PlayFabReportOverviewItem::Setup(int number, const UserReport& user) {
    userReport = user;
    SetTexts(number, admin_browser::ShownText(user.userID.value_or("")),
             admin_browser::ShownText(user.userName.value_or("")),
             admin_browser::LocalDateText(user.lastActiveTime.value_or("")));
}

// The kind of test goes into ReportNo and the date into ReportTitle, whatever the field names say.
void PlayFabUserDataItem::Setup(int number, const Report& report) {
    r = report;
    SetTexts(number, TestKindLabel(report.QuizType),
             admin_browser::LocalDateText(report.CreatedAt.value_or("")),
             admin_browser::LanguageNumber(report.Score));
}

void PlayFabUser::Setup(int number, std::shared_ptr<Users::User> user) {
    // `user` is empty after the move, so the texts are read through user1; a null user gives blank
    // cells.
    user1 = std::move(user);
    SetTexts(number, user1 ? admin_browser::ShownText(user1->id) : "",
             user1 ? admin_browser::ShownText(user1->name) : "", "");
}
