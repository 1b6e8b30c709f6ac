// GoogleQuizDowloader: a debug tool that fetches the quiz table published as comma-separated
// values by the spreadsheet service and writes it to the log. While active it shows a
// "Download Quiz" button over the interface; without a document key (a deployment setting)
// the button is disabled.
#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/task.h"

class GoogleQuizDowloader : public platform::Behaviour {
    MIRELUNE_COMPONENT(GoogleQuizDowloader)
  public:
    // The deployment's document key, taken by each new downloader.
    static inline std::string defaultQuizKey;

    std::string quizUrl;
    std::string quizKey = defaultQuizKey;

    // Starts the download on this behaviour.
    void DownloadQuiz();
    // The download itself: fetch, log the body, FillQuizTable.
    platform::Task DownloadSteps();
    // The table has no defined layout yet, so nothing turns it into questions.
    void FillQuizTable() {}
    void PlayTween(bool) {}

  protected:
    void OnEnable() override;
    void OnGUI(const platform::GuiEvent& event) override;
};
