/*
 * Owns the scenes and moves them forward one frame at a time, with a single instance reachable
 * through a global pointer. Step gathers behaviours afresh for its phases and checks each again
 * just before calling it, because an earlier call may have destroyed or disabled it. Destroyed
 * objects stay in memory until the flush that ends the frame. NextFrameWanted combines the waits
 * of running sequences with the time kept by RequestFrameAt, so a sleeping loop knows when to call
 * Step again.
 */
#include "platform/engine.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/behaviour.h"
#include "platform/key_state.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace platform {
namespace {

Engine* g_engine = nullptr;

}  // namespace

// Calls into protected lifecycle members on the engine's behalf.
struct LifecycleAccess {
    static void Update(Behaviour& b) {
        // The flag is set before Start runs, so Start is not repeated if it throws. A Start that
        // disables its behaviour or deactivates its object also skips this frame's Update.
        if (!b.started_) {
            b.started_ = true;
            b.Start();
            if (!b.isActiveAndEnabled()) return;
        }
        b.Update();
    }
    static void LateUpdate(Behaviour& b) { b.LateUpdate(); }
    static void OnGUI(Behaviour& b, const GuiEvent& e) { b.OnGUI(e); }
};

Engine::Engine() {
    // Thrown before the global changes, so the engine that already exists stays current.
    if (g_engine) throw std::logic_error("only one engine may exist at a time");
    g_engine = this;
    Time::Reset();
    KeyState::Reset();
    scenes_.push_back(std::make_unique<Scene>("Untitled"));
    scenes_.push_back(std::make_unique<Scene>("Persistent"));
    persistent_ = scenes_.back().get();
}

Engine::~Engine() {
    // Scenes go first while the engine can still be reached from their destructors.
    while (!scenes_.empty()) scenes_.pop_back();
    SceneObject::FlushDestroyed();
    g_engine = nullptr;
}

Engine* Engine::Current() { return g_engine; }

Scene& Engine::activeScene() { return *scenes_.front(); }

Scene& Engine::NewScene(std::string name) {
    auto fresh = std::make_unique<Scene>(std::move(name));
    // The new scene is in place before the old one goes, so code run by that destruction already
    // sees the new one as active.
    std::swap(scenes_.front(), fresh);
    fresh.reset();  // the old scene's objects are destroyed here
    return *scenes_.front();
}

void Engine::MoveToPersistent(SceneObject* root) {
    if (!root || root->parent() || root->scene() == persistent_) return;
    auto& from = root->scene()->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == root; });
    if (it == from.end()) return;
    // Ownership moves first; the erase then drops only the emptied slot.
    persistent_->roots_.push_back(std::move(*it));
    from.erase(it);
    root->SetScene(persistent_);
}

SceneObject* Engine::Find(const std::string& nameOrPath) const {
    // "/Menu/List/Row" splits into the root name "Menu" and the path "List/Row" below it. Roots
    // that share the name are tried in turn until one holds the rest.
    if (!nameOrPath.empty() && nameOrPath[0] == '/') {
        std::string_view rest(nameOrPath);
        rest.remove_prefix(1);
        size_t slash = rest.find('/');
        std::string rootName(rest.substr(0, slash));
        std::string_view below =
            slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        for (auto& scene : scenes_)
            for (auto& root : scene->roots())
                if (!root->IsDestroyed() && root->name() == rootName)
                    if (SceneObject* found = root->Find(below)) return found;
        return nullptr;
    }
    SceneObject* found = nullptr;
    VisitAll(true, [&](const SceneObject& o) {
        if (o.name() == nameOrPath) found = const_cast<SceneObject*>(&o);
        return !found;
    });
    return found;
}

