// Weak references to scene objects and components. A Ref reads as null once its target is
// destroyed, so a field that points at another object never dangles.
#pragma once

#include <memory>

namespace platform {

// Every scene object and component owns one of these; Refs watch it.
class Lifetime {
  public:
    Lifetime() : alive_(std::make_shared<bool>(true)) {}
    ~Lifetime() { *alive_ = false; }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    void End() { *alive_ = false; }
    bool Alive() const { return *alive_; }
    std::weak_ptr<bool> Watch() const { return alive_; }

  private:
    std::shared_ptr<bool> alive_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }

    void Reset(T* target) {
        target_ = target;
        watch_ = target ? target->lifetime().Watch() : std::weak_ptr<bool>();
    }

    T* get() const {
        auto alive = watch_.lock();
        return alive && *alive ? target_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Set to a target that has since been destroyed.
    bool destroyed() const { return target_ && !get(); }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

  private:
    T* target_ = nullptr;
    std::weak_ptr<bool> watch_;
};

}  // namespace platform
