// The login screen and the menu in every language: the screens/languages.txt script takes
// the screenshots (kept in <build>/src/app/language-screens/ for a person to look at); the
// checks compare each with the English one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/app_flow_test_support.h"
#include "platform/png_codec.h"
#include "platform/text.h"

namespace app {
namespace {

namespace fs = std::filesystem;

const char* const kLanguages[] = {"en", "ar", "ur", "hi", "fil"};

struct Region {
    int x0, y0, x1, y1;  // screen pixels, top-left origin, end exclusive
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Near(platform::Color32 a, platform::Color32 b) {
    auto d = [](int p, int q) { return p > q ? p - q : q - p; };
    return d(a.r, b.r) + d(a.g, b.g) + d(a.b, b.b) < 24;
}

// How many pixels of the region differ between two screenshots.
int Differing(const platform::Texture& a, const platform::Texture& b, Region r) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) n += Near(a.GetPixel(x, y), b.GetPixel(x, y)) ? 0 : 1;
    return n;
}

// The mean x of the pixels of the region that are not its background colour (its top-left
// pixel): where the text inside it sits.
double InkCentre(const platform::Texture& t, Region r) {
    const platform::Color32 background = t.GetPixel(r.x0, r.y0);
    double sum = 0;
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            if (!Near(t.GetPixel(x, y), background)) {
                sum += x;
                ++n;
            }
    return n ? sum / n : -1;
}

class LanguageScreens : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        output_ = (fs::current_path() / "language-screens").string();
        fs::create_directories(output_);
        test_support::MainScene app(
            ReadFile(MIRELUNE_SOURCE_DIR "/src/app/screens/languages.deployment.json"),
            /*render=*/true);
        ASSERT_TRUE(app.started) << app.startError;
        std::ifstream script(MIRELUNE_SOURCE_DIR "/src/app/screens/languages.txt");
        auto commands = Automation::Parse(script);
        ASSERT_TRUE(commands) << commands.error();
        for (auto& c : *commands)
            if (c.verb == "screenshot") c.args[0] = output_ + "/" + c.args[0];
        const ScriptOutcome outcome = app.driver.Run(*commands);
        ASSERT_EQ(outcome.status, 0) << outcome.message;
        for (const std::string screen : {"login", "menu"})
            for (const char* language : kLanguages) {
                std::string readError;
                auto image =
                    platform::ReadPng(output_ + "/" + screen + "-" + language + ".png", &readError);
                ASSERT_TRUE(image) << readError;
                shots_.emplace(screen + "-" + language, std::move(*image));
            }
        // The last language shown is remembered for the next start.
        dataDir_ = app.folder_ / "data";
        deployment_ = app.folder_ / "deployment.json";
        fs::copy(dataDir_, output_ + "/data",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy_file(deployment_, output_ + "/deployment.json",
                      fs::copy_options::overwrite_existing);
    }
    static const platform::Texture& Shot(const std::string& name) { return shots_.at(name); }

    static inline std::string output_, dataDir_, deployment_;
    static inline std::map<std::string, platform::Texture> shots_;
};

TEST_F(LanguageScreens, EveryLanguageChangesTheTextsOfBothScreens) {
    const Region loginWindow{380, 190, 900, 610}, menuCard{370, 40, 910, 680};
    for (const char* language : kLanguages) {
        if (std::string(language) == "en") continue;
        EXPECT_GT(Differing(Shot("login-en"), Shot(std::string("login-") + language), loginWindow),
                  1000)
            << language;
        EXPECT_GT(Differing(Shot("menu-en"), Shot(std::string("menu-") + language), menuCard), 1000)
            << language;
    }
}

TEST_F(LanguageScreens, ArabicAndUrduAreMirrored) {
    const Region userField{442, 297, 838, 343};  // inside the user id field: its placeholder
    for (const char* language : kLanguages) {
        const std::string l = language;
        const bool mirrored = l == "ar" || l == "ur";
        const double ink = InkCentre(Shot("login-" + l), userField);
        ASSERT_GT(ink, 0) << l << ": no placeholder drawn";
        EXPECT_EQ(ink > 640, mirrored) << l << ": placeholder ink centred at x " << ink;
        // The language column of the menu stands at the right, or at the left when mirrored.
        const platform::Texture& menu = Shot("menu-" + l);
        // The backdrop's shade changes from top to bottom: compare within the row, between
        // the card and either place of the column.
        const platform::Color32 background = menu.GetPixel(1000, 360);
        EXPECT_EQ(!Near(menu.GetPixel(1186, 360), background), !mirrored) << l;
        EXPECT_EQ(!Near(menu.GetPixel(94, 360), background), mirrored) << l;
    }
}

TEST_F(LanguageScreens, TheChosenLanguageIsRememberedForTheNextStart) {
    AppRuntime again;
    RuntimeOptions options;
    options.dataDir = output_ + "/data";
    options.deployment = output_ + "/deployment.json";
    options.render = false;
    ASSERT_FALSE(again.Start(options));
    Automation driver(again);
    again.Advance(0.8);
    auto* title = driver.Find("/Canvas/loginPanel/Window/Label - Login");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<platform::Text>()->text, "Mag-login");
}

}  // namespace
}  // namespace app
