// The data folder and the SQLite files in it are the server's alone: the folder 0700, the
// database and its side files 0600, whatever the umask; anything more open is tightened and
// said so on standard error.
#pragma once

#include <string>

namespace kelvora {

bool PrepareDataFolder(const std::string& dir, std::string& error);
// Creates the database file when missing and tightens it and its side files.
bool PrepareDatabaseFiles(const std::string& path, std::string& error);

// A lock on the data folder (flock on the folder itself, so no file of its own can end up
// owned by the wrong user): every connection to a database in it holds it shared, a restore
// exclusive. The descriptor to close when done, or -1 with a message when another holds it
// the other way (or the folder cannot be opened).
enum class FolderLock { Shared, Exclusive };
int LockDataFolder(const std::string& dir, FolderLock kind, std::string& error);

}  // namespace kelvora
