/*
 * Reads and writes component fields by name through the type information, with special treatment
 * for the field "text". A lookup goes through the object's components in order, skips destroyed
 * ones, and searches each type and then its bases. Writing a text first tries the setters of
 * InputField and Text and falls back to the reflected field. Values travel as JSON, and a value
 * that a field refuses is logged.
 */
#include "platform/object_text.h"

#include "platform/input_field.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/text.h"

namespace platform {
namespace {

// Starts at the most derived type, so a field declared there hides one of the same name in a base.
const FieldInfo* FindFieldIn(const TypeInfo& type, std::string_view field) {
    for (const TypeInfo* t = &type; t; t = t->base)
        if (const FieldInfo* f = t->FindField(field)) return f;
    return nullptr;
}

// Also true for types derived from the named one, since the bases are compared too.
bool IsNamed(const TypeInfo& type, std::string_view name) {
    for (const TypeInfo* t = &type; t; t = t->base)
        if (t->name == name) return true;
    return false;
}

// Sets `info` only when it returns a component, so callers must test the result before they use
// it. The component remains owned by the object.
Component* FirstWithField(const SceneObject& object, std::string_view field,
                          const FieldInfo** info) {
    for (auto& c : object.components()) {
        // A destroyed component can still be in the list until the frame ends.
        if (c->IsDestroyed()) continue;
        if (const FieldInfo* f = FindFieldIn(c->type(), field)) {
            *info = f;
            return c.get();
        }
    }
    return nullptr;
}

// A value the field refuses is logged with the object, not dropped.
bool Reported(const SceneObject& object, const Status& set) {
    if (!set) Log::Error(object.Path() + ": " + set.error());
    return set.ok();
}

}  // namespace

Component* TextBearer(const SceneObject& object) {
    // Input fields win wherever they stand in the component order; only without one does the first
    // component with a "text" field count.
    for (auto& c : object.components())
        if (!c->IsDestroyed() && IsNamed(c->type(), "InputField") && FindFieldIn(c->type(), "text"))
            return c.get();
    const FieldInfo* info = nullptr;
    return FirstWithField(object, "text", &info);
}

std::optional<std::string> GetObjectText(const SceneObject& object) {
    Component* bearer = TextBearer(object);
    if (!bearer) return std::nullopt;
    // The lookup can't fail here, because TextBearer() returns only components that have the
    // field.
    nlohmann::json value = FindFieldIn(bearer->type(), "text")->write(*bearer);
    // A "text" field that holds something other than a string counts as no text.
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

bool SetObjectText(SceneObject& object, const std::string& text) {
    // Controls with their own setter get it, so what they show follows at once.
    if (auto* field = object.GetComponent<InputField>()) {
        field->SetText(text);
        return true;
    }
    if (auto* label = object.GetComponent<Text>()) {
        label->SetText(text);
        return true;
    }
    Component* bearer = TextBearer(object);
    // False means either that nothing carries a text or that the field refused it; only the
    // refusal is logged.
    if (!bearer) return false;
    LoadContext ctx;
    return Reported(object, FindFieldIn(bearer->type(), "text")->read(*bearer, text, ctx));
}

std::optional<nlohmann::json> GetObjectField(const SceneObject& object, std::string_view field) {
    const FieldInfo* info = nullptr;
    Component* c = FirstWithField(object, field, &info);
    if (!c) return std::nullopt;
    return info->write(*c);
}

bool SetObjectField(SceneObject& object, std::string_view field, const nlohmann::json& value) {
    const FieldInfo* info = nullptr;
    Component* c = FirstWithField(object, field, &info);
    if (!c) return false;
    LoadContext ctx;
    // Goes straight to the field's reader, even for "text", where SetObjectText() would prefer a
    // control's setter.
    return Reported(object, info->read(*c, value, ctx));
}

}  // namespace platform
