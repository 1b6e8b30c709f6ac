/*
 * Turns each line into printable ASCII, gathers the lines in per-thread buffers and writes them
 * out in batches. A line goes from Add or AddRequest through Append into the calling thread's
 * buffer; Flush, run by the writer thread, Reopen and the destructor, empties the buffers into one
 * string and writes that. A log with a path drops what it flushes until Open or Reopen has
 * succeeded, so it has to be opened before lines are added.
 */
#include "request_log.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace kelvora {
namespace {

// A threshold for waking the writer early, not a cap: a buffer keeps growing until the next flush.
constexpr std::size_t kFlushBytes = 64 * 1024;
constexpr auto kFlushInterval = std::chrono::milliseconds(200);

// Counts up from 1, so the 0 in a new thread's slot matches no log.
std::atomic<std::uint64_t> g_lastLogId{0};

// The buffer this thread uses for the log it last wrote to; the id tells a newer log at the
// same address from the one the pointer belongs to.
struct ThreadSlot {
    std::uint64_t logId = 0;
    void* buffer = nullptr;
};
thread_local ThreadSlot t_slot;

}  // namespace

namespace {

// The two forms differ only in a quote (escaped for JSON) and in how another control
// character is written: \xHH in a text line, \u00HH in JSON.
std::string Escape(std::string_view text, bool json) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned, because where char is signed 0xD8 would be negative and pass for a control
        // character.
        auto byte = static_cast<unsigned char>(c);
        if (byte == '\\' || (json && byte == '"')) {
            out += '\\';
            out += c;
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += json ? "\\u00" : "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else if (byte >= 0x80) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string EscapeLogText(std::string_view text) { return Escape(text, false); }

std::string EscapeJsonLogText(std::string_view text) { return Escape(text, true); }

RequestLog::RequestLog(std::string path, Format format)
    : id_(++g_lastLogId), path_(std::move(path)), format_(format) {
    writer_ = std::thread([this] {
        std::unique_lock lock(wakeMutex_);
        while (!stopping_) {
            // Whatever ends the wait leads to a flush, so a notify missed while the writer is busy
            // delays lines by one more interval at most.
            wake_.wait_for(lock, kFlushInterval);
            lock.unlock();
            Flush();
            lock.lock();
        }
    });
}

RequestLog::~RequestLog() {
    {
        std::lock_guard lock(wakeMutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // Joined before the last Flush, which picks up lines added after the writer's final round, and
    // before the file it writes to is closed.
    writer_.join();
    Flush();
    if (file_) std::fclose(file_);
}

bool RequestLog::Open(std::string& error) {
    std::lock_guard lock(fileMutex_);
    if (path_.empty() || file_) return true;
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) error = "cannot open the request log " + path_ + ": " + std::strerror(errno);
    return file_ != nullptr;
}

bool RequestLog::Reopen(std::string& error) {
    // Runs before the lock is taken, since Flush locks fileMutex_ itself and would deadlock.
    Flush();
    std::lock_guard lock(fileMutex_);
    if (path_.empty()) return true;
    std::FILE* fresh = std::fopen(path_.c_str(), "a");
    if (!fresh) {
        // The old file stays in use, so no line is lost.
        error = "cannot open the request log " + path_ + ": " + std::strerror(errno);
        return false;
    }
    if (file_) std::fclose(file_);
    file_ = fresh;
    return true;
}

RequestLog::Buffer& RequestLog::ThreadBuffer() {
    if (t_slot.logId == id_) return *static_cast<Buffer*>(t_slot.buffer);
    std::lock_guard lock(buffersMutex_);
    // Held by pointer, so the address kept in t_slot stays valid as the vector grows. Buffers live
    // as long as the log, so lines of a thread that has ended are still written.
    buffers_.push_back(std::make_unique<Buffer>());
    t_slot = {id_, buffers_.back().get()};
    return *buffers_.back();
}

void RequestLog::Add(const std::string& line) { Append(EscapeLogText(line)); }

void RequestLog::AddRequest(std::string_view address, std::string_view method,
                            std::string_view path, int status) {
    if (format_ == Format::Text) {
        std::string line;
        line.reserve(address.size() + method.size() + path.size() + 8);
        line.append(address).append(" ").append(method).append(" ").append(path);
        line += ' ';
        line += std::to_string(status);
        return Add(line);
    }
    std::string line = "{\"address\":\"";
    line += EscapeJsonLogText(address);
    line += "\",\"method\":\"";
    line += EscapeJsonLogText(method);
    line += "\",\"path\":\"";
    line += EscapeJsonLogText(path);
    line += "\",\"status\":";
    line += std::to_string(status);
    line += '}';
    // Goes past Add: the fields are escaped already, and escaping the whole line would also escape
    // the object's own quotes.
    Append(line);
}

void RequestLog::Append(const std::string& escapedLine) {
    Buffer& buffer = ThreadBuffer();
    bool full;
    {
        std::lock_guard lock(buffer.mutex);
        buffer.text += escapedLine;
        buffer.text += '\n';
        full = buffer.text.size() >= kFlushBytes;
    }
    if (full) wake_.notify_one();
}

void RequestLog::Flush() {
    std::string text;
    {
        std::lock_guard lock(buffersMutex_);
        for (auto& buffer : buffers_) {
            std::lock_guard own(buffer->mutex);
            text += buffer->text;
            buffer->text.clear();
        }
    }
    if (text.empty()) return;
    // Taken only after the buffer locks are released, so threads can go on adding lines during a
    // slow write.
    std::lock_guard lock(fileMutex_);
    std::FILE* out = path_.empty() ? stderr : file_;
    if (!out) return;  // never opened: the lines have nowhere to go
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
}

}  // namespace kelvora
