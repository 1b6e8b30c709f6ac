// The frame loop. One frame, in order:
//   input hooks → Start/Update of every enabled behaviour → sequences waiting for the next
//   frame or for time → LateUpdate → layout hooks → immediate-mode passes (layout, repaint)
//   → render hooks → sequences waiting for the end of the frame → destroyed objects freed.
// Behaviours are gathered in scene order at the start of each phase; one added during a
// phase joins in the next.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/scene_object.h"

namespace platform {

class Behaviour;
class SceneObject;

enum class FramePhase { Input, Layout, Render };

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that owns the scenes; exactly one exists at a time.
    static Engine* Current();

    Scene& activeScene();
    // Objects that live on across scene loads.
    Scene& persistentScene() { return *persistent_; }
    // Replaces the active scene with a new, empty one of that name.
    Scene& NewScene(std::string name);
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    void MoveToPersistent(SceneObject* root);

    // Runs one frame of `unscaledDelta` seconds.
    void Step(double unscaledDelta);
    // Runs frames of `frameStep` until `seconds` of real time have passed.
    void Run(double seconds, double frameStep);

    // A real-time loop may sleep while nothing changes. A component whose look changes at a
    // known moment without any other cause (a blinking caret) asks for a frame then; the
    // request holds for the frame that makes it.
    void RequestFrameAt(double unscaledTime);
    // When the next frame is needed, in unscaled time: at once (≤ now) while a sequence waits
    // for the next frame, the end of a frame or a condition (not one that only input can
    // change); else the earliest timed wait or request; +infinity when nothing waits. Frames
    // driven by input come on top of this.
    double NextFrameWanted() const;

    int AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(int id);

    void Quit(int code = 0) { quitCode_ = code; }
    std::optional<int> quitRequested() const { return quitCode_; }

    // Every live object in scene order (active scene first, then the persistent one).
    template <class F>
    void VisitAll(bool includeInactive, F&& visit) const {
        for (auto& scene : scenes_)
            for (size_t i = 0; i < scene->roots().size(); ++i)
                if (!scene->roots()[i]->VisitSubtree(includeInactive, visit)) return;
    }
    // The first object in scene order with that name, or the object at an absolute path.
    SceneObject* Find(const std::string& nameOrPath) const;

  private:
    std::vector<Ref<Behaviour>> CollectBehaviours(bool withCoroutinesOnly) const;
    void RunHooks(FramePhase phase);

    std::vector<std::unique_ptr<Scene>> scenes_;  // scenes_[0] is active; the last is persistent
    Scene* persistent_ = nullptr;
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> run;
    };
    std::vector<Hook> hooks_;
    int lastHook_ = 0;
    std::optional<int> quitCode_;
    double requestedFrame_ = std::numeric_limits<double>::infinity();
};

}  // namespace platform
