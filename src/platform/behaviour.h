// A component with an enabled flag and step sequences of its own.
#pragma once

#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/task.h"

namespace platform {

class CoroutineHandle {
  public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(long id) : id_(id) {}
    long id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

  private:
    long id_ = 0;
};

class Behaviour : public Component {
    MIRELUNE_COMPONENT(Behaviour)
  public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsEnabledSelf() const override { return enabled_; }
    Behaviour* AsBehaviour() override { return this; }

    // Runs the sequence at once up to its first wait; it then belongs to this behaviour and
    // ends when the object is deactivated or destroyed. An inactive behaviour starts nothing.
    CoroutineHandle StartCoroutine(Task task);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();
    size_t RunningCoroutines() const { return coroutines_.size(); }

  private:
    friend class Engine;
    friend class SceneObject;
    friend struct LifecycleAccess;
    struct Running {
        long id;
        long startedFrame;
        std::unique_ptr<TaskRunner> runner;
    };
    void ResumeCoroutines(WaitKind phase);

    bool enabled_ = true;
    std::vector<Running> coroutines_;
    // True while ResumeCoroutines walks the list; stops are then applied after the walk.
    bool resuming_ = false;
    // Sequences stopped during the walk: one of them may be the sequence running now (it
    // deactivated its own object), so their frames go only once the walk is over.
    std::vector<std::unique_ptr<TaskRunner>> stopped_;
};

}  // namespace platform
