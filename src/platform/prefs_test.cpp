/*
 * Checks the preferences against a real temporary folder: values survive a reload, damaged files
 * are kept under another name, and invalid text does not block writing. Reload() stands in for a
 * restart, since it forces the next access to read the file.
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/temp_folder_test.h"

using namespace platform;

namespace {

// The store outlives a single test, so both SetUp and TearDown switch the folder and drop what was
// read.
struct PrefsTest : ::testing::Test {
    test_support::TempFolder data;
    LogCapture log;

    void SetUp() override {
        Files::SetDataPath(data.path());
        Prefs::Reload();
    }
    void TearDown() override {
        Files::SetDataPath("");
        Prefs::Reload();
    }
};

}  // namespace

TEST_F(PrefsTest, ValuesAreOnDiskOnceSetReturns) {
    Prefs::SetString("ServerURL", "https://training.example:8443/Kelvora/");
    Prefs::SetInt("CurrentLanguage", 5);
    Prefs::SetString("name", "علي");
    Prefs::Reload();  // as after a crash: only the file remains
    EXPECT_EQ(Prefs::GetString("ServerURL"), "https://training.example:8443/Kelvora/");
    EXPECT_EQ(Prefs::GetInt("CurrentLanguage", 44), 5);
    EXPECT_EQ(Prefs::GetString("name"), "علي");
    // A key holds one kind of value; the other kind reads as the default.
    EXPECT_EQ(Prefs::GetInt("ServerURL", -1), -1);
    EXPECT_EQ(Prefs::GetString("CurrentLanguage", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("missing", 7), 7);

    Prefs::DeleteKey("name");
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("name"));
    EXPECT_TRUE(Prefs::HasKey("ServerURL"));
    Prefs::DeleteAll();
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("ServerURL"));
    EXPECT_TRUE(Prefs::Save().ok());
}

TEST_F(PrefsTest, DamagedFileIsSetAsideAndDefaultsUsed) {
    // The first text breaks off inside a string and fails to parse; the second is valid JSON but
    // an array, so both refusals are covered.
    for (const char* damaged : {"{\"ServerURL\": \"http", "[1, 2]"}) {
        data.Write("prefs.json", damaged);
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetString("ServerURL", "default"), "default");
        EXPECT_TRUE(log.Contains("is damaged")) << damaged;
        std::string kept;
        // The name carries a time stamp, so the copy is found by prefix and content; the content
        // also tells the second round's copy from the first's.
        for (auto& entry : std::filesystem::directory_iterator(data.path()))
            if (entry.path().filename().string().rfind("prefs.json.damaged-", 0) == 0 &&
                data.Read(entry.path().filename()) == damaged)
                kept = entry.path().filename();
        EXPECT_FALSE(kept.empty()) << damaged;
        EXPECT_FALSE(Files::Exists("prefs.json"));
        Prefs::SetInt("dayCount", 3);
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetInt("dayCount"), 3);
    }
}

TEST_F(PrefsTest, InvalidUtf8DoesNotStopTheFileBeingWritten) {
    // The bytes FF and FE never occur in UTF-8, so writing this value depends on the replacing
    // error handler.
    Prefs::SetString("bad", std::string("\xff\xfe", 2));
    Prefs::SetInt("after", 1);
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("after"), 1);
}
