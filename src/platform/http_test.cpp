/*
 * Tests the HTTP client against scripted local servers, with real sockets and a real engine. Most
 * tests start a request and step the engine until its hook has polled the request to its end, then
 * check text, error, status and flags. Others drive the client through FinishAll or from a step
 * sequence. The client is shared by the whole process, so each test leaves it without active
 * requests.
 */
#include "platform/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/test_http_server.h"
#include "platform/time.h"

using namespace platform;

namespace {

// An empty behaviour, needed only to start a step sequence on.
struct Host : Behaviour {};

// Each test has its own engine, so the client has to add its polling hook again every time. The
// base address is read from the server and must be declared after it.
struct HttpTest : ::testing::Test {
    using Reply = test_support::ScriptedReply;
    Engine engine;
    test_support::TestHttpServer server;
    std::string base = server.base();

    void SetUp() override {
        ASSERT_TRUE(server.listening());
        // Sends back the content type and body it received, so a test can compare the exact bytes
        // posted.
        server.Handle("/echo", [](const test_support::RecordedRequest& request) {
            return Reply::Text(request.Header("Content-Type") + "\n" + request.body);
        });
        server.Script("/hello", {Reply::Text("سلام hello")});
        server.Script("/forbidden", {Reply::Status(403, "go away")});
        server.Script("/slow", {Reply::Text("late").After(700)});
        server.Script("/big", {Reply::Text(std::string(2048, 'x'))});
    }

    void TearDown() override {
        // The client outlives the fixture; a request left in flight would carry over into the next
        // test.
        Http::AbortAll();
        server.Stop();
    }

