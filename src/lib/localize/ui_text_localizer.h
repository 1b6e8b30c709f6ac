// Makes a text element follow the current language: the text written in the layout (or set
// later by code) is the localization key, the element shows the key's string in the current
// language, its horizontal alignment flips for right-to-left languages and its font becomes
// the language's font of the same family.
//
// It applies the language when it becomes active and on every change announced before the
// new language is current; while inactive it does nothing.
#pragma once

#include <string>

#include "lib/localize/language_code.h"
#include "lib/localize/language_dir_codec.h"
#include "lib/localize/language_listener.h"
#include "platform/behaviour.h"
#include "platform/text.h"

namespace VelkStandardExt::Localize {

class UITextLocalizer : public platform::Behaviour {
    MIRELUNE_COMPONENT(UITextLocalizer)
  public:
    LanguageDir currentDir = LanguageDir::LeftToRight;
    std::string m_key;
    std::string localizedStr;
    int localizedLanguage = -1;

    const std::string& key() const { return m_key; }
    // A new, localizable key is applied at once; anything else is ignored.
    void SetKey(std::string value);

    // The string the element shows in a language.
    virtual std::string GetLocalizedString(LanguageCode language);
    void OnPreLanguageChanged(LanguageCode language);

    // The text element on the same object, found on first use.
    platform::Text* text();
    std::string currentFont();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    platform::Ref<platform::Text> m_text;
    LanguageListener listener_;
};

}  // namespace VelkStandardExt::Localize
