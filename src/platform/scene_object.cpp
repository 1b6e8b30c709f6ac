/*
 * Keeps the tree of scene objects and drives the life-cycle callbacks of their components. A
 * change of activity, parent or lifetime first updates flags, then walks the subtree, and
 * ApplyState compares each component's flags with what it has already been told and makes the
 * missing calls. Callbacks may change the tree while it is being walked, so walks over component
 * and child lists mostly use snapshots of weak references and recheck state after each call.
 * Destroying is done in stages: mark, deactivate, OnDestroy, end the lifetime, detach, and free
 * only in FlushDestroyed.
 */
#include "platform/scene_object.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace platform {
namespace {

// Freed at the end of the frame: nothing walking the tree meets freed memory.
std::vector<std::unique_ptr<SceneObject>>& DeadObjects() {
    static std::vector<std::unique_ptr<SceneObject>> dead;
    return dead;
}
std::vector<std::unique_ptr<Component>>& DeadComponents() {
    static std::vector<std::unique_ptr<Component>> dead;
    return dead;
}

// While any walk of the tree runs, destroyed objects stay in their parents' lists (read as
// destroyed) and leave them when the outermost walk ends.
int g_walks = 0;
std::vector<SceneObject*>& PendingDetach() {
    static std::vector<SceneObject*> pending;
    return pending;
}

// Copies the list as weak references, so a callback may add or remove entries without upsetting
// the loop. Entries added later are not visited, and one destroyed meanwhile reads as null.
template <class T>
std::vector<Ref<T>> Snapshot(const std::vector<std::unique_ptr<T>>& list) {
    std::vector<Ref<T>> out;
    out.reserve(list.size());
    for (auto& item : list) out.emplace_back(item.get());
    return out;
}

}  // namespace

// One walk of the tree in progress; see PendingDetach.
class TreeWalk {
  public:
    TreeWalk() { ++g_walks; }
    ~TreeWalk() {
        if (--g_walks > 0) return;
        ++g_walks;  // detaching must not recurse into this
        while (!PendingDetach().empty()) {
            SceneObject* object = PendingDetach().back();
            PendingDetach().pop_back();
            // Detach gives null for an object that is in no list any more, such as a root that
            // Scene::Clear has already moved to the dead. Otherwise ownership passes to the dead
            // list, so an object pending along with its own parent stays allocated whichever is
            // detached first.
            if (auto owned = object->Detach()) DeadObjects().push_back(std::move(owned));
        }
        --g_walks;
    }
    TreeWalk(const TreeWalk&) = delete;
    TreeWalk& operator=(const TreeWalk&) = delete;
    static bool Running() { return g_walks > 0; }
};

SceneObject::SceneObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

SceneObject::~SceneObject() = default;

// The parent's scene wins over `scene`; with neither, the object becomes a root of the current
// engine's active scene. The tree owns the object and the caller gets a plain pointer.
SceneObject* SceneObject::Create(std::string name, SceneObject* parent, Scene* scene) {
    if (parent) scene = parent->scene_;
    if (!scene) {
        Engine* engine = Engine::Current();
        if (!engine) throw std::logic_error("scene objects need an engine or a scene");
        scene = &engine->activeScene();
    }
    auto object = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), scene));
    SceneObject* raw = object.get();
    if (parent) {
        parent->children_.push_back(std::move(object));
        raw->parent_ = parent;
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        // Under an object being destroyed it goes with it.
        raw->destroying_ = parent->destroying_;
    } else {
        scene->roots_.push_back(std::move(object));
        raw->activeInHierarchy_ = true;
    }
    return raw;
}

