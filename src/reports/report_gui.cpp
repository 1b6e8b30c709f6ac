/*
 * Fills one table with either a row for each report or a row for each answer of a single report.
 * LoadReportsOverview and LoadReportGui follow the same order: set the back button, labels and
 * title, clear the old rows, fade the card in, add rows, then call FinishTable. FinishTable sizes
 * and hides the table, and RevealTable brings it back after a short delay. Moves to other screens
 * are sent to the screen flow by name, and OnReset returns the view to its empty state.
 */
#include "reports/report_gui.h"

#include <algorithm>

#include "lib/localize/localization.h"
#include "lib/localize/ui_text_localizer.h"
#include "lib/utils/ui_util.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/scene_loader.h"
#include "platform/single_instance.h"
#include "reports/report_item.h"
#include "reports/report_manager.h"
#include "reports/report_overview_item.h"
#include "reports/report_texts.h"
#include "reports/screen_flow.h"

using VelkStandardExt::Localize::LanguageCode;
using VelkStandardExt::Localize::Localization;
using VelkStandardExt::UIUtil::SetFadeEnable;

ReportGUI* ReportGUI::instance = nullptr;

MIRELUNE_REGISTER(
    ReportGUI, "ReportGUI", platform::Behaviour, t.Field("ReportCard", &ReportGUI::ReportCard);
    t.Field("Table", &ReportGUI::Table); t.Field("itemHeight", &ReportGUI::itemHeight);
    t.Field("Type", &ReportGUI::Type); t.Field("TotalCorrect", &ReportGUI::TotalCorrect);
    t.Field("Score", &ReportGUI::Score); t.Field("Percentage", &ReportGUI::Percentage);
    t.Field("Grade", &ReportGUI::Grade); t.Field("Label1", &ReportGUI::Label1);
    t.Field("Label2", &ReportGUI::Label2); t.Field("Label3", &ReportGUI::Label3);
    t.Field("backButton", &ReportGUI::backButton); t.Field("Title", &ReportGUI::Title);
    t.Field("ReportItemTemplate", &ReportGUI::ReportItemTemplate);
    t.Field("ReportOverviewItemTemplate", &ReportGUI::ReportOverviewItemTemplate);
    t.Operation("OnReset", &ReportGUI::OnReset);
    t.Operation("ShowMainMenu", &ReportGUI::ShowMainMenu);
    t.Operation("ShowAdminMenu", &ReportGUI::ShowAdminMenu);
    t.Operation("ShowPlayfabReports", &ReportGUI::ShowPlayfabReports);
    t.Operation("ShowReportOverview", &ReportGUI::ShowReportOverview);
    t.Operation("ResetTablePosition", &ReportGUI::ResetTablePosition);
    t.Operation("ShowReport", &ReportGUI::ShowReport);)

namespace {

bool Arabic() { return Localization::Instance().CurrentLanguage() == LanguageCode::AR; }

std::string Text(std::string_view key) { return Localization::GetString(key, ""); }

void Write(const platform::Ref<platform::Text>& label, const std::string& value) {
    if (label) label->SetText(value);
}

void Show(const platform::Ref<platform::SceneObject>& object, bool on) {
    if (object) object->SetActive(on);
}

// The screen flow must answer these; a missing handler is a fault of the scene.
void SendRequired(std::string_view operation) {
    if (!SendToScreenFlow(operation))
        platform::Log::Error("ReportGUI: the screen flow did not handle " + std::string(operation));
}

}  // namespace

void ReportGUI::Awake() { platform::ClaimInstance(instance, this); }

void ReportGUI::OnDestroy() { platform::ReleaseInstance(instance, this); }

void ReportGUI::SetBackHandler(void (ReportGUI::*handler)()) {
    if (!backButton) return;
    // Both lists are emptied first, so a press runs only the handler given here and not one left
    // from another view.
    backButton->onClick.RemoveAllListeners();
    backButton->onClick.bindings.clear();
    backButton->onClick.AddListener([this, handler] { (this->*handler)(); });
}

