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

}  // namespace

SceneObject::SceneObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

SceneObject::~SceneObject() = default;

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
    } else {
        scene->roots_.push_back(std::move(object));
        raw->activeInHierarchy_ = true;
    }
    return raw;
}

void SceneObject::SetActive(bool active) {
    if (IsDestroyed() || activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Components index by position: one added by a callback is handled by Attach itself.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.IsDestroyed()) continue;
        if (now) {
            Activate(c);
        } else {
            Deactivate(c);
        }
        if (activeInHierarchy_ != now) return;  // a callback changed the state again
    }
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

void SceneObject::Activate(Component& c) {
    if (!activeInHierarchy_ || c.IsDestroyed()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    if (!c.IsDestroyed() && activeInHierarchy_ && c.IsEnabledSelf() && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
}

void SceneObject::Deactivate(Component& c) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(&c)) behaviour->StopAllCoroutines();
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
}

Component* SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    Activate(*raw);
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

void SceneObject::DestroyComponent(Component& c) {
    if (c.IsDestroyed()) return;
    Deactivate(c);
    if (c.awoken_) c.OnDestroy();
    c.lifetime_.End();
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](auto& p) { return p.get() == &c; });
    if (it != components_.end()) {
        DeadComponents().push_back(std::move(*it));
        components_.erase(it);
    }
}

int SceneObject::GetSiblingIndex() const {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void SceneObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int from = GetSiblingIndex();
    if (from < 0) return;
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (index == from) return;
    auto self = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(self));
}

void SceneObject::SetAsLastSibling() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

std::unique_ptr<SceneObject> SceneObject::Detach() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int at = GetSiblingIndex();
    if (at < 0) return nullptr;
    auto self = std::move(list[at]);
    list.erase(list.begin() + at);
    return self;
}

void SceneObject::SetScene(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_) child->SetScene(scene);
}

void SceneObject::SetParent(SceneObject* parent, int index) {
    if (parent == parent_ || IsDestroyed()) {
        if (index >= 0) SetSiblingIndex(index);
        return;
    }
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    auto self = Detach();
    Scene* target = parent ? parent->scene_ : scene_;
    auto& list = parent ? parent->children_ : target->roots_;
    index =
        index < 0 ? static_cast<int>(list.size()) : std::min(index, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(self));
    parent_ = parent;
    SetScene(target);
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
    NotifyParentChanged();
}

void SceneObject::NotifyParentChanged() {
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

bool SceneObject::SendMessage(std::string_view name, const nlohmann::json& arg) {
    bool ran = false;
    Ref<SceneObject> self(this);
    for (size_t i = 0; i < components_.size() && self; ++i) {
        Ref<Component> c(components_[i].get());
        if (c->IsDestroyed()) continue;
        const OperationInfo* op = c->type().FindOperation(name);
        if (!op) continue;
        ran = true;
        Task task = op->invoke(*c, arg);
        if (!task.Valid() || !c) continue;
        if (auto* behaviour = dynamic_cast<Behaviour*>(c.get())) {
            behaviour->StartCoroutine(std::move(task));
        }
    }
    return ran;
}

void SceneObject::Destroy(SceneObject* object) {
    if (!object || object->IsDestroyed()) return;
    if (object->activeInHierarchy_) {
        object->activeSelf_ = false;
        object->UpdateActiveInHierarchy(false);
    }
    object->VisitSubtree(true, [](const SceneObject& o) {
        auto& self = const_cast<SceneObject&>(o);
        for (auto& c : self.components_)
            if (!c->IsDestroyed()) {
                if (c->awoken_) c->OnDestroy();
                c->lifetime_.End();
            }
        self.lifetime_.End();
        return true;
    });
    auto owned = object->Detach();
    if (owned) DeadObjects().push_back(std::move(owned));
}

void SceneObject::FlushDestroyed() {
    // Freeing may run destructors that destroy more; loop until quiet.
    while (!DeadObjects().empty() || !DeadComponents().empty()) {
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
    while (!roots_.empty()) SceneObject::Destroy(roots_.back().get());
    SceneObject::FlushDestroyed();
}

}  // namespace platform
