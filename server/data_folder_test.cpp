/*
 * Checks on a real temporary folder that the modes come out as 0700 and 0600, first on creation
 * with the umask cleared, then after the folder and the database have been opened up by hand.
 */
#include "data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "database.h"
#include "schema.h"
#include "test_server.h"

namespace kelvora::test {
namespace {

unsigned Mode(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

TEST(DataFolder, TheFolderAndTheDatabaseFilesArePrivateWhateverTheUmask) {
    std::string root = TempDir();
    // A zero umask takes nothing away from a requested mode, so a file created with 0644 would
    // show exactly that below.
    mode_t old = ::umask(0);
    std::string dir = root + "/data", error;
    ASSERT_TRUE(PrepareDataFolder(dir, error)) << error;
    {
        auto db = OpenSqlite(dir + "/kelvora.db", error);
        ASSERT_TRUE(db && Migrate(*db, error)) << error;
        // Checked while db is open, since SQLite normally removes its side files when the last
        // connection closes.
        for (const char* file : {"/kelvora.db", "/kelvora.db-wal", "/kelvora.db-shm"})
            EXPECT_EQ(Mode(dir + file), 0600u) << file;
    }
    EXPECT_EQ(Mode(dir), 0700u);

    ::chmod(dir.c_str(), 0755);
    ::chmod((dir + "/kelvora.db").c_str(), 0644);
    ASSERT_TRUE(PrepareDataFolder(dir, error)) << error;
    EXPECT_EQ(Mode(dir), 0700u) << "a folder open to others is tightened";
    ASSERT_TRUE(OpenSqlite(dir + "/kelvora.db", error)) << error;
    EXPECT_EQ(Mode(dir + "/kelvora.db"), 0600u);
    ::umask(old);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace kelvora::test