void ReportGUI::ShowHeader(bool detail) {
    Show(Label1, detail);
    Show(Label2, detail);
    Show(Label3, detail);
}

// A name is shown as it is, so the title's localizer rests while it shows one and puts the
// translated "My reports" back afterwards.
void ReportGUI::ShowTitle(bool ofTrainee) {
    if (!Title) return;
    auto* localizer = Title->GetComponent<VelkStandardExt::Localize::UITextLocalizer>();
    // Without a name the translated title is shown, even when a trainee's title was asked for.
    if (ofTrainee && !trainee.empty()) {
        if (localizer) localizer->SetEnabled(false);
        std::string title = Text("Report of {0}");
        // Only the first "{0}" is replaced; a translation without one is shown as it stands.
        if (const auto at = title.find("{0}"); at != std::string::npos)
            title.replace(at, 3, trainee);
        Title->SetText(title);
        return;
    }
    // Needed only when the localizer was switched off; the direct call asks for a refresh in the
    // current language instead of waiting for a language change.
    if (localizer && !localizer->enabled()) {
        localizer->SetEnabled(true);
        localizer->OnPreLanguageChanged(Localization::Instance().CurrentLanguage());
    }
}

void ReportGUI::LoadReportsOverview(std::vector<Report> reports) {
    SetBackHandler(&ReportGUI::ShowMainMenu);
    ShowHeader(false);
    ShowTitle(false);
    // Both views share these labels, so values from a report shown earlier are blanked.
    for (auto* label : {&Type, &TotalCorrect, &Score, &Percentage, &Grade}) Write(*label, "");
    // Texts of the same length compare like the numbers they spell.
    std::stable_sort(reports.begin(), reports.end(), [](const Report& a, const Report& b) {
        // Newest first. A report without CreatedAt compares as an empty text and goes last, and
        // equal ones keep their order because the sort is stable.
        return a.CreatedAt.value_or("") > b.CreatedAt.value_or("");
    });
    ClearTable();
    if (ReportCard) SetFadeEnable(*ReportCard, true);
    int number = 1;
    for (const Report& report : reports) {
        platform::SceneObject* row = AddRow(ReportOverviewItemTemplate);
        // Without a table or a usable template the next row would fare no better; FinishTable
        // still handles the rows made so far.
        if (!row) break;
        if (auto* item = row->GetComponent<ReportOverviewItem>()) item->Setup(number, report);
        ++number;
    }
    FinishTable();
}

void ReportGUI::LoadReportGui(const Report& report) {
    // currentUser may be unset or return nothing; both are handled as a user who is not an
    // administrator.
    auto user = ReportManager::currentUser ? ReportManager::currentUser() : nullptr;
    const bool administrator = user && user->IsAdministrator();
    SetBackHandler(administrator ? &ReportGUI::ShowPlayfabReports : &ReportGUI::ShowMainMenu);
    ShowHeader(true);
    ShowTitle(administrator);
    const bool arabic = Arabic();
    const int total = static_cast<int>(report.Answers.size());
    const int correct = report.CorrectAnsCount();
    const auto percent = report_texts::Percent(report);
    Write(Type, report_texts::QuizTypeLabel(report.QuizType));
    Write(TotalCorrect,
          report_texts::CountsText(Text("Number of answers"), correct, total, arabic));
    Write(Percentage, report_texts::PercentageText(Text("Percentage"), percent, arabic));
    Write(Score, report_texts::ScoreText(Text("Total score"), report.Score));
    // `percent` may hold no value; the grade is then a dash, and GetGrade is not called.
    Write(Grade, report_texts::GradeText(Text("Grade"),
                                         percent ? ReportManager::GetGrade(*percent) : "-"));
    ClearTable();
    if (ReportCard) SetFadeEnable(*ReportCard, true);
    for (size_t i = 0; i < report.Answers.size(); ++i) {
        platform::SceneObject* row = AddRow(ReportItemTemplate);
        if (!row) break;
        // The name counts from 0 but the number given to Setup from 1, so the first row's name
        // ends in 0 and its number is 1.
        row->SetName(ReportItemTemplate + std::to_string(i));
        if (auto* item = row->GetComponent<ReportItem>())
            item->Setup(static_cast<int>(i) + 1, report.Answers[i], report);
    }
    FinishTable();
}