std::vector<Ref<Behaviour>> Engine::CollectBehaviours(bool withCoroutinesOnly) const {
    std::vector<Ref<Behaviour>> out;
    VisitAll(false, [&](const SceneObject& o) {
        for (auto& c : o.components()) {
            Behaviour* b = c->AsBehaviour();
            if (!b || b->IsDestroyed()) continue;
            // A disabled behaviour is still gathered for its sequences; only the other phases
            // require it to be enabled.
            if (withCoroutinesOnly ? !b->coroutines_.empty() : b->enabled()) out.emplace_back(b);
        }
        return true;
    });
    return out;
}

int Engine::AddHook(FramePhase phase, std::function<void()> hook) {
    hooks_.push_back({++lastHook_, phase, std::move(hook)});
    return lastHook_;
}

void Engine::RemoveHook(int id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(FramePhase phase) {
    // Hooks may add or remove hooks while they run; the copy keeps this loop valid, and a change
    // shows from the next call on.
    auto snapshot = hooks_;
    for (auto& hook : snapshot)
        if (hook.phase == phase) hook.run();
}

void Engine::RequestFrameAt(double unscaledTime) {
    requestedFrame_ = std::min(requestedFrame_, unscaledTime);
}

double Engine::NextFrameWanted() const {
    const double now = Time::unscaledTime();
    double next = requestedFrame_;
    for (auto& b : CollectBehaviours(true)) {
        if (!b) continue;
        for (auto& running : b->coroutines_) {
            if (!running.runner || running.runner->Done()) continue;
            const WaitState& wait = running.runner->wait();
            switch (wait.kind) {
                // With now 10, game time 5, a wait until 7 and scale 0.5, the frame is wanted at
                // 10 + 2 / 0.5 = 14.
                case WaitKind::GameTime:
                    // Frozen game time resumes nothing until the scale changes, which some
                    // frame's input or update must do.
                    if (Time::timeScale() > 0)
                        next =
                            std::min(next, now + (wait.until - Time::time()) / Time::timeScale());
                    break;
                case WaitKind::RealTime:
                    next = std::min(next, wait.until);
                    break;
                case WaitKind::UntilInput:
                    break;  // the input brings its own frame
                default:
                    return now;
            }
        }
    }
    return next;
}

void Engine::Step(double unscaledDelta) {
    // Cleared before anything runs, so a component must ask again in each frame for as long as it
    // needs one.
    requestedFrame_ = std::numeric_limits<double>::infinity();
    Time::Advance(unscaledDelta);
    RunHooks(FramePhase::Input);
    // Each reference is read once per call: reading one is an atomic operation.
    for (auto& ref : CollectBehaviours(false))
        if (Behaviour* b = ref.get(); b && b->isActiveAndEnabled()) LifecycleAccess::Update(*b);
    for (auto& ref : CollectBehaviours(true))
        if (Behaviour* b = ref.get()) b->ResumeCoroutines(WaitKind::NextFrame);
    for (auto& ref : CollectBehaviours(false))
        if (Behaviour* b = ref.get(); b && b->isActiveAndEnabled()) LifecycleAccess::LateUpdate(*b);
    RunHooks(FramePhase::Layout);
    // Both passes share one list, so they cover the same behaviours in the same order, less those
    // that stop being active in between.
    auto gui = CollectBehaviours(false);
    for (GuiEventType kind : {GuiEventType::Layout, GuiEventType::Repaint}) {
        GuiEvent event{kind};
        for (auto& ref : gui)
            if (Behaviour* b = ref.get(); b && b->isActiveAndEnabled())
                LifecycleAccess::OnGUI(*b, event);
    }
    RunHooks(FramePhase::Render);
    for (auto& ref : CollectBehaviours(true))
        if (Behaviour* b = ref.get()) b->ResumeCoroutines(WaitKind::EndOfFrame);
    SceneObject::FlushDestroyed();
}

void Engine::Run(double seconds, double frameStep) {
    // The margin absorbs rounding: ten steps of 0.1 add up to just under 1 and would otherwise
    // bring an eleventh frame.
    double end = Time::unscaledTime() + seconds - 1e-9;
    while (Time::unscaledTime() < end && !quitCode_) Step(frameStep);
}

}  // namespace platform
