/*
 * Stores reports as lines of text so that a crash or a failed write leaves the good lines
 * readable. Writing goes through AppendLines, which first clears a damaged tail with
 * SetAsideDamagedTail and then writes and syncs. Reading maps the file, splits it into views,
 * decodes them in ranges and returns the good items in file order. Remove and MergeInto load the
 * whole text and sort its lines into wanted, dropped and damaged. They save damaged lines to the
 * side file before the source is rewritten or deleted, so a stop between the steps leaves a repeat
 * rather than a gap.
 */
#include "reports/report_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "lib/utils/base64.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "reports/report_reader.h"

namespace report_file {
namespace {

using platform::Failure;
using platform::Status;

std::string SystemError() { return std::strerror(errno); }

Status Fail(std::string message) {
    platform::Log::Error(message);
    return Failure{std::move(message)};
}

// Reads exactly `size` bytes or fails. pread may return fewer bytes than asked, so the loop goes
// on from where it stopped, retries after a signal, and treats an early end of the file as a
// failure. The descriptor's own offset does not move.
bool ReadAt(int fd, char* buffer, size_t size, off_t at) {
    while (size > 0) {
        ssize_t got = ::pread(fd, buffer, size, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        buffer += got;
        size -= static_cast<size_t>(got);
        at += got;
    }
    return true;
}

// Where the last line of a file of `size` bytes starts, and its text with the line feed.
struct LastLine {
    off_t start = 0;
    std::string text;
};

// Searches backwards in chunks, so only the end of a long file is read. For "ab\ncd\n" the size is
// 6, the search covers bytes 0 to 4, the feed is at 2, and the result is start 3 with the text
// "cd\n". `size` must be at least 1, or the search range would be negative.
std::optional<LastLine> ReadLastLine(int fd, off_t size) {
    LastLine last;
    constexpr off_t kChunk = 64 * 1024;
    off_t searchEnd = size - 1;  // the final byte is the line's own end (or a torn byte)
    std::string tail;
    for (;;) {
        off_t from = std::max<off_t>(0, searchEnd - kChunk);
        std::string chunk(static_cast<size_t>(searchEnd - from), '\0');
        if (!chunk.empty() && !ReadAt(fd, chunk.data(), chunk.size(), from)) return std::nullopt;
        size_t feed = chunk.rfind('\n');
        if (feed != std::string::npos) {
            last.start = from + static_cast<off_t>(feed) + 1;
            break;
        }
        if (from == 0) {
            last.start = 0;
            break;
        }
        // The next chunk ends where this one began; a line feed is one byte, so it cannot be split
        // between two chunks.
        searchEnd = from;
    }
    last.text.resize(static_cast<size_t>(size - last.start));
    if (!ReadAt(fd, last.text.data(), last.text.size(), last.start)) return std::nullopt;
    return last;
}

std::string_view WithoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

Status KeepAside(const std::string& name, std::string_view damaged) {
    std::string text(damaged);
    // The added line feed keeps two damaged pieces from running together in the side file.
    if (text.empty() || text.back() != '\n') text += '\n';
    return platform::Files::AppendAllText(name + std::string(kDamagedSuffix), text);
}

// A last line without its line feed, or one that does not decode, is moved to the side file
// and cut off, so the next line starts on a line of its own.
Status SetAsideDamagedTail(int fd, const std::string& name) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Fail(name + ": cannot be inspected: " + SystemError());
    // Returning here also keeps the size passed to ReadLastLine above zero, and so last->text
    // non-empty for back() below.
    if (info.st_size == 0) return {};
    auto last = ReadLastLine(fd, info.st_size);
    if (!last) return Fail(name + ": its last line cannot be read: " + SystemError());
    std::string error;
    if (last->text.back() == '\n') {
        std::string_view line =
            WithoutLineEnd(std::string_view(last->text).substr(0, last->text.size() - 1));
        if (DecodeReport(line, error)) return {};
    } else {
        error = "no line feed at its end";
    }
    platform::Log::Error(name + ": damaged last line (" + error + ") set aside in " + name +
                         std::string(kDamagedSuffix));
    // Copy first, cut second: if the copy fails, the file keeps its damaged line and the append is
    // given up.
    if (Status kept = KeepAside(name, last->text); !kept) return kept;
    if (::ftruncate(fd, last->start) != 0 || ::fsync(fd) != 0)
        return Fail(name + ": the damaged last line cannot be cut off: " + SystemError());
    return {};
}

}  // namespace

// The prefixes keep the two kinds of key apart, so a CreatedAt text cannot equal a content key. A
// CreatedAt that is present is used even when it is empty.
std::string ResendKey(const Report& report) {
    if (report.CreatedAt) return "created " + *report.CreatedAt;
    platform::Json kept = platform::ToJson(report);
    for (const char* member : {"ID", "version", "LastUpdatedAt"}) kept.erase(member);
    return "content " + platform::DumpJson(kept);
}

std::string Encode(const Report& report) {
    return VelkStandardExt::UTILES::Encode(platform::WriteJson(report));
}

namespace {

// The JSON text of a line, in a buffer that each thread reuses line after line.
const std::string* LineJson(std::string_view line, std::string& error) {
    // The returned pointer is good only until the next LineJson call on the same thread, so
    // callers must parse or copy the text before decoding another line. One buffer per thread lets
    // DecodeAll's threads work at once without a lock.
    thread_local std::string json;
    if (line.empty() || !VelkStandardExt::UTILES::DecodeTo(line, json)) {
        error = "not Base64";
        return nullptr;
    }
    return &json;
}

}  // namespace

std::optional<Entry> Decode(std::string_view line, std::string& error) {
    const std::string* json = LineJson(line, error);
    if (!json) return std::nullopt;
    Entry entry;
    if (!ReadReport(*json, entry.report, error)) return std::nullopt;
    entry.line = std::string(line);
    entry.json = *json;
    return entry;
}

std::optional<Report> DecodeReport(std::string_view line, std::string& error) {
    const std::string* json = LineJson(line, error);
    if (!json) return std::nullopt;
    Report report;
    if (!ReadReport(*json, report, error)) return std::nullopt;
    return report;
}

Status Append(const std::string& name, const std::string& line) {
    return AppendLines(name, {line});
}

// The lines must not hold line feeds of their own, since one is added to each here and readers
// split on it.
Status AppendLines(const std::string& name, const std::vector<std::string>& lines) {
    if (lines.empty()) return {};
    auto path = platform::Files::FullPath(name);
    if (!path) return Failure{path.error()};
    bool created = false;
    // Opened without O_CREAT first, so that `created` tells whether the folder needs a sync too.
    // Read access is needed to check the last line. If the file appears between the two calls,
    // O_EXCL makes the second one fail instead of taking it for a new file.
    int fd = ::open(path->c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        created = fd >= 0;
    }
    if (fd < 0) return Fail(name + ": cannot be opened for appending: " + SystemError());
    Status status = SetAsideDamagedTail(fd, name);
    if (status) {
        // Taken after the tail check, which may have shortened the file. The seek also places the
        // write at the end, as the file is not opened with O_APPEND.
        off_t end = ::lseek(fd, 0, SEEK_END);
        std::string text;
        for (const auto& line : lines) text += line + '\n';
        if (end < 0 || !platform::WriteAll(fd, text) || ::fsync(fd) != 0) {
            // Saved before ftruncate and fsync can overwrite errno.
            std::string reason = SystemError();
            // A part-written line would only be set aside later; take it back now.
            if (end >= 0 && ::ftruncate(fd, end) == 0) ::fsync(fd);
            status = Fail(name + ": append failed: " + reason);
        }
    }
    ::close(fd);
    // A new file's name is kept in its folder, so syncing the file alone might not preserve the
    // name after a crash.
    if (created) platform::SyncFolder(*path);
    return status;
}

namespace {

template <class Item>
struct Decoded {
    std::optional<Item> item;
    std::string error;
};

// The lines of a file's text; `complete` of them end with a line feed.
std::vector<std::string_view> SplitLines(std::string_view text, size_t& complete) {
    std::vector<std::string_view> lines;
    complete = 0;
    // The views point into `text`, which must outlive them. "a\nb\nc" gives three lines with
    // `complete` 2; "a\nb\n" gives two lines with `complete` 2 and no empty line after the last
    // feed.
    for (std::string_view rest = text; !rest.empty();) {
        size_t end = rest.find('\n');
        lines.push_back(WithoutLineEnd(rest.substr(0, end)));
        if (end == std::string_view::npos) break;
        complete = lines.size();
        rest.remove_prefix(end + 1);
    }
    return lines;
}

// Lines are independent, so a long file is decoded by several threads, each its own range;
// the results are put together and logged in file order afterwards.
template <class Item, class DecodeLine>
std::vector<Item> DecodeAll(const std::string& name, const std::vector<std::string_view>& lines,
                            size_t complete, DecodeLine decode) {
    // Sized up front, so each thread writes only to its own slots and the vector does not grow
    // under them.
    std::vector<Decoded<Item>> out(lines.size());
    auto work = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            if (i >= complete)
                out[i].error = "no line feed at its end";
            else
                out[i].item = decode(lines[i], out[i].error);
        }
    };
    constexpr size_t kLinesPerThread = 256;
    // Roughly one thread for every 256 lines, at most one per hardware thread: 600 lines on a
    // machine with four give 600 / 256 + 1 = 3 threads and a step of 200. hardware_concurrency may
    // return 0, hence the lower bound of 1. An empty list gives one thread and skips the step,
    // which would be 0.
    size_t threads = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()),
                                      lines.size() / kLinesPerThread + 1);
    if (threads <= 1) {
        work(0, lines.size());
    } else {
        std::vector<std::thread> pool;
        size_t step = (lines.size() + threads - 1) / threads;
        for (size_t from = 0; from < lines.size(); from += step)
            pool.emplace_back(work, from, std::min(lines.size(), from + step));
        for (auto& t : pool) t.join();
    }
    std::vector<Item> items;
    items.reserve(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i].item)
            items.push_back(std::move(*out[i].item));
        else
            platform::Log::Error(name + ": line " + std::to_string(i + 1) +
                                 " skipped: " + out[i].error);
    }
    return items;
}

