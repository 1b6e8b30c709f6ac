/*
 * Downloads a table as text and logs it, started by a debug button or by the registered operation.
 * Both enter through DownloadQuiz, which starts the DownloadSteps coroutine only when quizKey is
 * set.
 */
#include "tests/google_quiz_dowloader.h"

#include "lib/utils/web_utiles.h"
#include "platform/http.h"
#include "platform/immediate_gui.h"
#include "platform/log.h"

MIRELUNE_REGISTER(GoogleQuizDowloader, "GoogleQuizDowloader", platform::Behaviour,
                  t.Field("quizKey", &GoogleQuizDowloader::quizKey);
                  t.Operation("DownloadQuiz", &GoogleQuizDowloader::DownloadQuiz);
                  t.Operation("FillQuizTable", &GoogleQuizDowloader::FillQuizTable);)

void GoogleQuizDowloader::OnEnable() {
    if (quizKey.empty())
        platform::Log::Info(
            "GoogleQuizDowloader: no quiz key in the deployment settings; the download is off");
}

void GoogleQuizDowloader::OnGUI(const platform::GuiEvent& event) {
    platform::ImmediateGui::BeginVertical(event, {10, 10, 220, 0});
    if (platform::ImmediateGui::Button(event, "Download Quiz", !quizKey.empty())) DownloadQuiz();
    platform::ImmediateGui::EndVertical(event);
}

void GoogleQuizDowloader::DownloadQuiz() {
    // Checked here as well as on the button, because the registered operation can call this
    // without the button.
    if (quizKey.empty()) {
        platform::Log::Error("GoogleQuizDowloader: no quiz key; nothing to download");
        return;
    }
    StartCoroutine(DownloadSteps());
}

platform::Task GoogleQuizDowloader::DownloadSteps() {
    // SheetUrl has to end just before the equals sign: "…?key" with quizKey "abc" gives
    // "…?key=abc&output=csv". The sheet selection is added to the request alone, so quizUrl
    // doesn't contain it.
    quizUrl = VelkStandardExt::WebUTILES::SheetUrl + "=" + quizKey + "&output=csv";
    auto request = platform::Http::Get(quizUrl + "&single=true&gid=1");
    co_await request;
    // Whatever arrived is shown; a failure is named beside it so the log tells the two apart.
    if (!request->error().empty()) platform::Log::Error("GoogleQuizDowloader: " + request->error());
    platform::Log::Info(request->text());
    FillQuizTable();
}
