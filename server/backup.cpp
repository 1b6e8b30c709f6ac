/*
 * Copies a live SQLite database into one marked, checked file, and puts such a file back in place
 * of the live one. Both directions go through CopyBeside, which fills a temporary file in the
 * target's folder, and RenameInto, which swaps it in, so a half-written copy never carries the
 * target's name. CheckBackup guards both: a new backup passes it before it gets its final name,
 * and a restore passes it before the data folder is touched. Failures come back as false or an
 * empty name, with the reason in error.
 */
#include "backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "data_folder.h"
#include "schema.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

// SQLite usually hands back a handle even when opening fails, so the message is read from it
// before it is closed. The callers here never pass SQLITE_OPEN_CREATE, so a missing path is an
// error and not a new database.
Db OpenDb(const std::string& path, int flags, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    // Milliseconds: a statement that meets another connection's lock retries for up to 30 seconds
    // before it fails as busy.
    sqlite3_busy_timeout(db, 30000);
    return Db(db);
}

bool Run(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = std::string(sql) + ": " + (message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

// The first column of the first row of a query, as text; false when it fails or has no row.
bool Single(sqlite3* db, const std::string& sql, std::string& value, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        return false;
    }
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied
        // first. SQL NULL becomes an empty string.
        value = text ? text : "";
    } else {
        error = rc == SQLITE_DONE ? "no row" : sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_ROW;
}

// The table name goes into the SQL as it is, so it must be a literal such as those in Counts.
// COUNT(*) yields an integer, so stoll can take the text.
bool Count(sqlite3* db, const char* table, std::int64_t& count, std::string& error) {
    std::string value;
    if (!Single(db, std::string("SELECT COUNT(*) FROM ") + table, value, error)) {
        error = std::string("cannot count the ") + table + ": " + error;
        return false;
    }
    count = std::stoll(value);
    return true;
}

bool Counts(sqlite3* db, BackupCounts& counts, std::string& error) {
    return Count(db, "users", counts.users, error) && Count(db, "reports", counts.reports, error) &&
           Count(db, "courses", counts.courses, error);
}

bool SyncPath(const std::string& path, int flags, std::string& error) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // The message is built before close, which may change errno.
        error = "cannot sync " + path + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

std::string FolderOf(const std::string& path) {
    // "/data/kelvora.db" gives "/data"; a bare "kelvora.db" has no parent and gives ".", the
    // current folder.
    std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// A new empty file beside path, mode 0600, for a copy to be renamed over path.
std::string TempBeside(const std::string& path, std::string& error) {
    // For "/data/kelvora.db" the pattern is "/data/.kelvora.db.XXXXXX", whose last six characters
    // mkostemp replaces in the buffer. Staying in the same folder keeps the later rename within
    // one file system, where it is atomic.
    std::string name = FolderOf(path) + "/." + fs::path(path).filename().string() + ".XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot create a file beside " + path + ": " + std::strerror(errno);
        return "";
    }
    ::close(fd);
    return buffer.data();
}

// Copies the whole of from's main database into to (a new connection), in one step, so the
// copy is from's current read snapshot.
bool Copy(sqlite3* from, sqlite3* to, std::string& error) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
        error = std::string("cannot start the copy: ") + sqlite3_errmsg(to);
        return false;
    }
    // -1 copies all remaining pages in this one call. The backup object must be finished whether
    // or not the step succeeded.
    int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        error = std::string("the copy failed: ") + sqlite3_errstr(rc);
        return false;
    }
    return true;
}

// Writes a copy of the database open in source to a temporary file beside target, syncs it
// and returns its name ("" with error).
std::string CopyBeside(sqlite3* source, const std::string& target, bool markAsBackup,
                       std::string& error) {
    std::string temp = TempBeside(target, error);
    if (temp.empty()) return "";
    bool ok = false;
    {
        Db copy = OpenDb(temp, SQLITE_OPEN_READWRITE, error);
        // The chain stops at the first failure, so error keeps that step's message. The mark is
        // written as decimal text: 0x4B4C5652 becomes 1263294034, which CheckBackup reads back.
        ok = copy && Copy(source, copy.get(), error) &&
             // One self-contained file: no write-ahead log to carry along with it.
             Run(copy.get(), "PRAGMA journal_mode=DELETE", error) &&
             (!markAsBackup ||
              Run(copy.get(), ("PRAGMA application_id=" + std::to_string(kBackupMagic)).c_str(),
                  error));
        // Released from its owner so that the result of closing can be seen. An earlier failure
        // keeps its own message because of the test on ok.
        if (copy && sqlite3_close(copy.release()) != SQLITE_OK && ok) {
            error = "cannot close " + temp;
            ok = false;
        }
    }
    // Synced only after the close, when SQLite has nothing left to write to the file.
    ok = ok && SyncPath(temp, O_RDONLY, error);
    if (!ok) {
        ::unlink(temp.c_str());
        return "";
    }
    return temp;
}

