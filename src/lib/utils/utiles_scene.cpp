/*
 * Looks up objects in the running engine's scene tree by slash-separated path, name or tag, and
 * switches, reparents or clears what it finds. Path lookups split the path into names, match the
 * first against the scene roots and descend one name per level. The other searches start from an
 * object the caller passes and look only below it. Nothing is cached, so each call walks the tree
 * as it stands, and a missing object gives null, an empty result or no action.
 */
#include "lib/utils/utiles_scene.h"

#include "lib/utils/util_log.h"
#include "platform/layout_rect.h"

namespace VelkStandardExt::UTILES {
namespace {

// Cuts at each slash and keeps empty pieces: "a/b" gives "a" and "b", "a/" gives "a" and "". The
// result has at least one entry, so FindExact can read names[0] unchecked. The views point into
// the caller's text, which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> names;
    while (true) {
        size_t slash = path.find('/');
        names.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) return names;
        path.remove_prefix(slash + 1);
    }
}

// Tries every child with the next name, so that of several objects sharing a path the first
// in scene order wins, as a walk comparing whole paths would find it.
platform::SceneObject* Descend(platform::SceneObject& at,
                               const std::vector<std::string_view>& names, size_t next) {
    if (next == names.size()) return &at;
    for (size_t i = 0; i < at.childCount(); ++i) {
        platform::SceneObject* child = at.GetChild(i);
        if (child->IsDestroyed() || child->name() != names[next]) continue;
        // A failed branch falls through to the next sibling. With two children named A where only
        // the second holds B, "A/B" is still found.
        if (platform::SceneObject* found = Descend(*child, names, next + 1)) return found;
    }
    return nullptr;
}

platform::SceneObject* FindExact(std::string_view path) {
    platform::Engine* engine = platform::Engine::Current();
    // Paths are absolute: without a leading slash and at least one character after it, nothing is
    // found.
    if (!engine || path.size() < 2 || path[0] != '/') return nullptr;
    auto names = SplitPath(path.substr(1));
    for (auto& scene : engine->scenes())
        for (size_t i = 0; i < scene->roots().size(); ++i) {
            platform::SceneObject* root = scene->roots()[i].get();
            if (root->IsDestroyed() || root->name() != names[0]) continue;
            if (platform::SceneObject* found = Descend(*root, names, 1)) return found;
        }
    return nullptr;
}

// A matching child is switched and its subtree is not entered, so matches nested below it keep
// their own state. The starting object itself is not tested.
template <class Matches>
void EnableMatching(platform::SceneObject* at, bool val, const Matches& matches) {
    if (!at) return;
    for (size_t i = 0; i < at->childCount(); ++i) {
        platform::SceneObject* child = at->GetChild(i);
        if (child->IsDestroyed()) continue;
        if (matches(child->name()))
            child->SetActive(val);
        else
            EnableMatching(child, val, matches);
    }
}

}  // namespace

std::string GetPath(AnyObject obj) {
    platform::SceneObject* o = obj.get();
    return o ? o->Path() : std::string();
}

std::string GetPathWithoutRoot(AnyObject obj) {
    platform::SceneObject* o = obj.get();
    if (!o || !o->parent()) return {};
    std::string path = o->Path();
    // The search starts at 1 to pass over the leading slash: "/Menu/Panel/Text" has its second
    // slash at 5 and gives "Panel/Text". Having no leading slash, the result is not a path that
    // Find accepts.
    size_t second = path.find('/', 1);
    return path.substr(second + 1);
}

platform::SceneObject* Find(std::string_view fullPathName) {
    if (!fullPathName.empty() && fullPathName[0] == '/') {
        // Only the root name gets the prefix: "/Menu/Button" is tried as "/_inst_Menu/Button"
        // first, and as written only if that fails.
        std::string instanced = "/_inst_" + std::string(fullPathName.substr(1));
        if (platform::SceneObject* found = FindExact(instanced)) return found;
    }
    return FindExact(fullPathName);
}

platform::SceneObject* FindGO(std::string_view fullPathName) { return Find(fullPathName); }

platform::SceneObject* findChildByName(AnyObject obj, std::string_view name) {
    platform::SceneObject* root = obj.get();
    if (!root) return nullptr;
    platform::SceneObject* found = nullptr;
    detail::VisitDescendants(*root, [&](platform::SceneObject& o) {
        if (o.name() == name) found = &o;
        // False after the first match ends the search; FindChildrenByTag returns true throughout
        // to gather every match.
        return !found;
    });
    return found;
}

std::vector<platform::SceneObject*> FindChildrenByTag(AnyObject obj, std::string_view tag) {
    std::vector<platform::SceneObject*> found;
    if (platform::SceneObject* root = obj.get())
        detail::VisitDescendants(*root, [&](platform::SceneObject& o) {
            if (o.tag() == tag) found.push_back(&o);
            return true;
        });
    return found;
}

void enableChildrenByName(AnyObject obj, bool val, std::string_view cName) {
    EnableMatching(obj.get(), val, [&](const std::string& name) { return name == cName; });
}

void enableByNameContain(AnyObject obj, bool val, std::string_view cName) {
    EnableMatching(obj.get(), val,
                   [&](const std::string& name) { return name.find(cName) != std::string::npos; });
}

bool isAncector(AnyObject obj, AnyObject parent) {
    platform::SceneObject* o = obj.get();
    platform::SceneObject* p = parent.get();
    if (!o || !p) return false;
    // Starts at the parent, so an object does not count as its own ancestor.
    for (platform::SceneObject* up = o->parent(); up; up = up->parent())
        if (up == p) return true;
    return false;
}

void AddAsRoot(AnyObject go, AnyObject root) {
    platform::SceneObject* o = go.get();
    if (!o) return;
    // SetParent logs a move it refuses; the object then stays where it is.
    (void)o->SetParent(root.get());
    if (auto* rect = o->GetComponent<platform::LayoutRect>()) {
        rect->SetLocalPosition({0, 0, 0});
        rect->rotation = 0;
        rect->localScale = {1, 1, 1};
    }
}

void ClearChildren(AnyObject obj) {
    platform::SceneObject* o = obj.get();
    if (!o) return;
    // The pointers are copied first because destroying a child may change the list being walked.
    std::vector<platform::SceneObject*> children;
    for (auto& child : o->children()) children.push_back(child.get());
    for (platform::SceneObject* child : children) platform::SceneObject::Destroy(child);
}

void SetGOActive(const platform::Component* component, bool active) {
    if (component && !component->IsDestroyed()) component->gameObject().SetActive(active);
}

void LogError(const platform::Component* component, std::string_view message) {
    if (component && !component->IsDestroyed())
        UtilLog(UtilLogLevel::Error,
                std::string(message) + " (" + component->gameObject().Path() + ")");
    else
        UtilLog(UtilLogLevel::Error, message);
}

}  // namespace VelkStandardExt::UTILES
