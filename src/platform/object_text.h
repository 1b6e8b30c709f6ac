// The text of an interface object, whatever carries it: an input field's text when the
// object has one, else a label's. Found through the reflection registry (the first
// component with a field "text", input fields first), so scripts, forms and tests read and
// write texts the same way for every kind of control.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class SceneObject;
class Component;

// The component whose "text" field the object shows; null when it has none.
Component* TextBearer(const SceneObject& object);
// Empty when the object carries no text.
std::optional<std::string> GetObjectText(const SceneObject& object);
bool SetObjectText(SceneObject& object, const std::string& text);

// Reads and writes one field by name on the first component that has it.
std::optional<nlohmann::json> GetObjectField(const SceneObject& object, std::string_view field);
bool SetObjectField(SceneObject& object, std::string_view field, const nlohmann::json& value);

}  // namespace platform
