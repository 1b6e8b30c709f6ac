/*
 * Looks at the object's own graphics before its label, and stops at the first non-empty text, so a
 * name set on a graphic wins even on a control.
 */
#include "platform/accessible_name.h"

#include "platform/graphic.h"
#include "platform/scene_object.h"
#include "platform/selectable.h"
#include "platform/text.h"

namespace platform {

std::string AccessibleName(const SceneObject& object) {
    for (Graphic* g : object.GetComponents<Graphic>())
        if (!g->accessibleName.empty()) return g->accessibleName;
    if (!object.GetComponent<Selectable>()) return {};
    const Text* label = object.GetComponentInChildren<Text>(true);
    return label ? label->text : std::string();
}

}  // namespace platform