// A whole file mapped into memory for reading: report files run to tens of megabytes, and
// reading them into a growing string copied them several times over.
class MappedFile {
  public:
    explicit MappedFile(const std::string& path) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat info {};
        // mmap rejects a length of 0, so an empty file stays unmapped and counts as readable
        // through the size check below.
        if (::fstat(fd, &info) == 0 && info.st_size > 0) {
            void* at =
                ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                data_ = static_cast<const char*>(at);
                size_ = static_cast<size_t>(info.st_size);
                ::madvise(at, size_, MADV_SEQUENTIAL | MADV_WILLNEED);
            }
        }
        // The mapping stays valid after the descriptor is closed.
        ok_ = data_ || (::fstat(fd, &info) == 0 && info.st_size == 0);
        ::close(fd);
    }
    ~MappedFile() {
        if (data_) ::munmap(const_cast<char*>(data_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool ok() const { return ok_; }
    std::string_view text() const { return {data_ ? data_ : "", size_}; }

  private:
    const char* data_ = nullptr;
    size_t size_ = 0;
    bool ok_ = false;
};

template <class Item, class DecodeLine>
std::vector<Item> ReadWith(const std::string& name, DecodeLine decode) {
    if (!platform::Files::Exists(name)) return {};
    auto path = platform::Files::FullPath(name);
    if (!path) return {};
    // Must stay in scope until DecodeAll returns, because `lines` holds views into the mapping.
    MappedFile file(*path);
    if (!file.ok()) {
        platform::Log::Error(name + ": cannot be read: " + SystemError());
        return {};
    }
    size_t complete = 0;
    auto lines = SplitLines(file.text(), complete);
    return DecodeAll<Item>(name, lines, complete, decode);
}

}  // namespace

std::vector<Entry> Read(const std::string& name) {
    return ReadWith<Entry>(
        name, [](std::string_view line, std::string& error) { return Decode(line, error); });
}

std::vector<Report> ReadReports(const std::string& name) {
    return ReadWith<Report>(
        name, [](std::string_view line, std::string& error) { return DecodeReport(line, error); });
}

Status Remove(const std::string& name, const std::vector<std::string>& lines) {
    if (!platform::Files::Exists(name)) return {};
    auto text = platform::Files::ReadAllText(name);
    if (!text) return Failure{text.error()};
    // Counts, not a set: if a line is stored twice and asked for once, the first copy goes and the
    // second stays. The keys are views into `lines`, which outlives the map.
    std::unordered_map<std::string_view, int> toRemove;
    for (const auto& line : lines) ++toRemove[line];
    std::string kept, damaged;
    std::string_view rest = *text;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view raw =
            rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        std::string_view line = WithoutLineEnd(rest.substr(0, end));
        rest.remove_prefix(raw.size());
        // Tested before decoding, so a requested line is dropped even when it is damaged or lacks
        // its line feed.
        if (auto it = toRemove.find(line); it != toRemove.end() && it->second > 0) {
            --it->second;
            continue;
        }
        std::string error;
        if (end == std::string_view::npos || !DecodeReport(line, error))
            damaged.append(raw);
        else
            kept.append(raw);
    }
    if (!damaged.empty()) {
        platform::Log::Error(name + ": damaged lines set aside in " + name +
                             std::string(kDamagedSuffix));
        if (Status aside = KeepAside(name, damaged); !aside) return aside;
    }
    if (kept.empty()) return platform::Files::Delete(name);
    return platform::Files::WriteAllText(name, kept);
}

