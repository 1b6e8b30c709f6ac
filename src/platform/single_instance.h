// Manager components that a scene holds once are reached through a static `instance` slot.
// The newest to wake takes the slot; one that is destroyed gives it back only while it still
// holds it, so a newer copy keeps it and the slot never points at a destroyed component.
//
//   void ReportManager::Awake() { platform::ClaimInstance(instance, this); }
//   void ReportManager::OnDestroy() { platform::ReleaseInstance(instance, this); }
#pragma once

namespace platform {

template <class T>
void ClaimInstance(T*& slot, T* self) {
    slot = self;
}

// Returns whether `self` held the slot.
template <class T>
bool ReleaseInstance(T*& slot, T* self) {
    if (slot != self) return false;
    slot = nullptr;
    return true;
}

}  // namespace platform
