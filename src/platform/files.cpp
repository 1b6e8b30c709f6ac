/*
 * Keeps the program's files in one private data folder. Init prepares and probes that folder, and
 * the methods that take a relative path turn it into a full one through FullPath before touching
 * the disk. Whole-file writes go to a temporary file that is then renamed over the target; the
 * process id in its name lets a later Init recognise and remove what a killed process left.
 * Failures come back as Status or Result, and most are logged on the way. The only state held in
 * memory is the configured folder path.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/log.h"
#include "platform/relative_path.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// An empty string means no folder was configured, and DataPath then falls back to the environment.
std::string& ConfiguredPath() {
    static std::string path;
    return path;
}

// An unset or empty HOME falls through to the user database, and the current folder is the last
// resort.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

// Reads errno, so it must run before any other call that may overwrite it; callers that still have
// to close a descriptor save the text first.
std::string SystemError() { return std::strerror(errno); }

Status Fail(std::string message) {
    // Logging comes first because the next line moves the text away.
    Log::Error(message);
    return Failure{std::move(message)};
}

// The data folder holds who uses the device and their results: its folders are the owner's
// alone. mkdir's mode passes through the umask, so the mode is set afterwards as well.
Status MakePrivateFolder(const std::string& folder) {
    std::error_code ec;
    fs::path path(folder);
    std::vector<fs::path> missing;
    // Collects missing folders from the deepest upwards. If only /home/u exists,
    // /home/u/.local/share yields share, then .local, and the reverse loop below creates .local
    // first. A relative path ends the walk when its parent becomes empty.
    for (fs::path at = path; !at.empty() && !fs::exists(at, ec); at = at.parent_path()) {
        missing.push_back(at);
        // The root is its own parent, so without this the walk would not end there.
        if (at == at.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST is accepted because another process may create the folder in between; the
        // directory check below still rejects a plain file of that name.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            return Failure{it->string() + ": " + SystemError()};
    }
    if (!fs::is_directory(path, ec)) return Failure{folder + " is not a folder"};
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return Failure{folder + ": " + SystemError()};
    // Only the requested folder is tightened, not its ancestors. Mode 0755 has 055 set for group
    // and others, so it becomes 0700; owner bits are kept but not added.
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), info.st_mode & 0700) != 0)
        return Failure{folder + ": cannot be closed to other users: " + SystemError()};
    return {};
}

// The process id that ends a temporary name ("prefs.json.tmp.123", ".write-test.123").
std::optional<pid_t> TemporaryOwner(const std::string& name) {
    size_t at = name.find(".tmp.");
    // Five is the length of ".tmp.": in "prefs.json.tmp.123" it is found at 10, so the digits
    // start at 15. The 12 below is the length of ".write-test.".
    size_t digits = at == std::string::npos ? std::string::npos : at + 5;
    if (name.rfind(".write-test.", 0) == 0) digits = 12;
    if (digits == std::string::npos || digits >= name.size()) return std::nullopt;
    if (name.find_first_not_of("0123456789", digits) != std::string::npos) return std::nullopt;
    // Nine digits reach at most 999999999, which fits a 32-bit id, so neither the conversion nor
    // the cast can overflow.
    if (name.size() - digits > 9) return std::nullopt;
    return static_cast<pid_t>(std::stol(name.substr(digits)));
}

// Temporary files of a process that was killed before it renamed or removed them; those of
// a process still running are left to it.
void RemoveLeftovers(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        auto owner = TemporaryOwner(name);
        if (!owner || !it->is_regular_file(ec)) continue;
        // Signal 0 delivers nothing and only tests whether the process exists; EPERM means it
        // exists under another user. A file with our own id counts as a leftover from an earlier
        // process that had the same id, so Init must run before this process starts writing.
        bool running = *owner != ::getpid() && (::kill(*owner, 0) == 0 || errno == EPERM);
        if (running) continue;
        if (::unlink(it->path().c_str()) == 0)
            Log::Info("data folder: removed " + name + ", left by an interrupted write");
    }
}

}  // namespace

// Loops because write may accept only part of the text, and retries when a signal interrupts it.
// On false, errno still holds the cause and part of the text may already be written. The
// descriptor stays the caller's to close.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Takes the path of a file and syncs its parent, because a rename survives a power loss only once
// the folder itself is on disk. Errors are ignored: the file is already in place by then.
void SyncFolder(const std::string& file) {
    std::string folder = fs::path(file).parent_path().string();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Takes effect at the next DataPath call, since the path is looked up each time. It creates
// nothing, so Init has to follow.
void Files::SetDataPath(std::string path) { ConfiguredPath() = std::move(path); }

std::string Files::DataPath() {
    // A configured path is used exactly as given, with no subfolder appended, unlike the two
    // fallbacks.
    if (!ConfiguredPath().empty()) return ConfiguredPath();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid there and are ignored.
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "mirelune").string();
    return (fs::path(HomeFolder()) / ".local/share/mirelune").string();
}

Status Files::Init() {
    std::string folder = DataPath();
    if (Status made = MakePrivateFolder(folder); !made)
        return Fail("data folder " + folder + " cannot be created: " + made.error());
    RemoveLeftovers(folder);
    // The name follows the pattern TemporaryOwner knows, so a probe orphaned by a kill is removed
    // by a later Init.
    std::string probe = (fs::path(folder) / (".write-test." + std::to_string(::getpid()))).string();
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Fail("data folder " + folder + " cannot be written: " + SystemError());
    bool written = WriteAll(fd, "ok");
    ::close(fd);
    ::unlink(probe.c_str());
    if (!written) return Fail("data folder " + folder + " cannot be written: " + SystemError());
    return {};
}

Result<std::string> Files::FullPath(std::string_view relative) {
    if (std::string reason = CheckRelativePath(relative); !reason.empty()) {
        Log::Error("data folder: " + reason);
        return Failure{reason};
    }
    // The check has to come before this join, because joining an absolute path would discard the
    // data folder altogether.
    return (fs::path(DataPath()) / relative).string();
}

// False also covers a rejected path, a folder of that name and a failed lookup.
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
        // Fail logs and yields a Status; its text is wrapped again to fit the Result type.
        return Failure{Fail(std::string(relative) + ": cannot be read: " + SystemError()).error()};
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        // Reads until 0 marks the end instead of trusting a size. A folder can be opened this way
        // too, and is reported here when the read fails.
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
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

Result<std::vector<std::string>> Files::ReadLines(std::string_view relative) {
    auto text = ReadAllText(relative);
    if (!text) return Failure{text.error()};
    std::vector<std::string> lines;
    // These views point into text, which must outlive the loop; emplace_back copies each line out.
    std::string_view rest = *text;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        // The last line may lack a newline, while a final newline adds no empty line: "a\n" gives
        // one line, and "a\r\n\nb" gives "a", "" and "b".
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return lines;
}

// Readers see either the old content or the complete new one. The temporary file sits beside the
// target because rename cannot cross file systems. Its name is the same for each write of one path
// by this process, so such writes must follow one another.
Status WriteFileAtomically(const std::string& path, std::string_view text) {
    std::string temp = path + ".tmp." + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Fail(path + ": cannot be written: " + SystemError());
    // Syncing before the rename keeps a crash from leaving the final name on content that never
    // reached the disk.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    std::string reason = ok ? std::string() : SystemError();
    // Close runs in either case, but its error counts only if nothing failed earlier, so the first
    // reason is kept.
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

// The parent folder must already exist, since opening the temporary file does not create it.
Status Files::WriteAllText(std::string_view relative, std::string_view text) {
    auto path = FullPath(relative);
    if (!path) return Failure{path.error()};
    return WriteFileAtomically(*path, text);
}

// Unlike WriteAllText this changes the file in place, so a failed append may leave part of the
// text at its end.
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
    // A file that is already gone counts as deleted, so repeating the call succeeds.
    if (::unlink(path->c_str()) != 0 && errno != ENOENT)
        return Fail(std::string(relative) + ": cannot be deleted: " + SystemError());
    return {};
}

// Missing parents are created too, and an existing folder is a success that still gets its access
// narrowed to the owner.
Status Files::CreateDirectory(std::string_view relative) {
    auto path = FullPath(relative);
    if (!path) return Failure{path.error()};
    if (Status made = MakePrivateFolder(*path); !made)
        return Fail(std::string(relative) + ": folder cannot be created: " + made.error());
    return {};
}

// Lists regular files directly in the data folder, in no particular order. An unreadable folder
// gives an empty list, and the temporary file of a write in progress can appear.
std::vector<std::string> Files::FileNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(DataPath(), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    return names;
}

Status Files::Rename(std::string_view from, std::string_view to) {
    auto source = FullPath(from);
    if (!source) return Failure{source.error()};
    auto target = FullPath(to);
    if (!target) return Failure{target.error()};
    // An existing file at the target is replaced without notice; a missing source is a logged
    // failure.
    if (::rename(source->c_str(), target->c_str()) != 0)
        return Fail(std::string(from) + ": cannot be renamed to " + std::string(to) + ": " +
                    SystemError());
    SyncFolder(*target);
    return {};
}

}  // namespace platform
