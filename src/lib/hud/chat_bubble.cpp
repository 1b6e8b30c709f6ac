/*
 * Types a bubble's text out by raising a progress value from 0 to 1. Show turns the text's length
 * into a speed, Update adds that speed up over game time and sets it back to zero at the end, and
 * settypingSpeed switches the sound along with it.
 */
#include "lib/hud/chat_bubble.h"

#include "lib/arabic/utiles.h"
#include "platform/scene_object.h"
#include "platform/text_utf8.h"
#include "platform/time.h"

MIRELUNE_REGISTER(ChatBubble, "ChatBubble", platform::Behaviour,
                  t.Field("chatText", &ChatBubble::chatText);
                  t.Field("chatTyping", &ChatBubble::chatTyping);
                  t.Field("typingAudioSource", &ChatBubble::typingAudioSource);
                  t.Operation("Disable", &ChatBubble::Disable);)

void ChatBubble::Show(const std::string& text) {
    if (chatTyping) chatTyping->settypingProgress(0);
    if (chatText) chatText->SetText(text);
    if (chatTyping) chatTyping->rightToLeft = VelkStandardArabic::UTILES::IsArabic(text);
    // Counted in code points, not bytes: 40 of them give 20 / 40 = 0.5 progress per second, so two
    // seconds. Empty text gets speed 0, which avoids dividing by zero.
    const size_t length = platform::DecodeUtf8(text).size();
    settypingSpeed(length == 0 ? 0 : kCharactersPerSecond / static_cast<float>(length));
}

void ChatBubble::Disable() { gameObject().SetActive(false); }

void ChatBubble::settypingSpeed(float value) {
    if (value == _typingSpeed) return;
    _typingSpeed = value;
    if (!typingAudioSource) return;
    if (value > 0)
        typingAudioSource->Play();
    else
        typingAudioSource->Stop();
}

void ChatBubble::OnEnable() {
    // A text already in the label is typed again on each activation.
    if (chatText && !chatText->text.empty()) Show(chatText->text);
}

void ChatBubble::Update() {
    if (_typingSpeed <= 0 || !chatTyping) return;
    const float progress =
        chatTyping->typingProgress() + _typingSpeed * platform::Time::deltaTime();
    chatTyping->settypingProgress(progress);
    if (progress >= 1) settypingSpeed(0);
}