void ReportGUI::ShowReport(std::string json) {
    Report report;
    std::string error;
    // Text that cannot be parsed leads back to the report list, so a partly filled report is not
    // shown.
    if (!platform::ReadJson(json, report, error)) {
        platform::Log::Error("ReportGUI: ShowReport: " + error);
        ShowPlayfabReports();
        return;
    }
    LoadReportGui(report);
}

void ReportGUI::OnReset() {
    if (ReportManager::instance) ReportManager::instance->lastReport.reset();
    // The name is dropped along with the last report, so that a later view does not show it for
    // someone else.
    trainee.clear();
    ShowTitle(false);
    if (backButton) {
        backButton->onClick.RemoveAllListeners();
        backButton->onClick.bindings.clear();
    }
    if (ReportCard) SetFadeEnable(*ReportCard, false);
    ClearTable();
}

void ReportGUI::ShowMainMenu() { SendRequired("OnMenu"); }

void ReportGUI::ShowAdminMenu() { SendRequired("OnPlayFabReportBack"); }

void ReportGUI::ShowPlayfabReports() { SendRequired("ShowPlayfabReports"); }

void ReportGUI::ShowReportOverview() {
    if (ReportManager::instance) ReportManager::instance->LoadReportsOverview();
}

void ReportGUI::ResetTablePosition() {
    if (!Table) return;
    SetFadeEnable(*Table, true);
    Table->anchoredPosition = {0, 0};
}

std::vector<platform::SceneObject*> ReportGUI::Rows() const {
    std::vector<platform::SceneObject*> rows;
    if (!Table) return rows;
    // Destroyed children may still be listed under the table. Counting them would push new rows
    // down and make the table too high.
    for (const auto& child : Table->gameObject().children())
        if (!child->IsDestroyed()) rows.push_back(child.get());
    return rows;
}

void ReportGUI::ClearTable() {
    for (platform::SceneObject* row : Rows()) platform::SceneObject::Destroy(row);
}

platform::SceneObject* ReportGUI::AddRow(const std::string& templateName) {
    if (!Table) return nullptr;
    // Counted before Instantiate, which is given the table as parent, so that the new row does not
    // count itself.
    const size_t index = Rows().size();
    auto row = platform::SceneLoader::Instantiate(templateName, &Table->gameObject());
    if (!row) {
        platform::Log::Error("ReportGUI: " + row.error());
        return nullptr;
    }
    // Rows stack from the table's top, each as wide as the table and itemHeight high.
    if (auto* rect = (*row)->GetComponent<platform::LayoutRect>()) {
        // Anchors from 0 to 1 with a width delta of 0 tie the row's width to the table's, and the
        // pivot on the top edge makes anchoredPosition the distance from the table's top.
        rect->anchorMin = {0, 1};
        rect->anchorMax = {1, 1};
        rect->pivot = {0.5f, 1};
        rect->sizeDelta = {0, static_cast<float>(itemHeight)};
        // With itemHeight 40 the third row has index 2 and sits at -80, directly below the second
        // one at -40.
        rect->anchoredPosition = {0, -static_cast<float>(itemHeight) * static_cast<float>(index)};
        rect->localScale = {1, 1, 1};
    }
    return *row;
}

void ReportGUI::FinishTable() {
    if (!Table) return;
    // The height covers the live rows only: three rows of 40 give 120.
    Table->SetSizeWithCurrentAnchors(false, static_cast<float>(itemHeight * Rows().size()));
    Table->gameObject().SetActive(false);
    // Started on this component and not on the table, which has just been made inactive.
    StartCoroutine(RevealTable());
}

platform::Task ReportGUI::RevealTable() {
    co_await platform::WaitForSeconds{kTableDelaySeconds};
    ResetTablePosition();
}
