// A loaded scene: a name and its root objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

class SceneObject;

class Scene {
  public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    SceneObject* FindRoot(const std::string& name) const;
    // Destroys every root.
    void Clear();

  private:
    friend class SceneObject;
    friend class Engine;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace platform
