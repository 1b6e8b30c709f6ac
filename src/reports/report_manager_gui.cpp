#include "reports/report_manager_gui.h"

#include "platform/single_instance.h"
#include "reports/report_manager.h"

ReportManagerGui* ReportManagerGui::instance = nullptr;

MIRELUNE_REGISTER(ReportManagerGui, "ReportManagerGui", platform::Behaviour,
                  t.Operation("OnReset", &ReportManagerGui::OnReset);)

void ReportManagerGui::Awake() { platform::ClaimInstance(instance, this); }

void ReportManagerGui::OnDestroy() { platform::ReleaseInstance(instance, this); }

void ReportManagerGui::OnReset() {
    if (ReportManager::instance) ReportManager::instance->lastReport.reset();
    // FIXME: the report card and its table are not built yet, so there is nothing to clear.
}