// Under an inactive parent only activeSelf_ changes; the callbacks wait until the parent becomes
// active.
void SceneObject::SetActive(bool active) {
    if (destroying_ || activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy();
}

// Goes from parent to children. Walk::Changes stops at an object whose effective state stays the
// same, as nothing below it can be affected; Walk::Everything goes on regardless.
void SceneObject::UpdateActiveInHierarchy(Walk walk) {
    bool now = activeSelf_ && !destroying_ && (parent_ ? parent_->activeInHierarchy_ : true);
    if (walk == Walk::Changes && now == activeInHierarchy_) return;
    TreeWalk guard;
    // Stored before any callback, so callbacks see the new state and the checks below can tell
    // when a nested call has replaced it. That call has then dealt with the rest of the subtree,
    // and going on would apply a stale state.
    activeInHierarchy_ = now;
    // A component added by a callback is brought up by Attach itself.
    for (auto& c : Snapshot(components_)) {
        if (c) ApplyState(*c);
        if (activeInHierarchy_ != now) return;  // a callback changed the state again
    }
    for (auto& child : Snapshot(children_)) {
        // A callback may have moved the child elsewhere; SetParent has then updated it under its
        // new parent.
        if (child && child->parent_ == this) child->UpdateActiveInHierarchy(walk);
        if (activeInHierarchy_ != now) return;
    }
}

// Can be called repeatedly: awoken_ allows one Awake, and enabledCalled_ keeps OnEnable and
// OnDisable strictly alternating. Both are set before the callback, so a nested call does not
// repeat it.
void SceneObject::ApplyState(Component& c) {
    if (c.IsDestroyed()) return;
    Ref<Component> alive(&c);
    bool objectLive = activeInHierarchy_ && !destroying_;
    // Step sequences end with their object's activity or with the component itself.
    if (!objectLive || c.destroying_)
        if (auto* behaviour = dynamic_cast<Behaviour*>(&c)) behaviour->StopAllCoroutines();
    // Awake depends on the object being active, not on the component being enabled: a disabled
    // component on a live object is still woken, but gets no OnEnable.
    if (objectLive && !c.awoken_ && !c.destroying_) {
        c.awoken_ = true;
        c.Awake();
        if (!alive) return;
    }
    // Worked out afresh rather than from objectLive, because Awake may have deactivated the object
    // or disabled the component.
    bool enabled =
        activeInHierarchy_ && !destroying_ && !c.destroying_ && c.awoken_ && c.IsEnabledSelf();
    if (enabled && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.OnEnable();
    } else if (!enabled && c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
}

// On an active object Awake and OnEnable run before this returns, so the owner and the list entry
// must be in place first. On an inactive one they wait for activation.
Component* SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    ApplyState(*raw);
    return raw;
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    return Attach(type.create());
}

Component* SceneObject::FindComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (!c->IsDestroyed() && c->type().IsA(type)) return c.get();
    return nullptr;
}

// destroying_ is set first: it turns a repeated call into a no-op and makes ApplyState send the
// pending OnDisable. OnDestroy goes only to components that had their Awake. The memory stays
// until the flush, since the component may be destroying itself from its own method.
void SceneObject::DestroyComponent(Component& c) {
    if (c.IsDestroyed() || c.destroying_) return;
    c.destroying_ = true;
    ApplyState(c);
    if (c.awoken_) c.OnDestroy();
    c.lifetime_.End();
    // Looked up only after the callbacks, which may have changed the list.
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](auto& p) { return p.get() == &c; });
    if (it != components_.end()) {
        DeadComponents().push_back(std::move(*it));
        components_.erase(it);
    }
}

// Null for a root without a scene, the state in which Scene::Clear leaves its roots.
std::vector<std::unique_ptr<SceneObject>>* SceneObject::SiblingList() const {
    if (parent_) return &parent_->children_;
    return scene_ ? &scene_->roots_ : nullptr;
}

int SceneObject::GetSiblingIndex() const {
    auto* list = SiblingList();
    if (!list) return -1;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this) return static_cast<int>(i);
    return -1;
}

// `index` is the final position, clamped to the list. In [A, B, C, D], moving A to 2 first leaves
// [B, C, D], then gives [B, C, A, D].
void SceneObject::SetSiblingIndex(int index) {
    auto* list = SiblingList();
    int from = GetSiblingIndex();
    if (from < 0) return;
    index = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (index == from) return;
    auto self = std::move((*list)[from]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + index, std::move(self));
}

void SceneObject::SetAsLastSibling() {
    if (auto* list = SiblingList()) SetSiblingIndex(static_cast<int>(list->size()) - 1);
}

// Passes ownership to the caller and leaves parent_ as it was; null when the object is in no list.
std::unique_ptr<SceneObject> SceneObject::Detach() {
    int at = GetSiblingIndex();
    if (at < 0) return nullptr;
    auto* list = SiblingList();
    auto self = std::move((*list)[at]);
    list->erase(list->begin() + at);
    return self;
}

void SceneObject::SetScene(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_) child->SetScene(scene);
}

// A negative index appends under a new parent but keeps the place under the same one; too large an
// index appends. If either object is being destroyed, nothing moves and the result is still ok.
Status SceneObject::SetParent(SceneObject* parent, int index) {
    if (destroying_ || (parent && parent->destroying_)) return {};
    if (parent == parent_) {
        if (index >= 0) SetSiblingIndex(index);
        return {};
    }
    // Starts at the new parent itself, so moving an object under itself is refused too.
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) {
            std::string reason =
                "cannot move " + Path() + " under " + parent->Path() + ": it would contain itself";
            Log::Error(reason);
            return Failure{std::move(reason)};
        }
    // Must come before parent_ changes, as Detach finds the old list through it.
    auto self = Detach();
    if (!self) return {};
    Scene* target = parent ? parent->scene_ : scene_;
    auto& list = parent ? parent->children_ : target->roots_;
    index =
        index < 0 ? static_cast<int>(list.size()) : std::min(index, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(self));
    parent_ = parent;
    SetScene(target);
    // Activity is settled before the notice, so OnTransformParentChanged sees the state under the
    // new parent.
    UpdateActiveInHierarchy();
    NotifyParentChanged();
    return {};
}

