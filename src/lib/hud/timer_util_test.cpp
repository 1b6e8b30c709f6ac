/*
 * Checks the scheduler by stepping a real engine in fixed frames of 1/60 second and recording
 * which callbacks ran and when. The tests cover one-shot delays, paused game time, repetition,
 * cancelling everything, and work handed over from another thread.
 */
#include "lib/hud/timer_util.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

using namespace platform;
using VelkStandardExt::Utiles::TimerUtil;

namespace {

struct TimerUtilTest : ::testing::Test {
    Engine engine;
    LogCapture log;
    std::vector<std::string> calls;
    TimerUtil::Action Record(std::string name) {
        // Tags each call with the frame it ran on, so a single comparison checks both order and
        // timing.
        return [this, name] { calls.push_back(name + "@" + std::to_string(Time::frameCount())); };
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
    }
};

TEST_F(TimerUtilTest, DelaysByFramesAndByGameTime) {
    // lastID is static and carries over from earlier tests, so ids are checked relative to its
    // current value.
    int first = TimerUtil::lastID + 1;
    EXPECT_EQ(TimerUtil::DelayFramesCall(0, Record("now")), first);
    EXPECT_EQ(calls, std::vector<std::string>{"now@0"});  // before returning
    TimerUtil::DelayFramesCall(1, Record("f1"));
    TimerUtil::DelayFramesCall(3, Record("f3"));
    TimerUtil::DelayCall(0.09f, Record("t0.09"));  // reached on the sixth frame of 1/60 s
    int cancelled = TimerUtil::DelayCall(0.05f, Record("cancelled"));
    TimerUtil::Cancel(cancelled);
    TimerUtil::Cancel(first);  // ran at once: nothing to cancel
    TimerUtil::Cancel(9999);
    Frames(8);
    EXPECT_EQ(calls, (std::vector<std::string>{"now@0", "f1@1", "f3@3", "t0.09@6"}));
    // Five ids were taken, counting the immediate call and the cancelled one, so the last is first
    // + 4.
    EXPECT_EQ(TimerUtil::lastID, first + 4);
}

TEST_F(TimerUtilTest, PausedGameTimeHoldsTimeDelaysOnly) {
    Time::SetTimeScale(0);
    TimerUtil::DelayCall(0.02f, Record("time"));
    TimerUtil::DelayFramesCall(2, Record("frames"));
    Frames(10);
    EXPECT_EQ(calls, std::vector<std::string>{"frames@2"});
    Time::SetTimeScale(1);
    // A delay of 0.02 s needs two frames of 1/60 s once time runs again; three leave a margin, and
    // only the name is compared, not the frame.
    Frames(3);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].rfind("time@", 0), 0u);
}

TEST_F(TimerUtilTest, IntervalsRepeatUntilCancelled) {
    int ticks = 0, frames = 0;
    int interval = TimerUtil::IntervalCall(0.045f, [&] { ++ticks; });  // every third frame
    int every = TimerUtil::IntervalUpdate([&] { ++frames; });
    EXPECT_EQ(frames, 1);  // during the call
    Frames(9);
    // Three frames last 0.05 s, just past the 0.045 s interval, so nine frames give three ticks.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(frames, 10);
    TimerUtil::Cancel(interval);
    TimerUtil::Cancel(every);
    Frames(9);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(frames, 10);
}

TEST_F(TimerUtilTest, CancelAllStopsRoutinesToo) {
    int routine = 0;
    // The counter is a parameter, not a capture: the lambda object is a temporary that dies after
    // this statement, while a coroutine keeps its parameters in its own frame.
    TimerUtil::CallRoutine([](int& n) -> Task {
        while (true) {
            ++n;
            co_await NextFrame{};
        }
    }(routine));
    TimerUtil::DelayFramesCall(2, Record("never"));
    Frames(1);
    TimerUtil::CancelAll();
    int seen = routine;
    Frames(3);
    EXPECT_EQ(routine, seen);
    EXPECT_TRUE(calls.empty());
}

TEST_F(TimerUtilTest, HandOverRunsEveryActionOnTheInterfaceThread) {
    // The scheduler must exist first, or the worker's actions would be dropped.
    TimerUtil::Instance();
    std::vector<std::thread::id> ran;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            TimerUtil::QueueOnMainThread([&] { ran.push_back(std::this_thread::get_id()); });
    });
    worker.join();
    TimerUtil::QueueOnMainThread([] { throw std::runtime_error("broken"); });
    TimerUtil::QueueOnMainThread([&] {
        // Queued from inside the drain: runs in the same drain.
        TimerUtil::QueueOnMainThread([&] { ran.push_back(std::this_thread::get_id()); });
    });
    TimerUtil::QueueOnMainThread({});
    Frames(1);
    // Three actions from the worker and one nested action ran; the throwing one did not stop those
    // behind it, and the empty one was ignored.
    ASSERT_EQ(ran.size(), 4u);
    for (auto id : ran) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_TRUE(log.Contains("broken"));
}

}  // namespace
