// Flips a text's horizontal alignment with the language's direction, leaving its string
// alone (texts whose content code sets).
#pragma once

#include <string>

#include "lib/localize/language_code.h"
#include "lib/localize/language_dir_codec.h"
#include "lib/localize/language_listener.h"
#include "platform/behaviour.h"
#include "platform/text.h"

namespace VelkStandardExt::Localize {

class UITextLocalizeLayout : public platform::Behaviour {
    MIRELUNE_COMPONENT(UITextLocalizeLayout)
  public:
    LanguageDir currentDir = LanguageDir::LeftToRight;
    bool init = false;

    void OnPreLanguageChanged(LanguageCode language);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::Ref<platform::Text> _text;
    LanguageListener listener_;
};

// A sign that points along the reading direction, such as a row's "open" chevron: the
// text shows `leftToRight` or `rightToLeft` after the language's direction.
class UIDirectionalGlyph : public platform::Behaviour {
    MIRELUNE_COMPONENT(UIDirectionalGlyph)
  public:
    std::string leftToRight;
    std::string rightToLeft;

    void OnPreLanguageChanged(LanguageCode language);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    LanguageListener listener_;
};

// Aligns a text to the right for a right-to-left language and to the left otherwise, once,
// when it becomes active.
class LocalizeLayout : public platform::Behaviour {
    MIRELUNE_COMPONENT(LocalizeLayout)
  protected:
    void OnEnable() override;
};

}  // namespace VelkStandardExt::Localize
