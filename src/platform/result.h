// Outcomes of operations at the boundaries (files, assets, scenes): a value, or the reason
// it could not be had. Failures are values, never exceptions.
//
//   Result<std::string> text = Files::ReadAllText("applicants.json");
//   if (!text) Log::Error(text.error());
//
//   Status Save() { if (...) return Failure{"disk full"}; return {}; }
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace platform {

// What a failing operation returns; converts into any Result or Status.
struct Failure {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : error_(std::move(failure.message)) {
        if (error_.empty()) error_ = "failed";
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Empty when ok.
    const std::string& error() const { return error_; }

    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T value_or(T fallback) const { return value_ ? *value_ : std::move(fallback); }

  private:
    std::optional<T> value_;
    std::string error_;
};

class [[nodiscard]] Status {
  public:
    Status() = default;
    Status(Failure failure) : error_(std::move(failure.message)) {
        if (error_.empty()) error_ = "failed";
    }

    bool ok() const { return error_.empty(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

  private:
    std::string error_;
};

}  // namespace platform
