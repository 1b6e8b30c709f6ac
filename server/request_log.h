// The per-request log. Each serving thread collects its lines in a buffer of its own, and a
// writer thread moves them to standard error a few times a second, so a request costs no
// system call and no lock that other threads wait on. Lines of one thread keep their order;
// lines of different threads within one flush may interleave out of order. Written to a file
// instead, the log is appended to it and opened again on request, for log rotation.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kelvora {

class RequestLog {
  public:
    // One line per request as text ("ADDRESS METHOD PATH STATUS"), or as a JSON object with
    // the same fields ({"address":…,"method":…,"path":…,"status":200}).
    enum class Format { Text, Json };

    // Standard error when path is empty.
    explicit RequestLog(std::string path = {}, Format format = Format::Text);
    ~RequestLog();  // writes what is left
    // Whether the file could be opened (always true for standard error).
    bool Open(std::string& error);
    // Writes what is waiting to the file in use, then opens the path again: after a rotation
    // that moved the file away, a new file starts there.
    bool Reopen(std::string& error);
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    // Adds one line, escaped, so that nothing in it can start another line or reach the
    // terminal as a control sequence.
    void Add(const std::string& line);
    // The line of one answered request, in the log's format.
    void AddRequest(std::string_view address, std::string_view method, std::string_view path,
                    int status);

  private:
    struct Buffer {
        std::mutex mutex;  // taken by its thread and, at each flush, by the writer
        std::string text;
    };
    Buffer& ThreadBuffer();
    void Append(const std::string& escapedLine);
    void Flush();

    const std::uint64_t id_;
    const std::string path_;
    const Format format_;
    std::mutex fileMutex_;  // the writer's flush, or a reopen
    std::FILE* file_ = nullptr;
    std::mutex buffersMutex_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread writer_;
};

// Control characters as \n, \r, \t or \xNN, a backslash doubled, and bytes outside ASCII
// percent-encoded.
std::string EscapeLogText(std::string_view text);
// The same text as the inside of a JSON string: control characters as \n, \r, \t or \u00XX,
// a quote and a backslash escaped, and bytes outside ASCII percent-encoded as above (so a
// line stays valid JSON whatever bytes a request sent).
std::string EscapeJsonLogText(std::string_view text);

}  // namespace kelvora
