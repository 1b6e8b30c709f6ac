// The interface text keys that the tests, reports and menus show through the localization
// store, and the scene's game configuration (a reply no request fills yet).
#pragma once

#include "platform/behaviour.h"
#include "platform/task.h"

struct GameConfigReply {
    int PreTestFirst = 0;
    int WatchAllVideosSequentially = 0;
};

class GameConfig : public platform::Behaviour {
    MIRELUNE_COMPONENT(GameConfig)
  public:
    static GameConfig* Instance;  // set when the component starts
    GameConfigReply Reply;

    static constexpr const char* NO_OPTION_SELECTED = "Please select an option";
    static constexpr const char* DOWNLOADING_DATA = "Downloading data ...";
    static constexpr const char* NO_UPDATE_AVAILABLE = "No Update available";
    static constexpr const char* PLEASE_CHECK_INTERNET = "Please check internet";
    static constexpr const char* NO_REPORTS_AVAILABLE = "No reports available";
    static constexpr const char* NO_QUESTIONS_AVAILABLE = "No questions available";
    static constexpr const char* TOTAL_SCORE = "Total score";
    static constexpr const char* TEST_TYPE = "Test";
    static constexpr const char* QUESTION_NUMBER = "Question";
    static constexpr const char* NO_OF_ANSWERS = "Number of answers";
    static constexpr const char* PERCENTAGE = "Percentage";
    static constexpr const char* GRADE = "Grade";
    static constexpr const char* GRADE_EXCELLENT = "Excellent";
    static constexpr const char* GRADE_VERYGOOD = "Very Good";
    static constexpr const char* GRADE_GOOD = "Good";
    static constexpr const char* GRADE_ACCEPTABLE = "Acceptable";
    static constexpr const char* GRADE_WEAK = "Weak";
    static constexpr const char* GRADE_FAIL = "Fail";
    static constexpr const char* NO_OF_QUESTIONS_FORMAT = "{0} {1}/{2}";

    // Waits one frame and ends: there is no configuration service to ask yet.
    platform::Task GetGameConfigs();

  protected:
    void Start() override;
    void OnDestroy() override;
};
