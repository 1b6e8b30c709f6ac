#include "platform/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/engine.h"
#include "platform/loopback_http_server_test.h"
#include "platform/scene_object.h"

using namespace platform;

namespace {

struct Host : Behaviour {};

struct HttpTest : ::testing::Test {
    Engine engine;
    test_support::LoopbackHttpServer loopback;
    httplib::Server& server = loopback.server;
    std::string base;

    void SetUp() override {
        server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_header_value("Content-Type") + "\n" + request.body,
                                 "text/plain");
        });
        server.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("سلام hello", "text/plain; charset=utf-8");
        });
        server.Get("/forbidden", [](const httplib::Request&, httplib::Response& response) {
            response.status = 403;
            response.set_content("go away", "text/plain");
        });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            response.set_content("late", "text/plain");
        });
        base = loopback.Start();
        ASSERT_FALSE(base.empty());
    }

    void TearDown() override { loopback.Stop(); }

    // Runs frames until the request is done, with a frame cap so that a hang fails.
    void Finish(const std::shared_ptr<HttpRequest>& request) {
        for (int frame = 0; frame < 3000 && !request->isDone(); ++frame) {
            engine.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(request->isDone()) << request->url();
    }
};

Task Fetch(std::string url, std::string& text, bool& done) {
    auto request = Http::Get(url);
    co_await request;
    text = request->text();
    done = true;
}

}  // namespace

TEST_F(HttpTest, PostSendsTheFormUrlEncodedInFieldOrder) {
    auto request = Http::Post(
        base + "/echo",
        {{"userID", "s"}, {"password", "a b&c=d+"}, {"name", "علي"}, {"app", "Mirelune"}});
    Finish(request);
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(),
              "application/x-www-form-urlencoded\n"
              "userID=s&password=a%20b%26c%3Dd%2B&name=%D8%B9%D9%84%D9%8A&app=Mirelune");
}

TEST_F(HttpTest, FailuresCarryTheirTextAndKind) {
    struct Case {
        std::string url;
        HttpOptions options;
        std::string error;  // the text, or its start when `prefix`
        bool prefix;
        bool network;
        long code;
    };
    HttpOptions quick;
    quick.timeoutSeconds = 0.1;
    std::vector<Case> cases = {
        {base + "/forbidden", {}, "HTTP/1.1 403 Forbidden", false, false, 403},
        {base + "/slow", quick, "Operation timed out", true, true, 0},
        {"http://127.0.0.1:1/", {}, "Failed to connect", true, true, 0},
        {"file:///etc/passwd", {}, "Protocol \"file\" not supported", true, true, 0},
    };
    for (auto& test : cases) {
        auto request = Http::Get(test.url, test.options);
        Finish(request);
        if (test.prefix) {
            EXPECT_EQ(request->error().substr(0, test.error.size()), test.error)
                << request->error();
        } else {
            EXPECT_EQ(request->error(), test.error);
        }
        EXPECT_EQ(request->isNetworkError(), test.network) << test.url;
        EXPECT_EQ(request->responseCode(), test.code) << test.url;
    }
}

TEST_F(HttpTest, StepSequenceResumesWhenTheRequestCompletes) {
    auto* host = SceneObject::Create("host")->AddComponent<Host>();
    std::string text;
    bool done = false;
    host->StartCoroutine(Fetch(base + "/hello", text, done));
    for (int frame = 0; frame < 3000 && !done; ++frame) {
        engine.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(text, "سلام hello");
    EXPECT_EQ(Http::activeRequests(), 0u);
}
