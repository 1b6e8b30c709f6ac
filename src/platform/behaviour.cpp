/*
 * Keeps a behaviour's step sequences in one list and advances them phase by phase. StartCoroutine
 * adds an entry and runs it to its first wait; ResumeCoroutines later walks the list and resumes
 * those that are ready. Any step may start or stop sequences or destroy the behaviour itself, so
 * stops during a walk only empty a slot, and removal waits until the walk ends.
 */
#include "platform/behaviour.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace platform {

const TypeInfo& Component::StaticType() {
    static const TypeInfo& info = []() -> const TypeInfo& {
        static TypeInfo type;
        type.name = "Component";
        TypeRegistry::Add(&type);
        return type;
    }();
    return info;
}

MIRELUNE_REGISTER(Behaviour, "Behaviour", Component)

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!IsDestroyed()) gameObject().ApplyState(*this);
}

CoroutineHandle Behaviour::StartCoroutine(Task task) {
    // Only the object's activity counts here: a disabled behaviour on an active object can still
    // start a sequence.
    if (IsDestroyed() || !gameObject().activeInHierarchy()) {
        Log::Error("cannot start a step sequence on inactive object " + gameObject().Path());
        return {};
    }
    static long lastId = 0;
    long id = ++lastId;
    auto runner = std::make_unique<TaskRunner>(std::move(task));
    TaskRunner* raw = runner.get();
    // Listed before its first step, so that code run by that step can already find it. The raw
    // pointer survives growth of the vector because the runner lives on the heap.
    coroutines_.push_back({id, Time::frameCount(), std::move(runner)});
    Ref<Component> self(this);
    raw->Resume();
    if (!self) return {};
    // Looked up again by id, since the first step may have changed the list. During a walk a
    // finished entry stays, as erasing it would shift the indices the walk uses.
    auto it =
        std::find_if(coroutines_.begin(), coroutines_.end(), [id](auto& r) { return r.id == id; });
    if (it != coroutines_.end() && it->runner->Done() && !resuming_) coroutines_.erase(it);
    return CoroutineHandle(id);
}

void Behaviour::StopCoroutine(CoroutineHandle handle) {
    auto it = std::find_if(coroutines_.begin(), coroutines_.end(),
                           [&](auto& r) { return r.id == handle.id(); });
    if (it == coroutines_.end()) return;
    if (resuming_) {
        stopped_.push_back(std::move(it->runner));  // ResumeCoroutines drops the empty slot
    } else {
        coroutines_.erase(it);
    }
}

void Behaviour::StopAllCoroutines() {
    if (resuming_) {
        for (auto& r : coroutines_)
            if (r.runner) stopped_.push_back(std::move(r.runner));
    } else {
        // Destroying a frame may stop further sequences through destructors: move out first.
        auto doomed = std::move(coroutines_);
        coroutines_.clear();
    }
}

void Behaviour::ResumeCoroutines(WaitKind phase) {
    Ref<Component> self(this);
    resuming_ = true;
    long frame = Time::frameCount();
    // Goes by index because a step may append to the list and move its storage.
    for (size_t i = 0; i < coroutines_.size(); ++i) {
        TaskRunner* runner = coroutines_[i].runner.get();
        if (!runner) continue;
        // A sequence started this frame has already run to its first wait; resuming it now would
        // advance it twice in one frame.
        if (phase == WaitKind::NextFrame && coroutines_[i].startedFrame == frame) continue;
        if (!runner->ReadyIn(phase)) continue;
        runner->Resume();
        // The behaviour is gone, so no member may be touched, not even resuming_.
        if (!self) return;
    }
    resuming_ = false;
    std::erase_if(coroutines_, [](auto& r) { return !r.runner || r.runner->Done(); });
    auto finished = std::move(stopped_);  // destroying a frame may stop further sequences
    stopped_.clear();
}

}  // namespace platform
