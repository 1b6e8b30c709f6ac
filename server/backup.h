// Backups of the SQLite database: a consistent copy taken while the server serves, and its
// restore with the server stopped. (PostgreSQL has pg_dump and pg_restore for this.)
#pragma once

#include <cstdint>
#include <string>

namespace kelvora {

struct BackupCounts {
    std::int64_t users = 0, reports = 0, courses = 0;
    bool operator==(const BackupCounts&) const = default;
};

// The mark a backup carries in SQLite's application_id ("KLVR").
constexpr std::int32_t kBackupMagic = 0x4B4C5652;

// Copies the database at path into out through SQLite's online backup, from one read
// snapshot (writers go on meanwhile), into a temporary file beside out that is synced and
// checked (it opens, and holds the counts of the snapshot) before it is renamed to out.
bool BackupDatabase(const std::string& path, const std::string& out, BackupCounts& counts,
                    std::string& error);

// Whether file is a backup this server can restore: an SQLite file with the backup mark and a
// schema version this server knows (an older one is migrated at the next start), whole.
bool CheckBackup(const std::string& file, BackupCounts& counts, std::string& error);

// Puts the backup from in place of dataDir/kelvora.db. Refused while anything has a database
// of dataDir open (its lock); the database it replaces and its side files are kept beside it
// as kelvora.db.before-restore*. The new file gets the data folder's owner.
bool RestoreDatabase(const std::string& dataDir, const std::string& from, BackupCounts& counts,
                     std::string& error);

}  // namespace kelvora
