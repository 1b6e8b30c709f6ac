/*
 * Builds live object trees from JSON documents for scenes, templates and copies of existing
 * objects. The public functions all end in a Builder, which works in two stages: Build creates the
 * objects inactive and fills in their components, then Finish resolves the queued references and
 * switches the objects on. A failure at either stage must be followed by Abandon, which removes
 * what was placed. Copying uses the same route, as Describe writes an object out in the form that
 * Build reads.
 */
#include "platform/scene_loader.h"

#include <set>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/reflection.h"
#include "platform/resources.h"
#include "platform/scene_object.h"

namespace platform {
namespace {

using nlohmann::json;

// Counts templates within templates; plain children do not add to it. A template that contains
// itself would otherwise recurse without end.
constexpr int kMaxTemplateDepth = 16;

// How references inside one built subtree are looked up.
struct Scope {
    SceneObject* root = nullptr;  // the template's root, or the copy's root
    std::string clonedFrom;       // for copies: the original's path, mapped onto `root`
};

// Resolves "." and "./A/B" from the scope's root, and "/A/B" from the whole scene. For a copy, a
// path into the original is redirected: with clonedFrom "/Card", "/Card/Title" finds Title in the
// copy. "/Card2" also begins with "/Card", but the next character is not '/', so it is looked up
// as an ordinary scene path.
SceneObject* Lookup(const Scope& scope, const std::string& path) {
    if (path == ".") return scope.root;
    if (path.rfind("./", 0) == 0) return scope.root ? scope.root->Find(path.substr(2)) : nullptr;
    const std::string& from = scope.clonedFrom;
    if (!from.empty() && path.rfind(from, 0) == 0) {
        if (path.size() == from.size()) return scope.root;
        if (path[from.size()] == '/') return scope.root->Find(path.substr(from.size() + 1));
    }
    if (!path.empty() && path[0] == '/') return FindObjectByPath(path);
    return nullptr;  // bare names are ambiguous in authored files
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string TemplateFile(std::string_view name) {
    return "templates/" + std::string(name) + ".json";
}

std::string_view WithoutJsonSuffix(std::string_view name) {
    // The name must be longer than the suffix, so ".json" alone is left as it is and never becomes
    // empty.
    if (name.size() > 5 && name.substr(name.size() - 5) == ".json") name.remove_suffix(5);
    return name;
}

// Builds object trees inactive, then resolves references and applies the active flags.
class Builder {
  public:
    // Field readers queue their object references instead of looking them up at once, since the
    // target may come later in the document.
    Builder() { context_.deferReferences = true; }

    struct Options {
        std::string_view defaultName;  // a template's root may leave out its name
        bool startsScope = false;      // the object is the root of a template or copy
        bool top = false;              // the object is one of the roots this builder places
    };
    // Builds `entry` under `parent`; null (with error()) on failure.
    SceneObject* Build(const json& entry, SceneObject* parent, const std::string& file, Scope scope,
                       int depth, Options options);
    // Runs the deferred references, then activates what was authored active.
    bool Finish();
    // Destroys everything built so far; nothing of it had woken.
    void Abandon();
    const std::string& error() const { return error_; }

  private:
    // Refs, since an Awake run by Finish may destroy objects (or the whole scene).
    struct Placed {
        Ref<SceneObject> object;
        // The authored flag, held back until Finish because the object itself is created inactive.
        bool active;
        bool top;
    };
    bool Fail(const std::string& where, const std::string& reason) {
        error_ = where + ": " + reason;
        return false;
    }
    SceneObject* FailAt(const std::string& where, const std::string& reason) {
        Fail(where, reason);
        return nullptr;
    }
    SceneObject* BuildFromTemplate(const json& entry, SceneObject* parent, const std::string& where,
                                   int depth, bool top);
    bool CheckKeys(const json& entry, const std::set<std::string, std::less<>>& allowed,
                   const std::string& where);
    bool AddComponents(SceneObject& object, const json& list, const std::string& where,
                       const Scope& scope);
    bool AddComponent(SceneObject& object, const json& entry, const std::string& where,
                      const Scope& scope);
    bool SetField(Component& component, const FieldInfo& field, const json& value,
                  const std::string& where, const Scope& scope);

    LoadContext context_;
    // In order of creation, so a parent always precedes its children. Finish relies on this when
    // it walks the list backwards.
    std::vector<Placed> placed_;
    std::string error_;
};

bool Builder::CheckKeys(const json& entry, const std::set<std::string, std::less<>>& allowed,
                        const std::string& where) {
    for (auto& [key, value] : entry.items())
        if (!allowed.count(key)) return Fail(where, "unknown key " + Quoted(key));
    return true;
}

// Checks the whole entry before creating its object, then adds components and then children. The
// scope is passed by value: a root set here reaches the children below but not the caller's other
// entries.
SceneObject* Builder::Build(const json& entry, SceneObject* parent, const std::string& file,
                            Scope scope, int depth, Options options) {
    std::string parentPath = parent ? parent->Path() : std::string();
    if (!entry.is_object())
        return FailAt(file + ": " + parentPath + "/", "an object entry must be a JSON object");
    auto nameIt = entry.find("name");
    if (nameIt != entry.end() && !nameIt->is_string())
        return FailAt(file + ": " + parentPath + "/", "\"name\" must be a text");
    // The entry's own name comes first, then the default from the caller. The template's name,
    // tried next, only serves the messages: {"template": "Card"} is reported as "/Card".
    std::string name =
        nameIt != entry.end() ? nameIt->get<std::string>() : std::string(options.defaultName);
    if (name.empty() && entry.contains("template") && entry["template"].is_string())
        name = entry["template"];
    std::string where = file + ": " + parentPath + "/" + name;
    // Leaves before the key check below, because a template entry allows other keys: it may not
    // list components or children of its own.
    if (entry.contains("template"))
        return BuildFromTemplate(entry, parent, where, depth, options.top);
    if (name.empty()) return FailAt(where, "an object needs a \"name\"");
    if (!CheckKeys(entry, {"name", "active", "tag", "components", "children"}, where))
        return nullptr;
    // The defaults are json values, so an entry of the wrong type comes back unchanged and meets
    // the checks below, rather than throwing during conversion.
    auto active = entry.value("active", json(true));
    auto tag = entry.value("tag", json("Untagged"));
    auto components = entry.value("components", json::array());
    auto children = entry.value("children", json::array());
    if (!active.is_boolean()) return FailAt(where, "\"active\" must be true or false");
    if (!tag.is_string()) return FailAt(where, "\"tag\" must be a text");
    if (!components.is_array()) return FailAt(where, "\"components\" must be a list");
    if (!children.is_array()) return FailAt(where, "\"children\" must be a list");

    SceneObject* object = SceneObject::Create(name, parent);
    object->SetActive(false);  // it has no components yet: this calls nothing
    object->SetTag(tag.get<std::string>());
    // Recorded before the components are added, so that Abandon also finds a tree that fails
    // halfway.
    placed_.push_back({Ref<SceneObject>(object), active.get<bool>(), options.top});
    if (options.startsScope) scope.root = object;
    if (!AddComponents(*object, components, where, scope)) return nullptr;
    // Children get default options: they are not top objects, start no scope and must bring a name
    // or a template.
    for (auto& child : children)
        if (!Build(child, object, file, scope, depth, {})) return nullptr;
    return object;
}

SceneObject* Builder::BuildFromTemplate(const json& entry, SceneObject* parent,
                                        const std::string& where, int depth, bool top) {
    if (!CheckKeys(entry, {"template", "name", "active", "tag"}, where)) return nullptr;
    const json& name = entry["template"];
    if (!name.is_string()) return FailAt(where, "\"template\" must be a text");
    // Objects of the document itself are at depth 0, so sixteen levels of templates are built and
    // the seventeenth is refused.
    if (depth >= kMaxTemplateDepth)
        return FailAt(where, "templates nest deeper than " + std::to_string(kMaxTemplateDepth) +
                                 " (does a template contain itself?)");
    std::string templateName = name.get<std::string>();
    auto document = Resources::LoadJson(TemplateFile(templateName));
    if (!document) return FailAt(where, document.error());
    if (!(*document)->is_object())
        return FailAt(Resources::DisplayName(TemplateFile(templateName)),
                      "a template must be one object entry");
    // The instance's own keys override those of the template's root.
    json merged = **document;
    for (const char* key : {"name", "active", "tag"})
        if (entry.contains(key)) merged[key] = entry[key];
    // A fresh scope makes "./" paths in the template start at its own root, not at the object that
    // contains it. The template's file name is passed on as well, so errors inside point there. If
    // its root has no name, the template's name is used.
    SceneObject* object = Build(merged, parent, Resources::DisplayName(TemplateFile(templateName)),
                                Scope{}, depth + 1, {templateName, true, top});
    // Errors inside the template also say where it was placed.
    if (!object) error_ += " (template placed at " + where + ")";
    return object;
}

bool Builder::AddComponents(SceneObject& object, const json& list, const std::string& where,
                            const Scope& scope) {
    for (auto& entry : list)
        if (!AddComponent(object, entry, where, scope)) return false;
    return true;
}

bool Builder::AddComponent(SceneObject& object, const json& entry, const std::string& where,
                           const Scope& scope) {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
        return Fail(where, "a component entry must be an object with a \"type\" text");
    std::string typeName = entry["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) return Fail(where, "unknown component type " + Quoted(typeName));
    if (!type->create)
        return Fail(where, "component type " + Quoted(typeName) + " cannot be created");
    // The object is still inactive, so the fields below are set before the component can wake.
    Component* component = object.AddComponent(*type);
    std::string here = where + ": component " + typeName;
    // The JSON object iterates its keys in sorted order, so fields are set alphabetically and not
    // in the order of the file.
    for (auto& [key, value] : entry.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
            // Only a Behaviour can be switched off; on other components "enabled" is an error,
            // even when the value is true.
            auto* behaviour = dynamic_cast<Behaviour*>(component);
            if (!behaviour) return Fail(here, "has no \"enabled\" flag");
            if (!value.is_boolean())
                return Fail(here + ": field enabled", "expected true or false");
            behaviour->SetEnabled(value.get<bool>());
            continue;
        }
        const FieldInfo* field = type->FindField(key);
        if (!field) return Fail(here, "unknown field " + Quoted(key));
        if (!SetField(*component, *field, value, here, scope)) return false;
    }
    return true;
}

bool Builder::SetField(Component& component, const FieldInfo& field, const json& value,
                       const std::string& where, const Scope& scope) {
    // Set again for each field, as the scope changes from one template to the next. The function
    // holds its own copy of the scope, so it stays valid after the Build call that supplied it has
    // returned.
    context_.findObject = [scope](const std::string& path) { return Lookup(scope, path); };
    // Marks where this field's references start. Without it, steps queued by earlier fields would
    // be wrapped again and name the wrong place.
    size_t before = context_.pending.size();
    std::string here = where + ": field " + field.name;
    if (Status read = field.read(component, value, context_); !read)
        return Fail(here, read.error());
    // Deferred references report with the place they came from.
    for (size_t i = before; i < context_.pending.size(); ++i) {
        // The old step is moved into the new one that takes its slot. A step returns an empty text
        // on success, which must stay empty, since Finish treats any other text as a failure.
        context_.pending[i] = [step = std::move(context_.pending[i]), here]() -> std::string {
            std::string reason = step();
            return reason.empty() ? reason : here + ": " + reason;
        };
    }
    return true;
}

// All references are resolved before anything is activated, so code that runs on waking finds its
// fields linked. It also means that a failure here comes while the whole tree is still asleep and
// can be abandoned.
bool Builder::Finish() {
    for (auto& step : context_.pending)
        if (std::string reason = step(); !reason.empty()) {
            error_ = reason;
            return false;
        }
    context_.pending.clear();
    // Inner objects first, while their roots are still inactive; then the roots in order,
    // so that each subtree wakes parents before children.
    for (auto it = placed_.rbegin(); it != placed_.rend(); ++it)
        if (!it->top && it->object) it->object->SetActive(it->active);
    for (auto& placed : placed_)
        if (placed.top && placed.object) placed.object->SetActive(placed.active);
    return true;
}

void Builder::Abandon() {
    // Only the roots are destroyed by name; the rest of each tree goes with its root.
    for (auto& placed : placed_)
        if (placed.top) SceneObject::Destroy(placed.object.get());
    placed_.clear();
    context_.pending.clear();
}

}  // namespace

Event<const std::string&, LoadSceneMode>& SceneLoader::sceneLoaded() {
    // Created on first use, so handlers can subscribe while other statics are still being
    // initialised.
    static Event<const std::string&, LoadSceneMode> event;
    return event;
}

const char* LoadSceneModeName(LoadSceneMode mode) {
    return mode == LoadSceneMode::Additive ? "Additive" : "Single";
}

Status SceneLoader::BuildScene(const json& document, std::string_view sceneName,
                               std::string_view file) {
    std::string where(file);
    if (!document.is_object()) return Failure{where + ": a scene must be a JSON object"};
    for (auto& [key, value] : document.items())
        if (key != "name" && key != "objects")
            return Failure{where + ": unknown key " + Quoted(key)};
    if (document.contains("name") && !document["name"].is_string())
        return Failure{where + ": \"name\" must be a text"};
    auto objects = document.find("objects");
    if (objects == document.end() || !objects->is_array())
        return Failure{where + ": a scene needs an \"objects\" list"};
    Engine* engine = Engine::Current();
    if (!engine) return Failure{where + ": no engine is running"};
    // The document's outer form has been checked by now, so a file that fails those checks leaves
    // the current scene as it was. Later errors, found inside the objects, end with an empty scene
    // instead.
    engine->NewScene(std::string(sceneName));
    Builder builder;
    bool built = true;
    // Scene roots are top objects but start no scope, so "." and "./" paths find nothing in them;
    // references between scene objects need a full path beginning with '/'.
    for (auto& entry : *objects)
        if (!(built =
                  builder.Build(entry, nullptr, where, Scope{}, 0, {{}, false, true}) != nullptr))
            break;
    if (built && builder.Finish()) {
        // Raised after Finish, so handlers meet a scene whose objects are linked and activated.
        sceneLoaded().Invoke(std::string(sceneName), LoadSceneMode::Single);
        return Status();
    }
    // Abandon keeps the error text, which is still read for the returned failure.
    builder.Abandon();
    engine->activeScene().Clear();
    return Failure{builder.error()};
}

Status SceneLoader::LoadScene(std::string_view name) {
    // "Main Scene" and "Main Scene.json" both lead to scenes/Main Scene.json, and the scene's name
    // has no suffix either way.
    std::string file = "scenes/" + std::string(WithoutJsonSuffix(name)) + ".json";
    auto document = Resources::LoadJson(file);
    if (!document) return Failure{document.error()};
    return BuildScene(**document, WithoutJsonSuffix(name), Resources::DisplayName(file));
}

Result<SceneObject*> SceneLoader::BuildTemplate(const json& document, std::string_view templateName,
                                                SceneObject* parent, std::string_view file) {
    // An empty clonedFrom turns off the redirecting of paths, which only copies need.
    return Build(document, templateName, parent, std::string(file), {});
}

Result<SceneObject*> SceneLoader::Build(const json& document, std::string_view defaultName,
                                        SceneObject* parent, const std::string& file,
                                        const std::string& clonedFrom) {
    // An object without a parent becomes a root and needs a running engine; below an existing
    // parent it can be built without one.
    if (!Engine::Current() && !parent) return Failure{file + ": no engine is running"};
    Builder builder;
    // The scope's root is still null here and is filled in by Build as soon as the object exists,
    // before any of its fields are read.
    SceneObject* object = builder.Build(document, parent, file, Scope{nullptr, clonedFrom}, 0,
                                        {defaultName, true, true});
    if (object && builder.Finish()) return object;
    builder.Abandon();
    return Failure{builder.error()};
}

Result<SceneObject*> SceneLoader::Instantiate(std::string_view templateName, SceneObject* parent) {
    std::string file = TemplateFile(WithoutJsonSuffix(templateName));
    auto document = Resources::LoadJson(file);
    if (!document) return Failure{document.error()};
    return BuildTemplate(**document, WithoutJsonSuffix(templateName), parent,
                         Resources::DisplayName(file));
}

// Writes the object and everything below it with the keys that Build accepts, so the two must
// change together. Templates are not mentioned in the result: their objects are written out in
// full.
json SceneLoader::Describe(const SceneObject& original) {
    json entry = {
        {"name", original.name()}, {"active", original.activeSelf()}, {"tag", original.tag()}};
    json components = json::array();
    for (auto& component : original.components()) {
        // Destroyed components can still be in the list, and a copy must not bring them back;
        // children are filtered in the same way.
        if (component->IsDestroyed()) continue;
        const TypeInfo& type = component->type();
        json fields = {{"type", type.name}};
        if (auto* behaviour = dynamic_cast<const Behaviour*>(component.get()))
            fields["enabled"] = behaviour->enabled();
        // Goes from the component's own type up through its bases. The first value stored under a
        // name stays, so a derived field hides a base field of the same name, and "type" and
        // "enabled" are not overwritten.
        for (const TypeInfo* t = &type; t; t = t->base)
            for (auto& field : t->fields)
                if (!fields.contains(field.name)) fields[field.name] = field.write(*component);
        components.push_back(std::move(fields));
    }
    json children = json::array();
    for (auto& child : original.children())
        if (!child->IsDestroyed()) children.push_back(Describe(*child));
    entry["components"] = std::move(components);
    entry["children"] = std::move(children);
    return entry;
}

Result<SceneObject*> SceneLoader::Instantiate(const SceneObject& original, SceneObject* parent) {
    // Described first and built after, so a copy placed inside its own original is safe.
    json description = Describe(original);
    // Passing the original's path makes references that point inside the original land on the
    // matching objects of the copy. References to objects elsewhere keep their target.
    return Build(description, original.name(), parent, "copy of " + original.Path(),
                 original.Path());
}

}  // namespace platform
