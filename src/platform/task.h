// Step sequences as C++20 coroutines.
//
// A Task is move-only and has one owner. Started on a behaviour, it runs at once up to its
// first wait, then the engine resumes it at the frame phase its wait names. Awaiting another
// Task runs that one in place; the caller resumes when it ends. A nested sequence that fails
// (throws) fails its caller at the co_await, so the caller's own failure path runs (a
// try/catch around the co_await sees it); the runner logs a failure once, at the top of
// the chain. Destroying the owner (or
// stopping the sequence) destroys the whole chain of frames, so nothing resumes afterwards.
//
//   co_await WaitForSeconds{0.25f};          game time
//   co_await WaitForSecondsRealtime{1};      real time
//   co_await NextFrame{};                    the next frame's update phase
//   co_await EndOfFrame{};                   after this frame's rendering
//   WaitUntil isReady{[&] { return ready; }};
//   co_await isReady;                        a named awaitable: GCC 12 destroys a temporary
//                                            with captures in a co_await operand twice
//   WaitUntilInput pressed{[&] { return clicked; }};
//   co_await pressed;                        a condition only input can change
//   co_await OtherOperation();               a nested sequence
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

enum class WaitKind { None, NextFrame, GameTime, RealTime, EndOfFrame, Until, UntilInput };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;
    std::function<bool()> predicate;
};

class TaskRunner;

class [[nodiscard]] Task {
  public:
    struct promise_type {
        std::exception_ptr error;
        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Awaiting a Task from inside another runs it on the same runner; its failure is
    // rethrown in the caller.
    struct Awaiter {
        Task& task;
        bool await_ready() const noexcept { return task.Done(); }
        void await_suspend(std::coroutine_handle<>) const;
        void await_resume() const;
    };
    Awaiter operator co_await() & { return Awaiter{*this}; }
    Awaiter operator co_await() && { return Awaiter{*this}; }

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Drives one started sequence and the nested sequences it awaits.
class TaskRunner {
  public:
    explicit TaskRunner(Task task);
    ~TaskRunner();
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    // Resumes until the sequence waits or ends. Returns false once it has ended.
    bool Resume();
    bool Done() const { return done_; }
    const WaitState& wait() const { return wait_; }
    // Whether the current wait is satisfied in the given phase.
    bool ReadyIn(WaitKind phase) const;

    static TaskRunner* Current();
    void SetWait(WaitState state) { wait_ = std::move(state); }
    void Push(Task::Handle nested) { stack_.push_back(nested); }

  private:
    Task root_;
    std::vector<Task::Handle> stack_;
    WaitState wait_;
    bool done_ = false;
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};

// Like WaitUntil, for a condition that only input makes true (a button's press, a key, a
// script's click): it is checked on every frame that runs but asks for no frame itself, so a
// real-time loop may sleep until the input comes.
struct WaitUntilInput {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};

// scripts/check-co-await lets these stand as temporaries in a co_await operand: they hold a
// number and nothing GCC could destroy twice.
static_assert(std::is_trivially_destructible_v<WaitForSeconds> &&
              std::is_trivially_destructible_v<WaitForSecondsRealtime> &&
              std::is_trivially_destructible_v<NextFrame> &&
              std::is_trivially_destructible_v<EndOfFrame>);

}  // namespace platform
