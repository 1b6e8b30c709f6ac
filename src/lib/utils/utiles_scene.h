// UTILES helpers for the interface-object tree: paths, lookups by name, tag and component
// type, switching objects and behaviours on and off, and ancestry. Every operation that takes
// an interface object also takes any of its components (AnyObject), and a missing object is
// tolerated: lookups return nothing and setters do nothing.
#pragma once

#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/behaviour.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/scene_object.h"

namespace VelkStandardExt::UTILES {

// An interface object given as itself or as one of its components.
struct AnyObject {
    platform::SceneObject* object = nullptr;
    AnyObject(std::nullptr_t) {}
    AnyObject(platform::SceneObject* o) : object(o) {}
    AnyObject(platform::SceneObject& o) : object(&o) {}
    AnyObject(const platform::Component* c) : object(c ? &c->gameObject() : nullptr) {}
    AnyObject(const platform::Component& c) : object(&c.gameObject()) {}
    platform::SceneObject* get() const {
        return object && !object->IsDestroyed() ? object : nullptr;
    }
};

// "/" and the names from the root down (/Canvas/Panel/Title); empty for no object.
std::string GetPath(AnyObject obj);
// The same without the root and the leading "/" (Panel/Title); empty for a root.
std::string GetPathWithoutRoot(AnyObject obj);

// Among all objects, active or not: first the one at the path with "_inst_" inserted after
// its leading "/", then the one at the path itself.
platform::SceneObject* Find(std::string_view fullPathName);
platform::SceneObject* FindGO(std::string_view fullPathName);

// The first element whose object name equals `objName`.
template <class Range>
auto GetMember(const Range& array, std::string_view objName)
    -> std::remove_cvref_t<decltype(*std::begin(array))> {
    for (auto& item : array)
        if (item && item->name() == objName) return item;
    return nullptr;
}

// Depth first, children in order, parents before their children; `obj` itself is not tested.
platform::SceneObject* findChildByName(AnyObject obj, std::string_view name);
std::vector<platform::SceneObject*> FindChildrenByTag(AnyObject obj, std::string_view tag);

namespace detail {
// Visits the descendants of `root` (not `root`), depth first; stops when `visit` says false.
template <class F>
bool VisitDescendants(platform::SceneObject& root, F&& visit) {
    for (size_t i = 0; i < root.childCount(); ++i) {
        platform::SceneObject* child = root.GetChild(i);
        if (child->IsDestroyed()) continue;
        if (!visit(*child) || !VisitDescendants(*child, visit)) return false;
    }
    return true;
}
}  // namespace detail

template <class T>
T* findChildByName(AnyObject obj, std::string_view cName) {
    platform::SceneObject* root = obj.get();
    if (!root) return nullptr;
    T* found = nullptr;
    detail::VisitDescendants(*root, [&](platform::SceneObject& o) {
        if (o.name() == cName) found = o.GetComponent<T>();
        return !found;
    });
    return found;
}

// Among the active objects carrying a T, the first named `cName`.
template <class T>
T* findObjectByName(std::string_view cName) {
    platform::Engine* engine = platform::Engine::Current();
    if (!engine) return nullptr;
    T* found = nullptr;
    engine->VisitAll(false, [&](const platform::SceneObject& o) {
        if (o.name() == cName) found = o.GetComponent<T>();
        return !found;
    });
    return found;
}

// For each child: the named one gets the flag (its subtree is not visited), the others are
// searched in turn. The "Contain" form tests whether the name contains `cName`.
void enableChildrenByName(AnyObject obj, bool val, std::string_view cName);
void enableByNameContain(AnyObject obj, bool val, std::string_view cName);

template <class T>
void enableByType(AnyObject obj, bool val) {
    platform::SceneObject* root = obj.get();
    if (!root) return;
    for (size_t i = 0; i < root->childCount(); ++i) {
        platform::SceneObject* child = root->GetChild(i);
        if (child->IsDestroyed()) continue;
        if (child->GetComponent<T>())
            child->SetActive(val);
        else
            enableByType<T>(child, val);
    }
}

// The object's own T, else the first in its children's subtrees, depth first.
template <class T>
T* GetComponentBy(AnyObject obj) {
    platform::SceneObject* root = obj.get();
    return root ? root->GetComponentInChildren<T>(true) : nullptr;
}

// Appends the T of the object and of every descendant that has one, parents first.
template <class T>
void GetComponentsBy(AnyObject obj, std::vector<T*>& result) {
    platform::SceneObject* root = obj.get();
    if (!root) return;
    root->VisitSubtree(true, [&](const platform::SceneObject& o) {
        if (T* c = o.GetComponent<T>()) result.push_back(c);
        return true;
    });
}
template <class T>
std::vector<T*> GetComponentsBy(AnyObject obj) {
    std::vector<T*> result;
    GetComponentsBy<T>(obj, result);
    return result;
}
template <class T>
void findAllComponents(AnyObject obj, std::vector<T*>& res) {
    GetComponentsBy<T>(obj, res);
}
template <class T>
std::vector<T*> getAllComponents(AnyObject obj) {
    return GetComponentsBy<T>(obj);
}

// The object's own T, else its parent's, up to the root.
template <class T>
T* GetComponetInParent(AnyObject obj) {
    platform::SceneObject* o = obj.get();
    return o ? o->GetComponentInParent<T>() : nullptr;
}
// As GetComponetInParent, starting at the parent.
template <class T>
T* GetParent(AnyObject obj) {
    platform::SceneObject* o = obj.get();
    return o && o->parent() ? o->parent()->GetComponentInParent<T>() : nullptr;
}

template <class T>
T* GetOrAdd(AnyObject obj) {
    platform::SceneObject* o = obj.get();
    return o ? o->GetOrAddComponent<T>() : nullptr;
}
template <class T>
T* GetOrAddComponent(AnyObject obj) {
    return GetOrAdd<T>(obj);
}

// Whether `parent` is a strict ancestor of `obj`.
bool isAncector(AnyObject obj, AnyObject parent);

// Makes `go` a child of `root` at local position zero, no rotation, scale one.
void AddAsRoot(AnyObject go, AnyObject root);

// Destroys every child at once: the object has none when this returns.
void ClearChildren(AnyObject obj);

void SetGOActive(const platform::Component* component, bool active);

template <class Range>
void SetEnabled(const Range& array, bool val) {
    for (auto& behaviour : array)
        if (behaviour && !behaviour->IsDestroyed()) behaviour->SetEnabled(val);
}

template <class T>
void SetCompnentEnable(AnyObject obj, bool enabled) {
    platform::SceneObject* o = obj.get();
    if (!o) return;
    if (T* behaviour = o->GetComponent<T>()) behaviour->SetEnabled(enabled);
}

// True when the reference is set but its object or component has been destroyed. A raw
// pointer answers only until the end of the frame it was destroyed in (then it is freed);
// a Ref answers for good.
inline bool IsDestroyed(const platform::SceneObject* obj) { return obj && obj->IsDestroyed(); }
inline bool IsDestroyed(const platform::Component* obj) { return obj && obj->IsDestroyed(); }
template <class T>
bool IsDestroyed(const platform::Ref<T>& ref) {
    return ref.destroyed();
}

// Marks an object as changed for authoring tools; the application has none.
inline void setDirty(AnyObject) {}

// An error line, with the component's object path as context when given.
void LogError(const platform::Component* component, std::string_view message);

}  // namespace VelkStandardExt::UTILES
