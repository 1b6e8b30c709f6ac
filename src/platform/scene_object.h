// A node of the scene tree: name, tag, active flag, parent, ordered children, components.
// A parent owns its children; a scene owns its roots. Destroying an object runs the
// components' OnDisable/OnDestroy at once and frees the memory at the end of the frame, so
// a walk of the tree in progress never meets freed nodes.
//
// The lifecycle order is written once: ApplyState brings one component in line with its
// object and flags, and UpdateActiveInHierarchy applies it over a subtree, parents first.
// SetActive, SetParent, AddComponent, Behaviour::SetEnabled, Component::Destroy and Destroy
// all go through them. A walk visits a snapshot of the children taken when it reaches their
// parent, so a callback that destroys, adds or moves objects changes what later walks see,
// never the one in progress; an object destroyed during a walk leaves its parent's list when
// the outermost walk ends.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/result.h"

namespace platform {

class Scene;
class TreeWalk;

class SceneObject {
  public:
    // A new object under `parent`, or a root of `scene` (the engine's active scene when null).
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr,
                               Scene* scene = nullptr);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    SceneObject* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    // Moves the object under a new parent (null: a root of its scene) at `index` (−1: last).
    // Moving an object under itself or one of its descendants fails and changes nothing.
    Status SetParent(SceneObject* parent, int index = -1);
    size_t childCount() const { return children_.size(); }
    SceneObject* GetChild(size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }

    // A direct child by name, or a relative path of names ("Window/Title").
    SceneObject* Find(std::string_view relativePath) const;
    // "/" and the names from the root down: /Canvas/Panel/Title.
    std::string Path() const;

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(Attach(std::make_unique<T>()));
    }
    Component* AddComponent(const TypeInfo& type);
    template <class T>
    T* GetComponent() const {
        return static_cast<T*>(FindComponent(T::StaticType()));
    }
    Component* FindComponent(const TypeInfo& type) const;
    template <class T>
    T* GetOrAddComponent() {
        T* found = GetComponent<T>();
        return found ? found : AddComponent<T>();
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->IsDestroyed() && c->type().IsA(T::StaticType()))
                out.push_back(static_cast<T*>(c.get()));
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const SceneObject& o) {
            if (!found) found = o.GetComponent<T>();
            return !found;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](const SceneObject& o) {
            for (T* c : o.GetComponents<T>()) out.push_back(c);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* c = o->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Runs the operation `name` on every component that has one; an operation that returns
    // a step sequence starts it on that component. Fails when none has it, or when the
    // argument does not decode for one (that one does not run; the others still do).
    Status SendMessage(std::string_view name, const nlohmann::json& arg = nullptr);

    // Disables the subtree (parents first), then runs OnDestroy on it; the object is gone
    // from the tree at once, or at the end of the walk in progress.
    static void Destroy(SceneObject* object);
    Lifetime& lifetime() { return lifetime_; }
    bool IsDestroyed() const { return !lifetime_.Alive(); }
    // Frees the objects and components destroyed since the last call.
    static void FlushDestroyed();

    // Visits this object and its descendants depth first, parents before children; the
    // visitor returns false to stop. Inactive subtrees are skipped unless asked for.
    template <class F>
    bool VisitSubtree(bool includeInactive, F&& visit) const {
        if (IsDestroyed() || (!includeInactive && !activeInHierarchy_)) return true;
        if (!visit(*this)) return false;
        for (size_t i = 0; i < children_.size(); ++i)
            if (!children_[i]->VisitSubtree(includeInactive, visit)) return false;
        return true;
    }

  private:
    friend class Scene;
    friend class Component;
    friend class Engine;
    friend class Behaviour;
    friend class TreeWalk;
    SceneObject(std::string name, Scene* scene);

    Component* Attach(std::unique_ptr<Component> component);
    // Changes: only where the active state changed (activation, deactivation). Everything:
    // the whole subtree, for destruction, which must reach objects already marked inactive.
    enum class Walk { Changes, Everything };
    void UpdateActiveInHierarchy(Walk walk = Walk::Changes);
    // Brings one component in line with its object and its own flags: Awake, OnEnable,
    // OnDisable and the end of its step sequences all happen here.
    void ApplyState(Component& component);
    void DestroyComponent(Component& component);
    std::vector<std::unique_ptr<SceneObject>>* SiblingList() const;
    std::unique_ptr<SceneObject> Detach();
    void SetScene(Scene* scene);
    void NotifyParentChanged();

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;  // Destroy has begun; nothing may enable it again
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Lifetime lifetime_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace platform
