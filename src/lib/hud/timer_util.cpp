/*
 * Runs each delayed or repeating callback as a coroutine on one shared scheduler object and keeps
 * its handle in a static map under its id. The public calls take an id, build a sequence and pass
 * it to Schedule; one-shot sequences leave the map through Finished, while repeating ones stay
 * until cancelled or cleared. Work from other threads goes into a locked queue that Update
 * empties.
 */
#include "lib/hud/timer_util.h"

#include <exception>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"

namespace VelkStandardExt::Utiles {

MIRELUNE_REGISTER(TimerUtil, "TimerUtil", platform::Behaviour, )

int TimerUtil::lastID = 0;
TimerUtil* TimerUtil::instance_ = nullptr;
std::map<int, platform::CoroutineHandle> TimerUtil::timers;

namespace {

// Counts down after each wait, so with 3 frames the action runs after the third wait. Because the
// sequence waits before it finishes, Schedule has stored the handle by the time the id is erased.
platform::Task FrameDelay(int frames, TimerUtil::Action action, int id,
                          std::function<void(int)> finished) {
    while (true) {
        co_await platform::NextFrame{};
        if (--frames <= 0) break;
    }
    action();
    finished(id);
}

platform::Task TimeDelay(float delay, TimerUtil::Action action, int id,
                         std::function<void(int)> finished,
                         std::function<void(const TimerUtil::Action&)> runLogged) {
    co_await platform::WaitForSeconds{delay};
    // Runs through the logging wrapper, so a throwing action still reaches the next line and its
    // id leaves the map.
    runLogged(action);
    finished(id);
}

platform::Task Interval(float interval, TimerUtil::Action action) {
    while (true) {
        co_await platform::WaitForSeconds{interval};
        action();  // a throw ends the repetition
    }
}

platform::Task EveryFrame(TimerUtil::Action action) {
    while (true) {
        co_await platform::NextFrame{};
        action();
    }
}

}  // namespace

TimerUtil* TimerUtil::Instance() {
    if (instance_) return instance_;
    auto* object = platform::SceneObject::Create("TimerUtil");
    if (platform::Engine* engine = platform::Engine::Current()) engine->MoveToPersistent(object);
    instance_ = object->AddComponent<TimerUtil>();
    return instance_;
}

int TimerUtil::Schedule(platform::Task sequence, int id) {
    timers[id] = Instance()->StartCoroutine(std::move(sequence));
    return id;
}

void TimerUtil::Finished(int id) { timers.erase(id); }

void TimerUtil::RunLogged(const Action& action) {
    try {
        if (action) action();
    } catch (const std::exception& e) {
        platform::Log::Exception(std::string("TimerUtil: ") + e.what());
    } catch (...) {
        platform::Log::Exception("TimerUtil: an action threw");
    }
}

int TimerUtil::DelayFramesCall(int frames, Action action) {
    int id = ++lastID;
    // An action run at once still uses up an id, but that id never enters the map, so a later
    // Cancel finds nothing.
    if (frames <= 0) {
        action();
        return id;
    }
    return Schedule(FrameDelay(frames, std::move(action), id, &Finished), id);
}

int TimerUtil::DelayCall(float delay, Action action) {
    int id = ++lastID;
    if (delay <= 0) {
        action();
        return id;
    }
    return Schedule(TimeDelay(delay, std::move(action), id, &Finished, &RunLogged), id);
}

int TimerUtil::IntervalCall(float interval, Action action) {
    int id = ++lastID;
    return Schedule(Interval(interval, std::move(action)), id);
}

int TimerUtil::IntervalUpdate(Action action) {
    int id = ++lastID;
    action();
    return Schedule(EveryFrame(std::move(action)), id);
}

void TimerUtil::Cancel(int timerID) {
    auto it = timers.find(timerID);
    if (it == timers.end()) return;
    // Copied out first, because erasing the entry invalidates the iterator.
    platform::CoroutineHandle handle = it->second;
    timers.erase(it);
    if (instance_) instance_->StopCoroutine(handle);
}

void TimerUtil::CancelAll() {
    timers.clear();
    if (instance_) instance_->StopAllCoroutines();
}

void TimerUtil::QueueOnMainThread(Action action) {
    // This does not create the scheduler: an action queued before it exists is dropped.
    if (!action || !instance_) return;
    std::lock_guard lock(instance_->_Lock);
    instance_->runQueue.push_back(std::move(action));
}

platform::CoroutineHandle TimerUtil::CallRoutine(platform::Task routine) {
    return Instance()->StartCoroutine(std::move(routine));
}

void TimerUtil::Update() {
    std::lock_guard lock(_Lock);
    while (!runQueue.empty()) {
        // Each action leaves the queue before it runs and the loop tests the queue again
        // afterwards, so work queued by an action runs in this same pass.
        Action action = std::move(runQueue.front());
        runQueue.pop_front();
        RunLogged(action);
    }
}

void TimerUtil::ClearWork() {
    timers.clear();
    std::lock_guard lock(_Lock);
    runQueue.clear();
}

void TimerUtil::OnDisable() { ClearWork(); }

void TimerUtil::OnDestroy() {
    ClearWork();
    // The pointer is cleared only by the instance it refers to. The next Instance() call then
    // makes a new scheduler, while lastID keeps counting.
    if (instance_ == this) instance_ = nullptr;
}

}  // namespace VelkStandardExt::Utiles
