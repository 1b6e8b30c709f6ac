/*
 * Checks the device identifier, the system language and the calls that pass through to the engine
 * and the resource store. Each test gets its own temporary data folder, with Device::Reset before
 * and after it so that static state does not carry over. Inside a test the same Reset plays the
 * part of a restart: whatever survives it was read back from the folder. Environment variables are
 * replaced for the length of a scope and then put back.
 */
#include "platform/device.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/temp_folder_test.h"

using namespace platform;

namespace {

struct DeviceTest : ::testing::Test {
    test_support::TempFolder data;
    void SetUp() override {
        Files::SetDataPath(data.path());
        Device::Reset();
    }
    void TearDown() override {
        Files::SetDataPath("");
        Device::Reset();
    }
};

// Sets or, with a null value, unsets one variable and restores it on destruction. An unset
// variable and an empty one are told apart by had, since saved is empty for both.
struct Env {
    const char* name;
    std::string saved;
    bool had;
    Env(const char* n, const char* value) : name(n), had(getenv(n) != nullptr) {
        if (had) saved = getenv(n);
        if (value) {
            setenv(n, value, 1);
        } else {
            unsetenv(n);
        }
    }
    ~Env() {
        if (had) {
            setenv(name, saved.c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
};

}  // namespace

TEST_F(DeviceTest, IdentifierIsMadeOnceAndKeptInTheDataFolder) {
    std::string id = Device::uniqueIdentifier();
    // 32 hexadecimal digits and 4 dashes, grouped 8-4-4-4-12, which puts the dashes at 8, 13, 18
    // and 23.
    ASSERT_EQ(id.size(), 36u);
    for (size_t i = 0; i < id.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        EXPECT_TRUE(dash ? id[i] == '-'
                         : std::isxdigit(static_cast<unsigned char>(id[i])) && !std::isupper(id[i]))
            << id;
    }
    EXPECT_EQ(id[14], '4') << id;                                          // version 4
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;  // RFC 4122 variant
    Device::Reset();
    EXPECT_EQ(Device::uniqueIdentifier(), id);
    EXPECT_EQ(data.Read("device-id"), id + "\n");

    data.Write("device-id", "not an id!\n");
    Device::Reset();
    LogCapture log;
    EXPECT_NE(Device::uniqueIdentifier(), id);
    EXPECT_TRUE(log.Contains("no usable identifier"));

    Device::SetUniqueIdentifier("fixed-device");
    EXPECT_EQ(Device::uniqueIdentifier(), "fixed-device");
}

TEST_F(DeviceTest, LanguageComesFromTheFirstLocaleVariableSet) {
    struct Case {
        const char* locale;
        const char* code;
    };
    for (Case c : std::vector<Case>{{"en_US.UTF-8", "en"},
                                    {"ar_EG.UTF-8", "ar"},
                                    {"fil_PH", "fil"},
                                    {"de", "de"},
                                    {"ur_PK@latin", "ur"},
                                    {"C", ""},
                                    {"POSIX", ""},
                                    {"C.UTF-8", ""},
                                    {"", ""}})
        EXPECT_EQ(Device::LanguageFromLocale(c.locale), c.code) << c.locale;

    Env all("LC_ALL", "ar_SA.UTF-8"), messages("LC_MESSAGES", nullptr), lang("LANG", "en_US.UTF-8");
    EXPECT_EQ(Device::systemLanguage(), "ar");
    // With LC_ALL and LC_MESSAGES unset and LANG naming no language, the answer is still "en".
    // These two are destroyed before the three above, so each variable steps back through its
    // earlier test value to the one it had before the test.
    Env noAll("LC_ALL", nullptr), c("LANG", "C");
    EXPECT_EQ(Device::systemLanguage(), "en");
}

TEST_F(DeviceTest, QuitAndAssetReleaseReachTheEngineAndTheStore) {
    Engine engine;
    EXPECT_EQ(Device::screenWidth(), 1280);
    EXPECT_EQ(Device::screenHeight(), 720);
    Device::Quit(3);
    EXPECT_EQ(engine.quitRequested(), 3);
    int released = 0;
    ListenerId id = Resources::onUnloadUnused().AddListener([&] { ++released; });
    Device::UnloadUnusedAssets();
    Device::CollectGarbage();
    Resources::onUnloadUnused().RemoveListener(id);
    // One notification from each of the two calls above.
    EXPECT_EQ(released, 2);
}
