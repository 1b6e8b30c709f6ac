// Frame clocks. Game time follows the time scale (0 freezes it); real time does not.
// The engine advances them once per frame; tests drive them through Engine::Step.
#pragma once

namespace platform {

class Time {
  public:
    static double time() { return time_; }
    static float deltaTime() { return static_cast<float>(delta_); }
    static double unscaledTime() { return unscaledTime_; }
    static float unscaledDeltaTime() { return static_cast<float>(unscaledDelta_); }
    static double realtimeSinceStartup() { return unscaledTime_; }
    static float timeScale() { return scale_; }
    static void SetTimeScale(float scale) { scale_ = scale < 0 ? 0 : scale; }
    static long frameCount() { return frames_; }

    // Advances both clocks by one frame of `unscaledDelta` seconds.
    static void Advance(double unscaledDelta) {
        unscaledDelta_ = unscaledDelta;
        unscaledTime_ += unscaledDelta;
        delta_ = unscaledDelta * scale_;
        time_ += delta_;
        ++frames_;
    }

    static void Reset() {
        time_ = unscaledTime_ = delta_ = unscaledDelta_ = 0;
        scale_ = 1;
        frames_ = 0;
    }

  private:
    static inline double time_ = 0, unscaledTime_ = 0, delta_ = 0, unscaledDelta_ = 0;
    static inline float scale_ = 1;
    static inline long frames_ = 0;
};

}  // namespace platform
