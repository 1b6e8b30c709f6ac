/*
 * Exercises the data folder functions against the real file system, through GoogleTest. The
 * fixture points the process-wide data path at a folder inside a temporary one and runs Init
 * before each test body, so tests use paths relative to it. Several tests then set another path
 * and call Init again, since the path alone creates nothing. Files planted through the temporary
 * root bypass the functions under test, which lets a test place things outside the data folder or
 * imitate leftovers.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/log.h"
#include "platform/temp_folder_test.h"

using namespace platform;

namespace {

struct FilesTest : ::testing::Test {
    test_support::TempFolder root;
    // Built from root, so it must stay declared after it: members are initialised in declaration
    // order.
    std::string data = root / "data";
    LogCapture log;

    void SetUp() override {
        Files::SetDataPath(data);
        ASSERT_TRUE(Files::Init().ok());
    }
    // The path is static and outlives the fixture; an empty one brings back the default folder for
    // whatever runs next.
    void TearDown() override { Files::SetDataPath(""); }

    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (auto& entry : std::filesystem::directory_iterator(data))
            names.push_back(entry.path().filename());
        // Directory iteration has no specified order, so the names are sorted to compare with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST_F(FilesTest, TextRoundTripsAndLinesDropTheirEnds) {
    ASSERT_TRUE(Files::WriteAllText("a.txt", "one\r\ntwo\n").ok());
    ASSERT_TRUE(Files::AppendAllText("a.txt", "three").ok());
    EXPECT_EQ(*Files::ReadAllText("a.txt"), "one\r\ntwo\nthree");
    EXPECT_EQ(*Files::ReadLines("a.txt"), (std::vector<std::string>{"one", "two", "three"}));
    // The shorter text must replace the longer one completely, and its final line end must not
    // yield a second, empty line.
    ASSERT_TRUE(Files::WriteAllText("a.txt", "new\n").ok());
    EXPECT_EQ(*Files::ReadLines("a.txt"), (std::vector<std::string>{"new"}));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"a.txt"}));  // no temporary file left behind

    ASSERT_TRUE(Files::AppendAllText("fresh.txt", "x").ok());
    EXPECT_TRUE(Files::Exists("fresh.txt"));
    ASSERT_TRUE(Files::Delete("fresh.txt").ok());
    EXPECT_FALSE(Files::Exists("fresh.txt"));
    EXPECT_TRUE(Files::Delete("fresh.txt").ok());
    EXPECT_EQ(Files::ReadAllText("fresh.txt").error(), "fresh.txt: no such file");

    ASSERT_TRUE(Files::CreateDirectory("upload/deep").ok());
    EXPECT_TRUE(Files::DirectoryExists("upload/deep"));
    // The folder is there, but Exists answers for regular files only.
    EXPECT_FALSE(Files::Exists("upload"));
    ASSERT_TRUE(Files::WriteAllText("upload/deep/r.json", "{}").ok());
    ASSERT_TRUE(Files::Rename("upload/deep/r.json", "r.json").ok());
    EXPECT_EQ(*Files::ReadAllText("r.json"), "{}");
}

TEST_F(FilesTest, PathsThatLeaveTheDataFolderAreRefused) {
    // Lies beside the data folder, exactly where "../outside.txt" and "a/../../outside.txt" lead:
    // the latter enters a, then climbs two levels.
    root.Write("outside.txt", "secret");
    for (const char* path :
         {"../outside.txt", "/etc/passwd", "a/../../outside.txt", "", "~/x", "..\\outside.txt"}) {
        EXPECT_FALSE(Files::ReadAllText(path).ok()) << path;
        EXPECT_FALSE(Files::WriteAllText(path, "x").ok()) << path;
        EXPECT_FALSE(Files::AppendAllText(path, "x").ok()) << path;
        EXPECT_FALSE(Files::Delete(path).ok()) << path;
        EXPECT_FALSE(Files::Exists(path)) << path;
    }
    // Unchanged text shows that the refused write, append and delete did not touch the file before
    // failing.
    EXPECT_EQ(root.Read("outside.txt"), "secret");
    EXPECT_TRUE(log.Contains("leaves its folder"));
}

TEST_F(FilesTest, InitReportsAFolderThatCannotBeMadeOrWritten) {
    root.Write("plain-file", "x");
    // A regular file stands where a parent folder is needed, so creating the folder fails even for
    // the superuser.
    Files::SetDataPath(root / "plain-file/data");
    Status status = Files::Init();
    ASSERT_FALSE(status.ok());
    EXPECT_NE(
        status.error().find("data folder " + (root / "plain-file/data") + " cannot be created"),
        std::string::npos);

    if (geteuid() != 0) {  // permissions do not bind the superuser
        // Read and execute without write lets the owner list and enter the folder but create
        // nothing in it.
        std::filesystem::create_directories(root / "locked");
        std::filesystem::permissions(root / "locked", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_exec);
        Files::SetDataPath(root / "locked");
        EXPECT_NE(Files::Init().error().find("cannot be written"), std::string::npos);
    }
}

TEST_F(FilesTest, DefaultFolderFollowsXdgDataHome) {
    Files::SetDataPath("");
    // Copied into a string because setenv may invalidate the pointer getenv returned. Empty also
    // stands for unset, which decides the restore below.
    std::string saved = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", "/srv/xdg", 1);
    EXPECT_EQ(Files::DataPath(), "/srv/xdg/mirelune");
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(Files::DataPath(), std::string(getenv("HOME")) + "/.local/share/mirelune");
    if (saved.empty()) {
        unsetenv("XDG_DATA_HOME");
    } else {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    }
}

namespace {

// A failed stat gives 01000, a bit outside the 0777 mask, so it can never equal an expected mode.
unsigned ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 01000;
}

// A process id that no process has any more.
pid_t EndedProcess() {
    pid_t child = ::fork();
    // _exit ends the child without running the exit handlers and buffered output it inherited from
    // the test process.
    if (child == 0) _exit(0);
    ::waitpid(child, nullptr, 0);
    // The id is free only after the waitpid above: an unreaped child still occupies it.
    return child;
}

}  // namespace

// The folders hold who uses the device and their results: the owner's alone, also when an
// earlier version made them open to everyone.
TEST_F(FilesTest, FoldersAreTheOwnersAlone) {
    ::umask(022);
    // Both levels are missing here. With the umask at 022, a folder requested as 0777 would come
    // out as 0755, so 0700 has to be asked for deliberately.
    Files::SetDataPath(root / "fresh/data");
    ASSERT_TRUE(Files::Init().ok());
    EXPECT_EQ(ModeOf(root / "fresh/data"), 0700u);
    EXPECT_EQ(ModeOf(root / "fresh"), 0700u);
    ASSERT_TRUE(Files::CreateDirectory("upload").ok());
    ASSERT_TRUE(Files::CreateDirectory("progress/deep").ok());
    EXPECT_EQ(ModeOf(root / "fresh/data/upload"), 0700u);
    EXPECT_EQ(ModeOf(root / "fresh/data/progress"), 0700u);
    EXPECT_EQ(ModeOf(root / "fresh/data/progress/deep"), 0700u);

    std::filesystem::create_directories(root / "old/data/upload");
    ::chmod((root / "old/data").c_str(), 0755);
    ::chmod((root / "old/data/upload").c_str(), 0755);
    Files::SetDataPath(root / "old/data");
    ASSERT_TRUE(Files::Init().ok());
    ASSERT_TRUE(Files::CreateDirectory("upload").ok());
    EXPECT_EQ(ModeOf(root / "old/data"), 0700u);
    EXPECT_EQ(ModeOf(root / "old/data/upload"), 0700u);
}

// Temporary files of a killed process are removed at start; those of a running one stay.
TEST_F(FilesTest, InitRemovesWhatAKilledWriteLeftBehind) {
    std::string ended = std::to_string(EndedProcess());
    // The parent process is alive while the test runs and differs from the process calling Init.
    std::string running = std::to_string(::getppid());
    const std::string leftovers[] = {"prefs.json.tmp." + ended, ".write-test." + ended,
                                     "u7_report_offline.json.tmp." + ended};
    // The last two resemble temporary files but do not end in a process id: "txt" is no number and
    // "12x" has a letter after its digits.
    const std::string kept[] = {"prefs.json.tmp." + running, ".write-test." + running, "prefs.json",
                                "notes.tmp.txt", "a.tmp.12x"};
    // The fixture's Init has already created the folder, so the files can be planted now and the
    // second Init finds them.
    for (const auto& name : leftovers) root.Write("data/" + name, "partial");
    for (const auto& name : kept) root.Write("data/" + name, "whole");
    ASSERT_TRUE(Files::Init().ok());
    for (const auto& name : leftovers) EXPECT_FALSE(Files::Exists(name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(Files::Exists(name)) << name;
}
