/*
 * Runs step sequences as coroutines, with a stack in each TaskRunner whose top is the innermost
 * sequence. Resume makes its runner current and runs the top until it waits; the awaiters find
 * that runner through g_current and leave their wait in it. ReadyIn then tells whether the wait is
 * over in a given phase of the frame. Awaiting a Task pushes it on the stack instead.
 */
#include "platform/task.h"

#include <stdexcept>

#include "platform/log.h"
#include "platform/time.h"

namespace platform {
namespace {

thread_local TaskRunner* g_current = nullptr;

TaskRunner& RequireRunner() {
    if (!g_current) throw std::logic_error("a step sequence waited outside a running sequence");
    return *g_current;
}

void LogFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Exception(std::string("step sequence failed: ") + e.what());
    } catch (...) {
        Log::Exception("step sequence failed");
    }
}

}  // namespace

// Does not run the nested sequence itself: the loop in Resume sees the deeper stack and runs it in
// the same call.
void Task::Awaiter::await_suspend(std::coroutine_handle<>) const {
    auto& runner = RequireRunner();
    runner.SetWait({});
    runner.Push(task.handle());
}

void Task::Awaiter::await_resume() const {
    // The exchange empties the stored error, so a failure is handed to the awaiting sequence once.
    if (task.Valid() && task.handle().promise().error)
        std::rethrow_exception(std::exchange(task.handle().promise().error, nullptr));
}

TaskRunner::TaskRunner(Task task) : root_(std::move(task)) {
    if (root_.Valid()) {
        stack_.push_back(root_.handle());
    } else {
        done_ = true;
    }
}

TaskRunner::~TaskRunner() = default;

TaskRunner* TaskRunner::Current() { return g_current; }

bool TaskRunner::Resume() {
    if (done_) return false;
    // The outer runner is put back at the end, so a step may itself resume another runner.
    TaskRunner* outer = std::exchange(g_current, this);
    while (!stack_.empty()) {
        auto top = stack_.back();
        // Drops the wait just served; the step sets a new one if it waits again.
        wait_ = {};
        size_t depth = stack_.size();
        top.resume();
        if (top.done()) {
            stack_.pop_back();
            // A nested failure travels to the awaiting sequence; only the top one logs it.
            if (stack_.empty() && top.promise().error) LogFailure(top.promise().error);
            continue;  // the awaiting sequence goes on at once
        }
        if (stack_.size() > depth) continue;  // it started a nested sequence: run that now
        break;
    }
    g_current = outer;
    done_ = stack_.empty();
    return !done_;
}

bool TaskRunner::ReadyIn(WaitKind phase) const {
    if (done_) return false;
    switch (wait_.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return phase == WaitKind::NextFrame;
        case WaitKind::GameTime:
            // The tolerance absorbs rounding in summed frame times: a wait until 2.5 also ends at
            // 2.4999999999.
            return phase == WaitKind::NextFrame && Time::time() >= wait_.until - 1e-9;
        case WaitKind::RealTime:
            return phase == WaitKind::NextFrame && Time::unscaledTime() >= wait_.until - 1e-9;
        case WaitKind::Until:
        case WaitKind::UntilInput:
            // The phase is tested first, so the predicate is not called at the end of a frame.
            return phase == WaitKind::NextFrame && wait_.predicate();
        case WaitKind::EndOfFrame:
            return phase == WaitKind::EndOfFrame;
    }
    return false;
}

void WaitForSeconds::await_suspend(std::coroutine_handle<>) const {
    // Stores an absolute deadline: 0.5 seconds begun at 2.0 ends at 2.5.
    RequireRunner().SetWait({WaitKind::GameTime, Time::time() + seconds, {}});
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<>) const {
    RequireRunner().SetWait({WaitKind::RealTime, Time::unscaledTime() + seconds, {}});
}

void NextFrame::await_suspend(std::coroutine_handle<>) const {
    RequireRunner().SetWait({WaitKind::NextFrame, 0, {}});
}

void EndOfFrame::await_suspend(std::coroutine_handle<>) const {
    RequireRunner().SetWait({WaitKind::EndOfFrame, 0, {}});
}

void WaitUntil::await_suspend(std::coroutine_handle<>) const {
    RequireRunner().SetWait({WaitKind::Until, 0, predicate});
}

void WaitUntilInput::await_suspend(std::coroutine_handle<>) const {
    RequireRunner().SetWait({WaitKind::UntilInput, 0, predicate});
}

}  // namespace platform