Status MergeInto(const std::string& target, const std::string& from) {
    if (!platform::Files::Exists(from)) return {};
    auto text = platform::Files::ReadAllText(from);
    if (!text) return Failure{text.error()};
    std::unordered_set<std::string> have;
    std::unordered_set<std::int32_t> ids;
    for (auto& entry : Read(target)) {
        // An ID of 0 is not used for matching, or different reports with 0 would count as one.
        if (entry.report.ID != 0) ids.insert(entry.report.ID);
        have.insert(std::move(entry.line));
    }
    // An earlier merge that was cut short may have copied some lines already.
    std::vector<std::string> added;
    std::string damaged;
    size_t complete = 0;
    auto lines = SplitLines(*text, complete);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string error;
        auto report = i < complete ? DecodeReport(lines[i], error) : std::nullopt;
        if (!report) {
            damaged.append(lines[i]).append("\n");
            continue;
        }
        if (have.count(std::string(lines[i])) || (report->ID != 0 && ids.count(report->ID)))
            continue;
        // Recorded at once, so a repeat within `from` itself is also copied only once.
        have.insert(std::string(lines[i]));
        if (report->ID != 0) ids.insert(report->ID);
        added.emplace_back(lines[i]);
    }
    if (Status appended = AppendLines(target, added); !appended) return appended;
    std::string aside = from + std::string(kDamagedSuffix);
    if (platform::Files::Exists(aside)) {
        auto more = platform::Files::ReadAllText(aside);
        if (!more) return Failure{more.error()};
        damaged += *more;
    }
    if (!damaged.empty()) {
        std::string targetAside = target + std::string(kDamagedSuffix);
        // The leading line feed makes the search for "\n" + line match whole lines only: "abc\n"
        // is not found in a side file that holds just "xabc\n".
        std::string held = "\n" + platform::Files::ReadAllText(targetAside).value_or("");
        std::string fresh;
        std::string_view rest = damaged;
        while (!rest.empty()) {
            size_t end = rest.find('\n');
            std::string_view line =
                rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
            rest.remove_prefix(line.size());
            std::string withEnd(line);
            if (withEnd.back() != '\n') withEnd += '\n';
            if (held.find("\n" + withEnd) == std::string::npos) {
                fresh += withEnd;
                held += withEnd;
            }
        }
        if (!fresh.empty())
            if (Status kept = platform::Files::AppendAllText(targetAside, fresh); !kept)
                return kept;
        if (Status gone = platform::Files::Delete(aside); !gone) return gone;
    }
    if (Status gone = platform::Files::Delete(from); !gone) return gone;
    if (auto full = platform::Files::FullPath(target)) platform::SyncFolder(*full);
    return {};
}

}  // namespace report_file
