// Scenes and templates are authored as JSON in the assets folder: scenes in
// assets/scenes/NAME.json, templates (row items and other copies) in
// assets/templates/NAME.json.
//
// A scene file holds its root objects; a template file holds one object:
//
//   {"name": "Main Scene",
//    "objects": [
//      {"name": "Canvas", "active": true, "tag": "Untagged",
//       "components": [{"type": "Canvas"},
//                      {"type": "LayoutRect", "sizeDelta": [1280, 720]}],
//       "children": [
//         {"name": "menuPanel", "active": false,
//          "components": [{"type": "MenuHandler", "enabled": false,
//                          "preTest": "/Canvas/menuPanel/Button - Pre"}]},
//         {"template": "Item - Report", "name": "row 1"}]}]}
//
//   assets/templates/Item - Report.json:
//   {"name": "Item - Report",
//    "components": [{"type": "ReportItem", "label": "./Label"}],
//    "children": [{"name": "Label", "components": [{"type": "Text", "text": "-"}]}]}
//
// Object keys: "name" (required, except in a template, whose file name is the default),
// "active" (default true), "tag" (default "Untagged"), "components", "children". An entry
// with "template" instead places a copy of that template; it may also set "name", "active"
// and "tag" of the copy's root.
// Component keys: "type" (a registered type), "enabled" (behaviours only) and the type's
// fields by name, in the field's JSON form (numbers, true/false, texts, [x, y], colours as
// "#RRGGBBAA", object paths). A reference is an absolute path ("/Canvas/menuPanel") or, in a
// template, a path from the template's root ("./Label", "." for the root itself).
// The scene's "name" is informational; the scene is named as it was loaded.
//
// Building happens with every object inactive: fields are set and references resolved once
// the whole tree exists, then the authored active flags are applied, so Awake and OnEnable
// see a complete tree. Any error (a file that does not parse, an unknown key, component type
// or field, a value of the wrong kind, a path that resolves to nothing) fails the whole load,
// leaves nothing of it behind and names the file, the object path and the reason:
//   assets/scenes/Main Scene.json: /Canvas/menuPanel: component MenuHandler: field preTest: no
//   object at /Canvas/x
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/event.h"
#include "platform/result.h"

namespace platform {

class SceneObject;

// Scenes replace the active one (single); additive loads would add to it.
enum class LoadSceneMode { Single, Additive };
const char* LoadSceneModeName(LoadSceneMode mode);

class SceneLoader {
  public:
    // The exit status of the program when a scene or another authored file is bad.
    static constexpr int kBadInputExitStatus = 2;

    // Replaces the engine's active scene with the scene of that name. A file that is missing
    // or does not parse leaves the current scene as it was; a scene that fails while being
    // built leaves an empty active scene.
    static Status LoadScene(std::string_view name);
    // Raised once a scene has been built and woken, with its name.
    static Event<const std::string&, LoadSceneMode>& sceneLoaded();
    // A copy of the template under `parent` (a root of the active scene when null).
    static Result<SceneObject*> Instantiate(std::string_view templateName, SceneObject* parent);
    // A copy of `original` and its subtree under `parent` (a root of the active scene when
    // null), with the same names, flags and field values. References into the subtree point
    // at the copy's objects; references outside it stay as they are.
    static Result<SceneObject*> Instantiate(const SceneObject& original, SceneObject* parent);

    // The same from documents already parsed; `file` names the source in messages.
    static Status BuildScene(const nlohmann::json& document, std::string_view sceneName,
                             std::string_view file);
    static Result<SceneObject*> BuildTemplate(const nlohmann::json& document,
                                              std::string_view templateName, SceneObject* parent,
                                              std::string_view file);
    // The entry that Instantiate(original) builds from: the subtree as a template document.
    static nlohmann::json Describe(const SceneObject& original);

  private:
    // `clonedFrom`: for copies, the original's path, whose references map onto the copy.
    static Result<SceneObject*> Build(const nlohmann::json& document, std::string_view defaultName,
                                      SceneObject* parent, const std::string& file,
                                      const std::string& clonedFrom);
};

}  // namespace platform
