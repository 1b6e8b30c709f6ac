/*
 * Drives the video intro from a single coroutine. OnEnable fills in the references the scene left
 * empty and starts Playing, which takes the steps in order: fade in, wait for the end of the
 * soundtrack, raise the backdrop, load the main scene, lower the backdrop, destroy the tree.
 */
#include "app/intro_player.h"

#include "platform/audio_clip.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_loader.h"
#include "platform/scene_object.h"
#include "platform/time.h"

MIRELUNE_REGISTER(IntroPlayer, "IntroPlayer", platform::Behaviour,
                  t.Field("texture", &IntroPlayer::texture);
                  t.Field("movieImage", &IntroPlayer::movieImage);
                  t.Field("backImage", &IntroPlayer::backImage);
                  t.Field("audioClip", &IntroPlayer::audioClip);
                  t.Field("dingLoop", &IntroPlayer::dingLoop);)

void IntroPlayer::OnEnable() {
    audioSource = GetComponent<platform::AudioSource>();
    if (!texture) texture = gameObject().GetComponentInChildren<platform::VideoPlayer>(true);
    if (!movieImage) movieImage = GetComponent<platform::RawImage>();
    // The player decodes into its own frame texture, which the raw image shows.
    if (movieImage && texture) movieImage->SetTexture(&texture->texture());
    StartCoroutine(Playing());
}

// The value is kept even without a backdrop image, so the loops in Playing that wait on backAlpha
// still end.
void IntroPlayer::SetBackAlpha(float value) {
    backAlpha = value;
    if (backImage) backImage->SetAlpha(backAlpha);
}

platform::Task IntroPlayer::Playing() {
    gameObject().SetAsLastSibling();
    SetBackAlpha(0);
    if (movieImage) movieImage->SetAlpha(0);
    co_await platform::WaitForSeconds{0.1f};
    // Kept across the change to the main scene (not while the intro scene is being built).
    platform::SceneObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    if (auto* engine = platform::Engine::Current()) engine->MoveToPersistent(root);

    platform::Log::Info("Start playing");
    std::shared_ptr<const platform::AudioClip> soundtrack;
    if (!audioClip.empty()) {
        if (auto loaded = platform::AudioClip::Load(audioClip))
            soundtrack = *loaded;
        else
            platform::Log::Error(loaded.error());
    }
    // Without a soundtrack the end is now.
    time = platform::Time::realtimeSinceStartup() + (soundtrack ? soundtrack->length() : 0);
    if (texture) texture->Play();
    if (audioSource && soundtrack) {
        audioSource->SetClip(soundtrack);
        audioSource->Play();
    }
    // At 2 per second the video is fully visible after half a second.
    while (alpha < 1) {
        co_await platform::EndOfFrame{};
        alpha += 2 * platform::Time::deltaTime();
        if (movieImage) movieImage->SetAlpha(alpha);
    }
    while (audioSource && audioSource->isPlaying()) {
        co_await platform::EndOfFrame{};
        // The backdrop rises by 1 per second, so it starts in the last second: with a 10 second
        // soundtrack, from second 9.
        if (time - platform::Time::realtimeSinceStartup() >= 1) continue;
        if (dingLoop && !dingLoop->isPlaying()) dingLoop->Play();
        SetBackAlpha(backAlpha + platform::Time::deltaTime());
        if (backAlpha >= 1) break;
    }
    // Covers the case where the loop above never reached the last second, such as a missing
    // soundtrack; the next loop then raises the rest of the backdrop.
    if (dingLoop && !dingLoop->isPlaying()) dingLoop->Play();
    while (backAlpha < 1) {
        co_await platform::EndOfFrame{};
        SetBackAlpha(backAlpha + platform::Time::deltaTime());
    }

    if (platform::Status loaded = platform::SceneLoader::LoadScene(kMainScene); !loaded)
        platform::Log::Error(loaded.error());
    // Hidden while the backdrop is opaque, or the video would show through as it fades.
    if (movieImage) movieImage->SetEnabled(false);
    SetBackAlpha(1);
    while (backAlpha > 0) {
        co_await platform::EndOfFrame{};
        SetBackAlpha(backAlpha - platform::Time::deltaTime());
    }
    // The root was made persistent, so the scene load does not remove it.
    platform::SceneObject::Destroy(root);
}
