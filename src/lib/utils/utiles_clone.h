// UTILES cloning: copies of interface objects and templates. A copy keeps the source's name,
// with no suffix, and its whole subtree; references inside the subtree point into the copy.
// The position forms work on the layout rectangle, the object's transform; an object without
// one is copied as it is. Failures are logged and give nothing.
#pragma once

#include <string_view>

#include "lib/utils/utiles_scene.h"
#include "platform/geometry.h"

namespace VelkStandardExt::UTILES {

// A copy of the packaged template of that name; logs "Unable to find " and the name when
// there is none.
platform::SceneObject* Create(std::string_view name);

// A copy of the object as a new root of the active scene.
platform::SceneObject* Clone(AnyObject obj);
// A copy under the source's parent with its local position, rotation and scale, anchored
// position, size delta and anchors.
platform::SceneObject* CloneInPlace(AnyObject obj);
// A copy under `parent` at a world position and rotation (degrees), with the source's scale.
platform::SceneObject* CloneWithParent(AnyObject obj, AnyObject parent, platform::Vector3 position,
                                       float rotation);
// A copy under the source's parent at the world position and rotation of `target`.
platform::SceneObject* CloneAtTrans(AnyObject obj, AnyObject target);

namespace detail {
// The component of `copy` that stands where `original` stands on its object.
platform::Component* Counterpart(const platform::Component& original, platform::SceneObject* copy);
}  // namespace detail

// The component forms return the copy's component of the same type.
template <class T>
requires std::is_base_of_v<platform::Component, T> T* Clone(T* component) {
    if (!component || component->IsDestroyed()) return nullptr;
    return static_cast<T*>(detail::Counterpart(*component, Clone(AnyObject(component))));
}
template <class T>
requires std::is_base_of_v<platform::Component, T> T* CloneInPlace(T* component) {
    if (!component || component->IsDestroyed()) return nullptr;
    return static_cast<T*>(detail::Counterpart(*component, CloneInPlace(AnyObject(component))));
}

}  // namespace VelkStandardExt::UTILES
