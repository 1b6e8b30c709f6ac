// ReportOverviewItem: one row of the report list. Tapping it opens the report's detail.
#pragma once

#include <functional>
#include <string>

#include "platform/behaviour.h"
#include "platform/button.h"
#include "platform/image.h"
#include "platform/scene_object.h"
#include "platform/text.h"
#include "records/report.h"

class ReportOverviewItem : public platform::Behaviour {
    MIRELUNE_COMPONENT(ReportOverviewItem)
  public:
    // Whether the application runs in its live-build mode, where the row names no test kind;
    // the screen-flow controller installs it.
    static inline std::function<bool()> liveBuild;

    platform::Ref<platform::Text> ReportNo;
    platform::Ref<platform::Text> ReportType;
    platform::Ref<platform::Text> ReportTitle;
    platform::Ref<platform::Text> ReportScore;
    platform::Ref<platform::Button> ReportDetail;
    platform::Ref<platform::Image> Background;
    std::string bgOrangeImage;
    Report report;

    void Setup(int reportNo, const Report& r);
    void OnReportDetail();
};
