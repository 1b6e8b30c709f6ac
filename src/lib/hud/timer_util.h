// TimerUtil: runs callbacks later on the interface thread, after a number of frames, after a
// delay of game time, at an interval or every frame, and hands work from other threads over to
// the interface thread. Every scheduled callback gets an id that cancels it; ids count up
// from 1 and are never reused. The work runs on one scheduler object, made on first use and
// kept across scene loads.
//
//   int id = TimerUtil::DelayCall(0.5f, [] { ShowHint(); });
//   TimerUtil::Cancel(id);
//   TimerUtil::QueueOnMainThread([] { ... });   // from any thread, once the scheduler exists
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "platform/behaviour.h"
#include "platform/task.h"

namespace VelkStandardExt::Utiles {

class TimerUtil : public platform::Behaviour {
    MIRELUNE_COMPONENT(TimerUtil)
  public:
    using Action = std::function<void()>;

    // The scheduler, made with its object "TimerUtil" when there is none.
    static TimerUtil* Instance();

    // `frames` ≤ 0 calls the action at once, before returning; so does `delay` ≤ 0.
    static int DelayFramesCall(int frames, Action action);
    static int DelayCall(float delay, Action action);
    // Every `interval` seconds of game time, the first one interval from now, until cancelled.
    static int IntervalCall(float interval, Action action);
    // Once now, then once every frame, until cancelled.
    static int IntervalUpdate(Action action);
    // Unknown and finished ids are ignored.
    static void Cancel(int timerID);
    // Stops every sequence of the scheduler, those of CallRoutine included.
    static void CancelAll();
    static void QueueOnMainThread(Action action);
    // Runs the sequence on the scheduler object; it has no id.
    static platform::CoroutineHandle CallRoutine(platform::Task routine);

    static int lastID;

  protected:
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    static int Schedule(platform::Task sequence, int id);
    static void Finished(int id);
    static void RunLogged(const Action& action);
    void ClearWork();

    static TimerUtil* instance_;
    static std::map<int, platform::CoroutineHandle> timers;

    std::deque<Action> runQueue;
    // Recursive: an action drained from the queue may queue another on the same thread.
    std::recursive_mutex _Lock;
};

}  // namespace VelkStandardExt::Utiles
