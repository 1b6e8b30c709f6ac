#include "data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace kelvora {
namespace {

// Tightens an existing file or folder to mode; false only when it cannot be done.
bool Tighten(const std::string& path, mode_t mode, std::string& error) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return errno == ENOENT;
    if ((status.st_mode & 0777 & ~mode) == 0) return true;
    if (::chmod(path.c_str(), mode) != 0) {
        error = "cannot restrict " + path + ": " + std::strerror(errno);
        return false;
    }
    std::fprintf(stderr, "kelvora-server: %s was open to others (mode %03o); now %03o\n",
                 path.c_str(), static_cast<unsigned>(status.st_mode & 0777),
                 static_cast<unsigned>(mode));
    return true;
}

}  // namespace

bool PrepareDataFolder(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::path path(dir);
    if (!std::filesystem::exists(path, ec)) {
        if (path.has_parent_path() && !path.parent_path().empty())
            std::filesystem::create_directories(path.parent_path(), ec);
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + dir + ": " + std::strerror(errno);
            return false;
        }
        if (::chmod(dir.c_str(), 0700) != 0) {  // mkdir's mode passed through the umask
            error = "cannot restrict " + dir + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    return Tighten(dir, 0700, error);
}

bool PrepareDatabaseFiles(const std::string& path, std::string& error) {
    // Only a file that does not exist yet is opened here: closing a descriptor of a file
    // drops every POSIX lock this process holds on it, SQLite's included.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            error = "cannot create " + path + ": " + std::strerror(errno);
            return false;
        }
        if (fd >= 0) {
            ::fchmod(fd, 0600);  // the mode given to open passed through the umask
            ::close(fd);
        }
    }
    // SQLite gives the side files it creates the database file's mode.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (!Tighten(path + suffix, 0600, error)) return false;
    return true;
}

int LockDataFolder(const std::string& dir, FolderLock kind, std::string& error) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + dir + ": " + std::strerror(errno);
        return -1;
    }
    if (::flock(fd, (kind == FolderLock::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        const int cause = errno;
        ::close(fd);
        if (cause != EWOULDBLOCK) {
            error = "cannot lock " + dir + ": " + std::strerror(cause);
        } else if (kind == FolderLock::Shared) {
            error = "a restore into " + dir + " is under way";
        } else {
            error = dir +
                    " is in use (a server or another command has its database open); stop "
                    "the server first, e.g. systemctl stop kelvora-server";
        }
        return -1;
    }
    return fd;
}

}  // namespace kelvora