void SceneObject::NotifyParentChanged() {
    TreeWalk guard;
    Ref<SceneObject> self(this);
    VisitSubtree(true, [&](const SceneObject& o) {
        auto& object = const_cast<SceneObject&>(o);
        for (size_t i = 0; i < object.components_.size() && self; ++i) {
            Component& c = *object.components_[i];
            if (!c.IsDestroyed() && c.awoken_) c.OnTransformParentChanged();
        }
        return static_cast<bool>(self);
    });
}

// An empty path gives this object. Each step takes the first live child of that name and never
// backtracks: with two children "A", "A/B" looks only in the first. Paths are relative, so the
// leading slash that Path() writes would look for a child with an empty name.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& child : at->children_)
            if (!child->IsDestroyed() && child->name_ == part) {
                next = child.get();
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

std::string SceneObject::Path() const {
    std::string path = parent_ ? parent_->Path() : std::string();
    return path + "/" + name_;
}

// Every component with the operation receives it, and one failure does not stop the others; the
// reasons are joined with "; ". Having no such operation at all is a failure as well.
Status SceneObject::SendMessage(std::string_view name, const nlohmann::json& arg) {
    bool found = false;
    std::string failures;
    Ref<SceneObject> self(this);
    for (auto& c : Snapshot(components_)) {
        if (!self) break;
        if (!c) continue;
        const OperationInfo* op = c->type().FindOperation(name);
        if (!op) continue;
        found = true;
        Result<Task> task = op->invoke(*c, arg);
        if (!task) {
            failures += (failures.empty() ? "" : "; ") + Path() + ": " + c->type().name + "." +
                        std::string(name) + ": " + task.error();
            continue;
        }
        // The operation may have destroyed its own component, which then cannot run the task.
        if (!task->Valid() || !c) continue;
        if (auto* behaviour = dynamic_cast<Behaviour*>(c.get())) {
            behaviour->StartCoroutine(std::move(*task));
        }
    }
    if (!found) return Failure{"no operation " + std::string(name) + " on " + Path()};
    if (!failures.empty()) return Failure{failures};
    return {};
}

void SceneObject::Destroy(SceneObject* object) {
    if (!object || object->IsDestroyed() || object->destroying_) return;
    {
        TreeWalk guard;
        object->activeSelf_ = false;
        // The whole subtree is marked before any callback runs, so none can reactivate, move or
        // destroy again a part of it.
        object->VisitSubtree(true, [](const SceneObject& o) {
            const_cast<SceneObject&>(o).destroying_ = true;
            return true;
        });
        // An object that was already inactive would end a Changes walk at once, leaving the
        // coroutines below it running.
        object->UpdateActiveInHierarchy(Walk::Everything);
        // A separate pass, so every OnDisable in the subtree comes before the first OnDestroy.
        object->VisitSubtree(true, [](const SceneObject& o) {
            auto& self = const_cast<SceneObject&>(o);
            for (auto& c : Snapshot(self.components_))
                if (c) {
                    c->destroying_ = true;
                    if (c->awoken_) c->OnDestroy();
                    if (c) c->lifetime_.End();
                }
            self.lifetime_.End();
            return true;
        });
        // Only the top object is queued, as its descendants go with it. If no outer walk is
        // running, the guard detaches it at the end of this block.
        PendingDetach().push_back(object);
    }
}

void SceneObject::FlushDestroyed() {
    if (TreeWalk::Running()) return;  // the walk's own end, or the frame's, frees them
    // Freeing may run destructors that destroy more; loop until quiet.
    while (!DeadObjects().empty() || !DeadComponents().empty()) {
        // Moved into locals that are freed at the end of each turn; whatever destructors add lands
        // in the emptied lists and is taken by the next turn.
        auto objects = std::move(DeadObjects());
        auto components = std::move(DeadComponents());
        DeadObjects().clear();
        DeadComponents().clear();
    }
}

const std::string& Component::name() const { return owner_->name(); }

bool Component::isActiveAndEnabled() const {
    return !IsDestroyed() && owner_->activeInHierarchy() && IsEnabledSelf();
}

void Component::Destroy() { owner_->DestroyComponent(*this); }

Scene::~Scene() { Clear(); }

SceneObject* Scene::FindRoot(const std::string& name) const {
    for (auto& root : roots_)
        if (!root->IsDestroyed() && root->name() == name) return root.get();
    return nullptr;
}

void Scene::Clear() {
    // Reverse order, and again for any root that a callback created meanwhile.
    for (bool more = true; more;) {
        more = false;
        auto roots = Snapshot(roots_);
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            if (*it && !(*it)->destroying_) {
                SceneObject::Destroy(it->get());
                more = true;
            }
    }
    // A walk in progress may still hold these objects: they go with the frame's dead.
    for (auto& root : roots_) {
        // With no scene the roots have no sibling list, so a detach still pending for one finds
        // nothing, and none keeps a pointer to a scene that may be going away.
        root->SetScene(nullptr);
        DeadObjects().push_back(std::move(root));
    }
    roots_.clear();
    SceneObject::FlushDestroyed();
}

}  // namespace platform