    // Runs frames until the request is done, with a frame cap so that a hang fails.
    void Finish(const std::shared_ptr<HttpRequest>& request) {
        // The pause gives the server real time to answer, as stepping alone advances only engine
        // time. 3000 frames of at least 2 ms allow six seconds or more.
        for (int frame = 0; frame < 3000 && !request->isDone(); ++frame) {
            engine.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(request->isDone()) << request->url();
    }
};

// The address is taken by value because the sequence outlives the call; text and done refer to the
// test's locals, which must outlive the sequence. The flag is set last, so the text is complete
// once it is seen.
Task Fetch(std::string url, std::string& text, bool& done) {
    auto request = Http::Get(url);
    co_await request;
    text = request->text();
    done = true;
}

}  // namespace

// The password holds a space and the characters "&", "=" and "+", which would break the form if
// left plain. The Arabic name checks that each UTF-8 byte is escaped on its own. The content type
// is curl's default for a POST.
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
        // curl's own messages go on with details such as times, so only their start is compared.
        bool prefix;
        bool network;
        long code;
    };
    HttpOptions quick;
    // Becomes 100 ms, which must run out before "/slow" answers.
    quick.timeoutSeconds = 0.1;
    HttpOptions small;
    small.maxBodyBytes = 1024;
    // Code 0 means that no response arrived. The large reply has 200 because its status came
    // before the 2048 bytes were refused against the limit of 1024. The file and ftp addresses
    // fail on the allowed schemes, before any connection.
    std::vector<Case> cases = {
        {base + "/forbidden", {}, "HTTP/1.1 403 Forbidden", false, false, 403},
        {base + "/slow", quick, "Operation timed out", true, true, 0},
        {"http://127.0.0.1:1/", {}, "Failed to connect", true, true, 0},
        {"file:///etc/passwd", {}, "Protocol \"file\" not supported", true, true, 0},
        {"ftp://127.0.0.1:1/", {}, "Protocol \"ftp\" not supported", true, true, 0},
        {base + "/big", small, "the reply is larger than 1024 bytes", false, true, 200},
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

// A redirect may point anywhere, plain http included: a form with a password or a token is
// never sent after it, and the request fails with the redirect's status.
TEST_F(HttpTest, AFormWithAPasswordOrATokenDoesNotFollowARedirect) {
    // A second server with its own request log shows whether anything was sent after the redirect.
    test_support::TestHttpServer elsewhere;
    ASSERT_TRUE(elsewhere.listening());
    elsewhere.Handle("/landing",
                     [](const test_support::RecordedRequest&) { return Reply::Text("landed"); });
    struct Case {
        int status;
        Http::Form form;
        bool followed;
    };
    // 307 and 308 repeat the POST with its form, while curl turns a 302 into a GET; a secret stops
    // both kinds. The token appears once as the second field and once as the first, so the whole
    // form must be searched.
    const Case cases[] = {
        {302, {{"userID", "t1"}, {"password", "pw"}, {"app", "Mirelune"}}, false},
        {307, {{"userID", "t1"}, {"password", "pw"}, {"app", "Mirelune"}}, false},
        {307, {{"data", "[]"}, {"token", "tok"}}, false},
        {308, {{"token", "tok"}, {"newPassword", "pw2"}}, false},
        {307, {{"app", "Mirelune"}}, true},
        {302, {{"app", "Mirelune"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.form.front().first);
        server.Script("/moved", {Reply::Redirect(c.status, elsewhere.base() + "/landing")});
        // Makes the request counts below apply to this case alone.
        elsewhere.ClearRequests();
        auto request = Http::Post(base + "/moved", c.form);
        Finish(request);
        if (c.followed) {
            EXPECT_EQ(request->error(), "");
            EXPECT_EQ(request->text(), "landed");
            EXPECT_EQ(elsewhere.requests().size(), 1u);
            continue;
        }
        EXPECT_EQ(request->responseCode(), c.status);
        // Nine characters of "HTTP/1.1 " and three digits make 12, which leaves the reason phrase
        // out of the comparison.
        EXPECT_EQ(request->error().substr(0, 12), "HTTP/1.1 " + std::to_string(c.status));
        EXPECT_TRUE(request->isHttpError());
        EXPECT_FALSE(request->isNetworkError());
        EXPECT_TRUE(elsewhere.requests().empty());
    }
    // A plain GET still follows.
    server.Script("/moved", {Reply::Redirect(302, elsewhere.base() + "/landing")});
    auto get = Http::Get(base + "/moved");
    Finish(get);
    EXPECT_EQ(get->error(), "");
    EXPECT_EQ(get->text(), "landed");
}

TEST_F(HttpTest, StepSequenceResumesWhenTheRequestCompletes) {
    auto* host = SceneObject::Create("host")->AddComponent<Host>();
    std::string text;
    bool done = false;
    host->StartCoroutine(Fetch(base + "/hello", text, done));
    // The request exists only inside the sequence, so Finish cannot be used and the loop watches
    // the flag instead.
    for (int frame = 0; frame < 3000 && !done; ++frame) {
        engine.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(text, "سلام hello");
    // Poll removes a request from the map before marking it done, so none is left when the
    // sequence resumes.
    EXPECT_EQ(Http::activeRequests(), 0u);
}

// The engine is never stepped here: FinishAll has to move the transfers on by itself, and must
// keep going after the quick one has ended.
TEST_F(HttpTest, FinishAllReturnsOnceEveryTransferHasEnded) {
    auto quick = Http::Get(base + "/hello");
    auto slow = Http::Get(base + "/slow");
    Http::FinishAll(30);
    EXPECT_TRUE(quick->isDone());
    ASSERT_TRUE(slow->isDone());
    EXPECT_EQ(slow->text(), "late");
    EXPECT_EQ(Http::activeRequests(), 0u);
}

// A request in flight without a sequence awaiting it still keeps a sleeping window loop
// polling every frame, and lets it sleep again once it is done.
TEST_F(HttpTest, ARequestInFlightAsksForEveryFrame) {
    auto request = Http::Get(base + "/slow");
    // This frame's poll leaves the request in flight and asks for the next frame at the current
    // time, so the wanted time is not in the future.
    engine.Step(1.0 / 60);
    EXPECT_LE(engine.NextFrameWanted(), Time::unscaledTime());
    Finish(request);
    // One more frame with nothing in flight, in which Poll returns early and asks for no further
    // frame; infinity means that none is wanted.
    engine.Step(1.0 / 60);
    EXPECT_EQ(engine.NextFrameWanted(), std::numeric_limits<double>::infinity());
}
