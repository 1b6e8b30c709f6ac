/*
 * Checks the configuration record through its static accessors and through LoadFromJson: a single
 * load, the default values, and the exact error text for bad input. The record and the loader are
 * static, so the fixture clears both after each test.
 */
#include "lib/utils/application_config.h"

#include <gtest/gtest.h>

namespace VelkStandardExt {
namespace {

class ApplicationConfigTest : public ::testing::Test {
  protected:
    // Without the reset, the next test would read the record this one left behind. The loader has
    // to go too, as the lambda in the first test captures a local variable by reference.
    void TearDown() override {
        ApplicationConfig::instance.reset();
        ApplicationConfig::SetLoader({});
    }
};

TEST_F(ApplicationConfigTest, LoadsOnceThroughTheLoader) {
    int loads = 0;
    ApplicationConfig::SetLoader([&]() -> std::optional<ApplicationConfig> {
        ++loads;
        std::string error;
        // "futureKey" is accepted because the unknown-key argument is left at Ignore.
        return ApplicationConfig::LoadFromJson(
            R"({"serverUrl": "https://a.test:8443/Kelvora/", "localServer": "http://b.test/Kelvora/",
            "offlineTests": ["T1", "T2"], "futureKey": 1})",
            error);
    });
    EXPECT_EQ(ApplicationConfig::ServerUrl(), "https://a.test:8443/Kelvora/");
    EXPECT_EQ(ApplicationConfig::OfflineTests(), (std::vector<std::string>{"T1", "T2"}));
    EXPECT_EQ(ApplicationConfig::OfflineTitle(), "Offline Title");  // absent keys keep defaults
    // Edits the held record directly; ServerUrl chooses its address on each call, so the change
    // shows at once.
    ApplicationConfig::instance->useLocalServer = true;
    EXPECT_EQ(ApplicationConfig::ServerUrl(), "http://b.test/Kelvora/");
    ApplicationConfig::SetServerUrl(
        "https://c.test/Kelvora/");  // writes serverUrl, reads stay local
    EXPECT_EQ(ApplicationConfig::ServerUrl(), "http://b.test/Kelvora/");
    EXPECT_EQ(ApplicationConfig::instance->serverUrl, "https://c.test/Kelvora/");
    // All the reads and the write above share one loader call.
    EXPECT_EQ(loads, 1);
}

TEST_F(ApplicationConfigTest, DefaultsWithoutLoader) {
    EXPECT_TRUE(ApplicationConfig::EnableDebug());
    EXPECT_FALSE(ApplicationConfig::ShowTestResult());
    EXPECT_EQ(ApplicationConfig::OfflineLessons(),
              (std::vector<std::string>{"Offline 1", "Offline 2", "Offline 9"}));
}

// The array case expects the index of the bad element, and the last case differs from a known key
// only in letter case.
TEST_F(ApplicationConfigTest, BadInputNamesTheKey) {
    const struct {
        const char* text;
        UnknownKeys unknown;
        const char* error;
    } cases[] = {
        {"{", UnknownKeys::Ignore, "not valid JSON"},
        {"[]", UnknownKeys::Ignore, "expected an object"},
        {R"({"enableDebug": "yes"})", UnknownKeys::Ignore, "enableDebug: expected true or false"},
        {R"({"offlineLessons": ["a", 2]})", UnknownKeys::Ignore,
         "offlineLessons[1]: expected a text"},
        {R"({"serverURL": "x"})", UnknownKeys::Reject, "serverURL: unknown key"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ApplicationConfig::LoadFromJson(c.text, error, c.unknown)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace VelkStandardExt
