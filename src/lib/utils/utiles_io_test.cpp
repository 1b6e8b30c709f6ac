/*
 * Checks storing textures as text, the documents path rules, the packaged configuration and the
 * web GET coroutine. The first three call the helpers directly and compare results. The GET test
 * has a fixture with an engine and a local scripted server, and steps frames until one of the two
 * callbacks reports an outcome.
 */
#include <gtest/gtest.h>

#include <thread>

#include "lib/utils/application_config.h"
#include "lib/utils/file_utiles.h"
#include "lib/utils/test_support.h"
#include "lib/utils/utiles_texture_text.h"
#include "lib/utils/web_utiles.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/scene_object.h"
#include "platform/test_http_server.h"

using namespace platform;
namespace U = VelkStandardExt::UTILES;
using VelkStandardExt::testing::CapturedLog;

namespace {

TEST(TextureTextTest, RoundTripsAsOpaqueRgb) {
    // The alphas of 40 here and 0 below both come back as 255, while the colour channels must
    // survive exactly.
    Texture texture(256, 128, {10, 20, 30, 40});
    // A single odd pixel in the far corner shows up a flipped or cropped image.
    texture.SetPixel(255, 127, {200, 100, 50, 0});
    std::string data = U::getStringData(texture);
    EXPECT_EQ(data.rfind("256imageW128imageH", 0), 0u);

    // The different starting size proves that the dimensions are taken from the text.
    Texture loaded(4, 4);
    ASSERT_TRUE(U::setFromStringData(loaded, data));
    EXPECT_EQ(loaded.Width(), 256);
    EXPECT_EQ(loaded.Height(), 128);
    EXPECT_EQ(loaded.GetPixel(0, 0), (Color32{10, 20, 30, 255}));
    EXPECT_EQ(loaded.GetPixel(255, 127), (Color32{200, 100, 50, 255}));
}

TEST(TextureTextTest, UnreadableTextLeavesTheTextureAlone) {
    // Cuts off the size header and keeps the encoded image, so the rows with a bad size have
    // nothing else wrong with them.
    std::string png = U::getStringData(Texture(2, 2)).substr(std::string("2imageW2imageH").size());
    struct Case {
        std::string data, logged;
    } cases[] = {
        {"", "empty data"},
        {"2imag", "no image width in data"},
        {"2imageW2", "no image height in data"},
        {"xximageW2imageH" + png, "bad image size in data"},
        {"99999imageW99999imageH" + png, "bad image size in data"},  // a forged size
        {"2imageW2imageH!!", "image data is not Base64"},
        {"2imageW2imageHaGVsbG8=", "image data is not a PNG"},
    };
    for (const Case& c : cases) {
        // The 3 by 1 size differs from the 2 by 2 in the data, so a resize made before the failure
        // was noticed would show.
        Texture texture(3, 1, {1, 2, 3, 4});
        // Captured anew for each row, so the count of one line belongs to that row alone.
        CapturedLog log;
        EXPECT_FALSE(U::setFromStringData(texture, c.data)) << c.data;
        ASSERT_EQ(log.lines.size(), 1u) << c.data;
        EXPECT_EQ(log.lines[0].rfind(c.logged, 0), 0u) << log.lines[0];
        EXPECT_EQ(texture.Width(), 3);
        EXPECT_EQ(texture.GetPixel(0, 0), (Color32{1, 2, 3, 4}));
    }
}

TEST(FileUtilesTest, DocumentsPathPerPlatform) {
    using VelkStandardExt::FILEUTILES::DevicePlatform;
    using VelkStandardExt::FILEUTILES::DocumentsPathFor;
    // The last two path parts, Game.app and Data, give way to Documents.
    EXPECT_EQ(DocumentsPathFor(DevicePlatform::IOS, "/var/app/ABCD/Game.app/Data"),
              "/var/app/ABCD/Documents");
    // Only the last part is dropped here, and the desktop path below is used unchanged.
    EXPECT_EQ(DocumentsPathFor(DevicePlatform::Android, "/storage/emulated/0/files"),
              "/storage/emulated/0");
    EXPECT_EQ(DocumentsPathFor(DevicePlatform::Desktop, "/home/u/.local/share/mirelune"),
              "/home/u/.local/share/mirelune");

    Files::SetDataPath("/tmp/docs-test");
    EXPECT_EQ(VelkStandardExt::FILEUTILES::CombineWithDocumentsPath("report", "json"),
              "/tmp/docs-test/report.json");
}

TEST(ApplicationConfigAssetTest, LoadsThePackagedRecord) {
    Resources::SetRoot(MIRELUNE_ASSETS_DIR);
    auto config = VelkStandardExt::ApplicationConfig::LoadPackaged();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->offlineTests, std::vector<std::string>{"Main Test"});
    // Only the end is compared, which leaves the rest of the address free to vary.
    EXPECT_TRUE(config->serverUrl.ends_with("/Kelvora/"));
}

// An empty behaviour, needed because a coroutine is started on a component.
struct Host : Behaviour {};

struct WWWGetTest : ::testing::Test {
    using Reply = test_support::ScriptedReply;
    // Member order matters: base reads the server and host is created in the engine's scene, so
    // both must come after them.
    Engine engine;
    test_support::TestHttpServer server;
    std::string base = server.base();
    Host* host = SceneObject::Create("host")->AddComponent<Host>();

    void SetUp() override {
        ASSERT_TRUE(server.listening());
        server.Script("/sheet", {Reply{Reply::Kind::Reply, 200, "a,b\n1,2", "text/csv"}});
        server.Script("/gone", {Reply::Status(404)});
    }
    void TearDown() override {
        // Requests are cut off before the server they talk to goes away.
        Http::AbortAll();
        server.Stop();
    }

    // Runs the GET to its end (frame cap, so a hang fails) and tells which callback ran.
    std::string Run(const std::string& path, std::string& body) {
        std::string outcome;
        host->StartCoroutine(VelkStandardExt::WebUTILES::WWWGet(
            base + path, nullptr, [&](HttpRequest& r) { outcome = "success", body = r.text(); },
            [&](HttpRequest& r) { outcome = "fail", body = r.error(); }));
        // The cap is 50 seconds of engine time but at least 6 seconds of real sleeping. When it is
        // reached the outcome stays empty, which matches neither expected word.
        for (int frame = 0; frame < 3000 && outcome.empty(); ++frame) {
            engine.Step(1.0 / 60);
            // Stepping advances only the engine's clock, and the reply needs real time to arrive.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return outcome;
    }
};

TEST_F(WWWGetTest, SuccessAndFailureReachTheirCallbacks) {
    std::string body;
    EXPECT_EQ(Run("/sheet", body), "success");
    EXPECT_EQ(body, "a,b\n1,2");
    // The server does answer here, so an error status counts as a failure just as a broken
    // connection would, and the error text carries the code.
    EXPECT_EQ(Run("/gone", body), "fail");
    EXPECT_NE(body.find("404"), std::string::npos);
}

}  // namespace