bool RenameInto(const std::string& from, const std::string& to, std::string& error) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        error = "cannot rename " + from + " to " + to + ": " + std::strerror(errno);
        return false;
    }
    // The new name is an entry in the folder, so the folder is synced too, or a power cut could
    // undo the rename. False can therefore also mean that the file already has its new name.
    return SyncPath(FolderOf(to), O_RDONLY | O_DIRECTORY, error);
}

}  // namespace

bool BackupDatabase(const std::string& path, const std::string& out, BackupCounts& counts,
                    std::string& error) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        error = path + " does not exist";
        return false;
    }
    if (fs::is_directory(out, ec)) {
        error = out + " is a folder; --out names the backup file";
        return false;
    }
    Db source = OpenDb(path, SQLITE_OPEN_READWRITE, error);
    if (!source) return false;
    // The counts and the copy come from one read transaction: the same snapshot.
    if (!Run(source.get(), "BEGIN", error) || !Counts(source.get(), counts, error)) return false;
    std::string temp = CopyBeside(source.get(), out, true, error);
    // Nothing was written, so this just ends the read. On success it leaves error alone, and a
    // message from CopyBeside survives.
    Run(source.get(), "COMMIT", error);
    if (temp.empty()) return false;
    BackupCounts copied;
    if (!CheckBackup(temp, copied, error) || !(copied == counts)) {
        if (error.empty()) error = "the copy does not hold what the database held";
        ::unlink(temp.c_str());
        return false;
    }
    if (!RenameInto(temp, out, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool CheckBackup(const std::string& file, BackupCounts& counts, std::string& error) {
    char header[16] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file + ": " + std::strerror(errno);
        return false;
    }
    in.read(header, sizeof header);
    // The literal's 15 characters and its closing zero byte make up the 16 bytes compared. A file
    // shorter than that fails on gcount.
    if (in.gcount() != sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0) {
        error = file + " is not an SQLite database";
        return false;
    }
    Db db = OpenDb(file, SQLITE_OPEN_READONLY, error);
    if (!db) return false;
    std::string value;
    // SQLite reports 0 for a database that never had an application_id set, so an ordinary
    // database is refused here.
    if (!Single(db.get(), "PRAGMA application_id", value, error) ||
        std::stoll(value) != kBackupMagic) {
        error = file + " is not a kelvora-server backup (made by 'kelvora-server backup')";
        return false;
    }
    if (!Single(db.get(), "SELECT version FROM schema_version", value, error)) {
        error = file + " holds no schema version";
        return false;
    }
    const long long version = std::stoll(value);
    if (version < 1 || version > SchemaVersion()) {
        error = file + " has schema version " + value + "; this server knows versions 1 to " +
                std::to_string(SchemaVersion());
        return false;
    }
    // quick_check gives the single row "ok" for a sound file, otherwise rows that describe
    // problems, of which the first is read. It walks the whole file, so it comes after the cheap
    // checks.
    if (!Single(db.get(), "PRAGMA quick_check", value, error) || value != "ok") {
        error = file + " is damaged: " + value;
        return false;
    }
    return Counts(db.get(), counts, error);
}

bool RestoreDatabase(const std::string& dataDir, const std::string& from, BackupCounts& counts,
                     std::string& error) {
    if (!CheckBackup(from, counts, error)) return false;
    struct stat folder {};
    if (::stat(dataDir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        error = dataDir + " is not a data folder";
        return false;
    }
    int lock = LockDataFolder(dataDir, FolderLock::Exclusive, error);
    if (lock < 0) return false;
    // Closes the lock's descriptor on each way out. Declared before the database handle, it is
    // destroyed after it.
    struct Unlock {
        int fd;
        ~Unlock() { ::close(fd); }
    } unlock{lock};

    const std::string target = dataDir + "/kelvora.db";
    Db backup = OpenDb(from, SQLITE_OPEN_READONLY, error);
    if (!backup) return false;
    // The copy is complete and synced before the old files move, because from the loop below until
    // the final rename the target name has no file.
    std::string temp = CopyBeside(backup.get(), target, false, error);
    backup.reset();
    if (temp.empty()) return false;
    // Owned by whoever owns the folder (the service's user), also when root restores.
    if (::geteuid() == 0 && ::chown(temp.c_str(), folder.st_uid, folder.st_gid) != 0) {
        error = "cannot give " + temp + " the data folder's owner: " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // The database in place goes aside with its side files, whole: its write-ahead log must
    // never meet the restored file.
    const std::string kept = target + ".before-restore";
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ec;
        // An earlier kept file goes even when there is no new one to replace it. Otherwise a
        // "-wal" from a previous restore could end up beside a different kept database.
        fs::remove(kept + suffix, ec);
        if (fs::exists(target + suffix, ec)) {
            fs::rename(target + suffix, kept + suffix, ec);
            if (ec) {
                error = "cannot move " + target + suffix + " aside: " + ec.message();
                ::unlink(temp.c_str());
                return false;
            }
        }
    }
    if (!RenameInto(temp, target, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace kelvora
