// A speech bubble that types its text out at 20 characters per second of game time, with a
// typing sound while it types; Arabic text types from the right.
#pragma once

#include <string>

#include "lib/hud/text_typing_effect.h"
#include "platform/audio_source.h"
#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/text.h"

class ChatBubble : public platform::Behaviour {
    MIRELUNE_COMPONENT(ChatBubble)
  public:
    static constexpr float kCharactersPerSecond = 20;
    platform::Ref<platform::Text> chatText;
    platform::Ref<TextTypingEffect> chatTyping;
    platform::Ref<platform::AudioSource> typingAudioSource;
    float _typingSpeed = 0;  // progress per second

    void Show(const std::string& text);
    // Deactivates the bubble's object.
    void Disable();
    float typingSpeed() const { return _typingSpeed; }
    // A new positive speed starts the typing sound; zero or below stops it.
    void settypingSpeed(float value);

  protected:
    void OnEnable() override;
    void Update() override;
};
