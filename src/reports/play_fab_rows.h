// The rows of the administrator's report browser, one component per row template: a user
// with the last activity ("Item - PlayFabReportOverview"), one of a user's reports ("Item -
// PlayFabUserDataItem"), a user account to edit ("Item - PlayFabUser"). Each shows three
// texts and answers a tap on ReportDetail through its onTap.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "accounts/users.h"
#include "lib/localize/language_code.h"
#include "platform/behaviour.h"
#include "platform/button.h"
#include "platform/image.h"
#include "platform/scene_object.h"
#include "records/report_replies.h"

class PlayFabRow : public platform::Behaviour {
    MIRELUNE_COMPONENT(PlayFabRow)
  public:
    platform::Ref<platform::SceneObject> ReportNo;
    platform::Ref<platform::SceneObject> ReportTitle;
    platform::Ref<platform::SceneObject> ReportScore;
    platform::Ref<platform::Button> ReportDetail;
    platform::Ref<platform::Image> Background;
    std::string bgOrangeImage;  // the alternate picture; empty: the colour alone
    platform::Color bgOrangeColor{1.0f, 0.91f, 0.8f, 1.0f};

    std::function<void()> onTap;

    // Odd row numbers show the alternate background.
    bool alternate() const { return alternate_; }
    // Texts that need no record behind them (answers, figures); shown without markup.
    void ShowTexts(int number, const std::string& no, const std::string& title,
                   const std::string& score) {
        SetTexts(number, no, title, score);
    }

  protected:
    void Awake() override;
    void SetTexts(int number, const std::string& no, const std::string& title,
                  const std::string& score);

  private:
    bool alternate_ = false;
    VelkStandardExt::Localize::LanguageDir textDirection_ =
        VelkStandardExt::Localize::LanguageDir::LeftToRight;
};

class PlayFabReportOverviewItem : public PlayFabRow {
    MIRELUNE_COMPONENT(PlayFabReportOverviewItem)
  public:
    UserReport userReport;
    void Setup(int number, const UserReport& user);
};

class PlayFabUserDataItem : public PlayFabRow {
    MIRELUNE_COMPONENT(PlayFabUserDataItem)
  public:
    Report r;
    void Setup(int number, const Report& report);
};

class PlayFabUser : public PlayFabRow {
    MIRELUNE_COMPONENT(PlayFabUser)
  public:
    std::shared_ptr<Users::User> user1;
    void Setup(int number, std::shared_ptr<Users::User> user);
};

// The test-kind label of a report.
const char* TestKindLabel(int quizType);
