// Components attach behaviour and data to a scene object. The lifecycle, in order:
//   Awake      once, when the object is first active in the hierarchy (at once if it is)
//   OnEnable   each time the component becomes enabled and its object active
//   Start      once, before the first Update
//   Update, LateUpdate, OnGUI   every frame while enabled and active
//   OnDisable  each time it stops being enabled and active
//   OnDestroy  once, when it or its object is destroyed (only if it had woken)
// OnTransformParentChanged runs on the components of an object and its subtree when the
// object moves under another parent.
#pragma once

#include <string>

#include "platform/gui_event.h"
#include "platform/ref.h"
#include "platform/reflection.h"

namespace platform {

class Behaviour;
class SceneObject;

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    static const TypeInfo& StaticType();
    virtual const TypeInfo& type() const { return StaticType(); }

    SceneObject& gameObject() const { return *owner_; }
    const std::string& name() const;
    Lifetime& lifetime() { return lifetime_; }
    bool IsDestroyed() const { return !lifetime_.Alive(); }
    // Behaviours may be disabled; other components are always enabled.
    virtual bool IsEnabledSelf() const { return true; }
    bool isActiveAndEnabled() const;
    // This component as a behaviour, or null: the frame loop asks it of every component
    // several times a frame, where a dynamic cast would cost a type-name comparison each.
    virtual Behaviour* AsBehaviour() { return nullptr; }

    template <class T>
    T* GetComponent() const;

    // Destroys this component at once (OnDisable, OnDestroy); its memory goes at frame end.
    void Destroy();

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI(const GuiEvent&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTransformParentChanged() {}

  private:
    friend class SceneObject;
    friend class Engine;
    friend class Behaviour;
    friend struct LifecycleAccess;

    SceneObject* owner_ = nullptr;
    Lifetime lifetime_;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroying_ = false;
    bool started_ = false;
};

template <class C>
nlohmann::json FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>>::Write(
    const Ref<C>& r) {
    return r ? nlohmann::json(ObjectPath(&r->gameObject())) : nullptr;
}

}  // namespace platform
