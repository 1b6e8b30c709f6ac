// Shared pieces of the report tests: a data folder, a logged-in trainee, a stand-in for the
// screen-flow controller and reports of a given result.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "accounts/users.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/reflection.h"
#include "platform/temp_folder_test.h"
#include "records/report.h"
#include "reports/report_manager.h"

namespace reports_test {

// Answers to the screen flow's messages under the controller's registered name.
struct FlowStandIn : platform::Behaviour {
    MIRELUNE_COMPONENT(FlowStandIn)
  public:
    int testsDone = 0;
    std::vector<std::string> messages;  // the report screen's requests, in order
    void OnTestDone() { ++testsDone; }
    void OnReportNotStored() { messages.push_back("OnReportNotStored"); }
    void OnMenu() { messages.push_back("OnMenu"); }
    void OnPlayFabReportBack() { messages.push_back("OnPlayFabReportBack"); }
    void ShowPlayfabReports() { messages.push_back("ShowPlayfabReports"); }
};

// A report of `total` questions of which the first `correct` are answered right.
inline Report MadeReport(int total, int correct, int quizType = 0) {
    Report r;
    r.QuizType = quizType;
    for (int i = 0; i < total; ++i) {
        Question q;
        q.text = "SGN:clips/n/" + std::to_string(i);
        q.answers = {"أ", "ب", "ج"};
        q.weaponIndex = 0;
        r.questions.push_back(q);
        ReportAnswer a;
        a.questionId = i;
        a.optionIndex = {i < correct ? 0 : 1};
        r.Answers.push_back(a);
    }
    return r;
}

struct Store {
    platform::test_support::TempFolder folder;
    platform::Engine engine;
    ReportManager* manager = nullptr;
    FlowStandIn* flow = nullptr;
    std::shared_ptr<Users::User> user;

    explicit Store(const std::string& userId = "u7") {
        platform::Files::SetDataPath(folder / "data");
        (void)platform::Files::Init();
        platform::Prefs::Reload();
        user = std::make_shared<Users::Applicant>();
        user->id = userId;
        user->name = "Trainee";
        ReportManager::currentUser = [this] { return user; };
        auto* managers = platform::SceneObject::Create("Managers");
        manager = managers->AddComponent<ReportManager>();
        flow = platform::SceneObject::Create("Flow")->AddComponent<FlowStandIn>();
        manager->SetFilePaths();
    }
    ~Store() {
        ReportManager::currentUser = {};
        platform::Prefs::Reload();
    }
    std::string Data(const std::string& name) const { return folder.Read("data/" + name); }
};

}  // namespace reports_test
