/*
 * Runs the downloader against a local scripted HTTP server and judges it by the requests the
 * server saw and the captured log. The fixture points SheetUrl at that server, and RunDownload
 * steps the engine until no request is active. The cases cover a good reply, an HTTP error, a
 * reply that hangs and an empty key.
 */
#include "tests/google_quiz_dowloader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "lib/utils/web_utiles.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/test_http_server.h"

using platform::test_support::ScriptedReply;

namespace {

struct QuizDownloadTest : ::testing::Test {
    platform::Engine engine;
    platform::test_support::TestHttpServer server;
    platform::LogCapture log;
    GoogleQuizDowloader* downloader = nullptr;
    const std::string key = std::string(43, 'k') + "-";

    void SetUp() override {
        ASSERT_TRUE(server.listening());
        // Ends in "?key" without the equals sign, which DownloadSteps adds.
        VelkStandardExt::WebUTILES::SheetUrl = server.base() + "/spreadsheet/pub?key";
        auto* object = platform::SceneObject::Create("Quiz");
        // Kept inactive until the key is set, so that OnEnable finds the key in place when the
        // object is activated.
        object->SetActive(false);
        downloader = object->AddComponent<GoogleQuizDowloader>();
        downloader->quizKey = key;
        object->SetActive(true);
    }
    void TearDown() override {
        platform::Http::AbortAll();
        server.Stop();
        // Restores the options, since the time limit test shortens the shared default.
        platform::Http::defaults() = platform::HttpOptions{};
    }
    // Frames until the download's request is done, capped so that a hang fails.
    void RunDownload() {
        downloader->DownloadQuiz();
        // With 2 ms of sleep per frame, 3000 frames allow at least 6 seconds of real time, well
        // above the 1 second limit used by the hanging case.
        for (int frame = 0; frame < 3000 && platform::Http::activeRequests() > 0; ++frame) {
            engine.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One more frame lets the coroutine resume after its request has ended and write its log
        // lines.
        engine.Step(1.0 / 60);
        ASSERT_EQ(platform::Http::activeRequests(), 0u);
    }
};

TEST_F(QuizDownloadTest, FetchesTheSingleSheetAndLogsItsText) {
    server.Script("/spreadsheet/pub",
                  {ScriptedReply::Text("question,answer\n\"أحمر, red\",yes\n")});
    RunDownload();
    ASSERT_EQ(server.RequestsTo("/spreadsheet/pub").size(), 1u);
    EXPECT_EQ(server.RequestsTo("/spreadsheet/pub")[0].query,
              "key=" + key + "&output=csv&single=true&gid=1");
    EXPECT_EQ(downloader->quizUrl, server.base() + "/spreadsheet/pub?key=" + key + "&output=csv");
    EXPECT_TRUE(log.Contains("\"أحمر, red\",yes"));
}

TEST_F(QuizDownloadTest, AnHttpErrorLogsWhatArrivedAndWhy) {
    server.Script("/spreadsheet/pub", {ScriptedReply::Status(404, "no such sheet")});
    RunDownload();
    EXPECT_TRUE(log.Contains("no such sheet"));
    EXPECT_TRUE(log.Contains("GoogleQuizDowloader: "));
}

TEST_F(QuizDownloadTest, AReplyThatNeverFinishesEndsWithinTheTimeLimit) {
    platform::Http::defaults().timeoutSeconds = 1;
    server.Script("/spreadsheet/pub", {ScriptedReply::Hang()});
    RunDownload();
    EXPECT_TRUE(log.Contains("GoogleQuizDowloader: "));
}

TEST_F(QuizDownloadTest, WithoutAKeyNothingIsFetched) {
    // The key is cleared after OnEnable has run with it, so the message expected below comes from
    // DownloadQuiz.
    downloader->quizKey.clear();
    downloader->DownloadQuiz();
    engine.Step(1.0 / 60);
    EXPECT_EQ(platform::Http::activeRequests(), 0u);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(log.Contains("no quiz key"));
}

}  // namespace
