#include "reports/report_manager_gui.h"

#include "reports/report_manager.h"

ReportManagerGui* ReportManagerGui::instance = nullptr;

MIRELUNE_REGISTER(ReportManagerGui, "ReportManagerGui", platform::Behaviour,
                  t.Operation("OnReset", &ReportManagerGui::OnReset);)

void ReportManagerGui::Awake() { instance = this; }

void ReportManagerGui::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ReportManagerGui::OnReset() {
    if (ReportManager::instance) ReportManager::instance->lastReport.reset();
    // FIXME: the report card and its table are not built yet, so there is nothing to clear.
}
