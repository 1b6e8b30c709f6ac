/*
 * Holds at most one store subscription per object: Listen drops the previous one before adding
 * another, and id 0 means none, so Stop can be repeated.
 */
#include "lib/localize/language_listener.h"

#include <utility>

#include "lib/localize/localization.h"

namespace VelkStandardExt::Localize {

void LanguageListener::Listen(std::function<void(LanguageCode)> onPreLanguageChanged) {
    Stop();
    id_ =
        Localization::Instance().OnPreLanguageChanged.AddListener(std::move(onPreLanguageChanged));
}

void LanguageListener::Stop() {
    if (id_ == 0) return;
    Localization::Instance().OnPreLanguageChanged.RemoveListener(id_);
    id_ = 0;
}

}  // namespace VelkStandardExt::Localize
