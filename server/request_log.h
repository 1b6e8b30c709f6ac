// The per-request log. Lines are collected in memory and written to standard error a few
// times a second, so logging costs no system call per request.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kelvora {

class RequestLog {
  public:
    RequestLog();
    ~RequestLog();  // writes what is left
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    void Add(const std::string& line);

  private:
    void Flush(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace kelvora
