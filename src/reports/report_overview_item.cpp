/*
 * Fills one row of the report list and keeps its own copy of the report, so that a later tap can
 * open it. Setup writes to the widgets that are wired and passes over the null ones, then connects
 * the button to OnReportDetail, which hands the stored copy to the ReportManager.
 */
#include "reports/report_overview_item.h"

#include "lib/localize/localization.h"
#include "reports/report_manager.h"
#include "reports/report_texts.h"
#include "reports/row_background.h"

MIRELUNE_REGISTER(ReportOverviewItem, "ReportOverviewItem", platform::Behaviour,
                  t.Field("ReportNo", &ReportOverviewItem::ReportNo);
                  t.Field("ReportType", &ReportOverviewItem::ReportType);
                  t.Field("ReportTitle", &ReportOverviewItem::ReportTitle);
                  t.Field("ReportScore", &ReportOverviewItem::ReportScore);
                  t.Field("ReportDetail", &ReportOverviewItem::ReportDetail);
                  t.Field("Background", &ReportOverviewItem::Background);
                  t.Field("bgOrangeImage", &ReportOverviewItem::bgOrangeImage);
                  t.Operation("OnReportDetail", &ReportOverviewItem::OnReportDetail);)

void ReportOverviewItem::Setup(int reportNo, const Report& r) {
    report = r;
    // Rows with an odd number get the alternate background. The fixed picture is only the fallback
    // for when ThemeAlternateRow returns false.
    if (Background && reportNo % 2 == 1 && !ThemeAlternateRow(*Background))
        Background->sprite = bgOrangeImage;
    if (ReportNo) ReportNo->SetText("");
    if (ReportType)
        ReportType->SetText(liveBuild && liveBuild()
                                ? VelkStandardExt::Localize::Localization::GetString("Test", "")
                                : report_texts::QuizTypeLabel(r.QuizType));
    if (ReportTitle) ReportTitle->SetText(report_texts::CreatedAtText(r.CreatedAt));
    if (ReportScore) ReportScore->SetText(report_texts::RowPercent(r));
    if (ReportDetail) {
        // Setup can run again on the same row; without this, one tap would open the detail once
        // for each earlier call.
        ReportDetail->onClick.RemoveAllListeners();
        ReportDetail->onClick.AddListener([this] { OnReportDetail(); });
    }
}

void ReportOverviewItem::OnReportDetail() {
    if (ReportManager::instance) ReportManager::instance->LoadReport(report);
}
