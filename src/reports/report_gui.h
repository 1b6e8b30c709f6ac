// ReportGUI: the report screen. One card shows either the list of the user's reports or the
// detail of one report; the back button leads where the view that is shown says.
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/button.h"
#include "platform/layout_rect.h"
#include "platform/scene_object.h"
#include "platform/text.h"
#include "records/report.h"

class ReportGUI : public platform::Behaviour {
    MIRELUNE_COMPONENT(ReportGUI)
  public:
    static ReportGUI* instance;

    static constexpr float kTableDelaySeconds = 0.1f;

    platform::Ref<platform::SceneObject> ReportCard;
    platform::Ref<platform::LayoutRect> Table;
    int itemHeight = 100;
    platform::Ref<platform::Text> Type;
    platform::Ref<platform::Text> TotalCorrect;
    platform::Ref<platform::Text> Score;
    platform::Ref<platform::Text> Percentage;
    platform::Ref<platform::Text> Grade;
    platform::Ref<platform::SceneObject> Label1;
    platform::Ref<platform::SceneObject> Label2;
    platform::Ref<platform::SceneObject> Label3;
    platform::Ref<platform::Button> backButton;
    // The card's title: "My reports" through its localizer, or the trainee's name while an
    // administrator reads one of their reports.
    platform::Ref<platform::Text> Title;
    // Whose report an administrator opens ("Name (id)"); set by the browser before it sends
    // the report, cleared when the screen is reset.
    std::string trainee;
    std::string ReportItemTemplate = "Item - Report";
    std::string ReportOverviewItemTemplate = "Item - ReportOverview";

    // The list, newest first (by CreatedAt; equal ones keep their order).
    void LoadReportsOverview(std::vector<Report> reports);
    void LoadReportGui(const Report& report);
    // The detail of a report sent as its JSON text, as the administrator's browser sends it;
    // a text that is no report leads back to the browser.
    void ShowReport(std::string json);
    void OnReset();

    void ShowMainMenu();
    void ShowAdminMenu();
    void ShowPlayfabReports();
    void ShowReportOverview();
    void ResetTablePosition();

    // The rows of the current view, top to bottom.
    std::vector<platform::SceneObject*> Rows() const;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void SetBackHandler(void (ReportGUI::*handler)());
    void ShowHeader(bool detail);
    void ShowTitle(bool ofTrainee);
    void ClearTable();
    platform::SceneObject* AddRow(const std::string& templateName);
    void FinishTable();
    platform::Task RevealTable();
};
