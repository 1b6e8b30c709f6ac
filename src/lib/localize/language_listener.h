// The subscription of a localized component to the store's language change: taken when the
// component becomes active, dropped when it becomes inactive.
#pragma once

#include <functional>

#include "lib/localize/language_code.h"
#include "platform/event.h"

namespace VelkStandardExt::Localize {

class LanguageListener {
  public:
    LanguageListener() = default;
    LanguageListener(const LanguageListener&) = delete;
    LanguageListener& operator=(const LanguageListener&) = delete;
    ~LanguageListener() { Stop(); }

    void Listen(std::function<void(LanguageCode)> onPreLanguageChanged);
    void Stop();
    bool listening() const { return id_ != 0; }

  private:
    platform::ListenerId id_ = 0;
};

}  // namespace VelkStandardExt::Localize
