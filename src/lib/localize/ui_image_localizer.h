// Shows a language's own image: the localization table holds, per language, the resource
// path of the image, under the key `key_`.
#pragma once

#include <string>

#include "lib/localize/language_code.h"
#include "lib/localize/language_listener.h"
#include "platform/behaviour.h"
#include "platform/image.h"

namespace VelkStandardExt::Localize {

class UIImageLocalizer : public platform::Behaviour {
    MIRELUNE_COMPONENT(UIImageLocalizer)
  public:
    std::string key_;
    bool inited = false;

    void OnPreLanguageChanged(LanguageCode language);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::Ref<platform::Image> image_;
    LanguageListener listener_;
};

}  // namespace VelkStandardExt::Localize
