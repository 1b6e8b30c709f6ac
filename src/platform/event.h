// Notifications with any number of listeners. Invoke works on a copy of the listener list,
// so a listener may remove itself or others, or add new ones, while it runs.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

using ListenerId = int;

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    ListenerId AddListener(Handler handler) {
        auto entry = std::make_shared<Entry>(Entry{++lastId_, std::move(handler), true});
        entries_.push_back(entry);
        return entry->id;
    }

    void RemoveListener(ListenerId id) {
        auto it =
            std::find_if(entries_.begin(), entries_.end(), [id](auto& e) { return e->id == id; });
        if (it == entries_.end()) return;
        (*it)->live = false;
        entries_.erase(it);
    }

    void RemoveAllListeners() {
        for (auto& entry : entries_) entry->live = false;
        entries_.clear();
    }

    size_t ListenerCount() const { return entries_.size(); }

    void Invoke(Args... args) const {
        auto snapshot = entries_;
        for (auto& entry : snapshot)
            if (entry->live) entry->handler(args...);
    }

  private:
    struct Entry {
        ListenerId id;
        Handler handler;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    ListenerId lastId_ = 0;
};

}  // namespace platform
