// The data folder and the SQLite files in it are the server's alone: the folder 0700, the
// database and its side files 0600, whatever the umask; anything more open is tightened and
// said so on standard error.
#pragma once

#include <string>

namespace kelvora {

bool PrepareDataFolder(const std::string& dir, std::string& error);
// Creates the database file when missing and tightens it and its side files.
bool PrepareDatabaseFiles(const std::string& path, std::string& error);

}  // namespace kelvora
