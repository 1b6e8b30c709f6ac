/*
 * Keeps files below one data folder, using POSIX calls for the actual reading and writing. The
 * Files methods that take a relative path first pass it through FullPath, which checks it and
 * joins it to DataPath; the folder is worked out anew at each call, so SetDataPath affects the
 * next one. Failures are returned as values, not thrown, and Fail also logs them.
 * WriteFileAtomically takes a complete path and does no such check.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/log.h"
#include "platform/relative_path.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// A static inside a function is built on first use, so the path can be set or read even while
// other globals are being initialised.
std::string& ConfiguredPath() {
    static std::string path;
    return path;
}

// Falls back from a non-empty HOME to the user's entry in the password database, then to the
// current folder.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

std::string SystemError() { return std::strerror(errno); }

Status Fail(std::string message) {
    Log::Error(message);
    return Failure{std::move(message)};
}

}  // namespace

// One write may take only part of the text: if 4 of 10 bytes go out, the view shrinks to the other
// 6 and the loop continues. On false, errno still holds the cause for the caller.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// A rename survives a power loss only once the folder holding the name is flushed as well. This is
// best effort: errors are ignored, since the file's own content is already in place.
void SyncFolder(const std::string& file) {
    std::string folder = fs::path(file).parent_path().string();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void Files::SetDataPath(std::string path) { ConfiguredPath() = std::move(path); }

// A configured path wins, then an absolute XDG_DATA_HOME, then the usual place below the home
// folder.
std::string Files::DataPath() {
    if (!ConfiguredPath().empty()) return ConfiguredPath();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid there and are ignored.
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "mirelune").string();
    return (fs::path(HomeFolder()) / ".local/share/mirelune").string();
}

Status Files::Init() {
    std::string folder = DataPath();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Fail("data folder " + folder + " cannot be created: " + ec.message());
    if (!fs::is_directory(folder, ec)) return Fail("data folder " + folder + " is not a folder");
    // Writing a real file reveals a read-only disk or missing permissions, which the folder check
    // cannot. The process id keeps two running programs from sharing a probe.
    std::string probe = (fs::path(folder) / (".write-test." + std::to_string(::getpid()))).string();
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Fail("data folder " + folder + " cannot be written: " + SystemError());
    bool written = WriteAll(fd, "ok");
    ::close(fd);
    ::unlink(probe.c_str());
    if (!written) return Fail("data folder " + folder + " cannot be written: " + SystemError());
    return {};
}

// The check must come before the join, because joining an absolute path with / discards the data
// folder on its left.
Result<std::string> Files::FullPath(std::string_view relative) {
    if (std::string reason = CheckRelativePath(relative); !reason.empty()) {
        Log::Error("data folder: " + reason);
        return Failure{reason};
    }
    return (fs::path(DataPath()) / relative).string();
}

// A refused path, a missing file and a failed lookup all give false; the error code overload keeps
// the lookup from throwing.
bool Files::Exists(std::string_view relative) {
    auto path = FullPath(relative);
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

bool Files::DirectoryExists(std::string_view relative) {
    auto path = FullPath(relative);
    std::error_code ec;
    return path && fs::is_directory(*path, ec);
}

Result<std::string> Files::ReadAllText(std::string_view relative) {
    auto path = FullPath(relative);
    if (!path) return Failure{path.error()};
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an ordinary answer, not worth a log line.
        if (errno == ENOENT) return Failure{std::string(relative) + ": no such file"};
        return Failure{Fail(std::string(relative) + ": cannot be read: " + SystemError()).error()};
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Saved before close, which may overwrite errno.
            std::string reason = SystemError();
            ::close(fd);
            return Failure{Fail(std::string(relative) + ": cannot be read: " + reason).error()};
        }
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return text;
}

// Accepts both line endings and keeps empty lines inside the text: "a\r\n\nb" gives "a", "" and
// "b". A final newline adds no extra line, and an empty file gives no lines.
Result<std::vector<std::string>> Files::ReadLines(std::string_view relative) {
    auto text = ReadAllText(relative);
    if (!text) return Failure{text.error()};
    std::vector<std::string> lines;
    std::string_view rest = *text;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return lines;
}

// Writes a temporary file beside the target and renames it over the old one, so a reader finds
// either the old content or the new, never half of it. Being in the same folder keeps both on one
// file system, which rename needs.
Status WriteFileAtomically(const std::string& path, std::string_view text) {
    std::string temp = path + ".tmp." + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Fail(path + ": cannot be written: " + SystemError());
    // The content must reach the disk before the rename; otherwise a crash could leave the final
    // name on an incomplete file.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    std::string reason = ok ? std::string() : SystemError();
    // Close can report a delayed write error. It counts only if nothing failed before, so the
    // first reason is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = SystemError();
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        reason = SystemError();
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Fail(path + ": cannot be written: " + reason);
    }
    SyncFolder(path);
    return {};
}

Status Files::WriteAllText(std::string_view relative, std::string_view text) {
    auto path = FullPath(relative);
    if (!path) return Failure{path.error()};
    return WriteFileAtomically(*path, text);
}

// Adds to the file in place, without a temporary copy, so after a failure part of the text may
// remain at the end.
Status Files::AppendAllText(std::string_view relative, std::string_view text) {
    auto path = FullPath(relative);
    if (!path) return Failure{path.error()};
    int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return Fail(std::string(relative) + ": cannot be opened for appending: " + SystemError());
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    std::string reason = ok ? std::string() : SystemError();
    ::close(fd);
    if (!ok) return Fail(std::string(relative) + ": append failed: " + reason);
    return {};
}

Status Files::Delete(std::string_view relative) {
    auto path = FullPath(relative);
    if (!path) return Failure{path.error()};
    // A file that is already gone counts as deleted.
    if (::unlink(path->c_str()) != 0 && errno != ENOENT)
        return Fail(std::string(relative) + ": cannot be deleted: " + SystemError());
    return {};
}

Status Files::CreateDirectory(std::string_view relative) {
    auto path = FullPath(relative);
    if (!path) return Failure{path.error()};
    std::error_code ec;
    fs::create_directories(*path, ec);
    if (ec) return Fail(std::string(relative) + ": folder cannot be created: " + ec.message());
    return {};
}

// Both paths are checked before anything is touched. An existing file under the new name is
// replaced.
Status Files::Rename(std::string_view from, std::string_view to) {
    auto source = FullPath(from);
    if (!source) return Failure{source.error()};
    auto target = FullPath(to);
    if (!target) return Failure{target.error()};
    if (::rename(source->c_str(), target->c_str()) != 0)
        return Fail(std::string(from) + ": cannot be renamed to " + std::string(to) + ": " +
                    SystemError());
    SyncFolder(*target);
    return {};
}

}  // namespace platform
