/*
 * Listens to a video player while active and copies each announced frame into one texture per
 * target image. The textures are kept between frames and refreshed in place, so an image is given
 * its texture once and then follows the clip.
 */
#include "tests/video_censor.h"

MIRELUNE_REGISTER(VideoCensor, "VideoCensor", platform::Behaviour,
                  t.Field("videoPlayer", &VideoCensor::videoPlayer);
                  t.Field("renderTextures", &VideoCensor::renderTextures);)

void VideoCensor::OnEnable() {
    platform::VideoPlayer* player = videoPlayer.get();
    if (!player) return;
    player->sendFrameReadyEvents = true;
    listener_ =
        player->frameReady.AddListener([this](platform::VideoPlayer& p, long) { CopyFrame(p); });
    // Remembers the player that holds the listener, so OnDisable detaches from that one even if
    // videoPlayer has been changed since.
    listening_.Reset(player);
}

void VideoCensor::OnDisable() {
    if (platform::VideoPlayer* player = listening_.get())
        player->frameReady.RemoveListener(listener_);
    listening_.Reset(nullptr);
}

void VideoCensor::CopyFrame(platform::VideoPlayer& player) {
    // Slots match targets by index; an unset target keeps its place and is skipped.
    copies_.resize(renderTextures.size());
    for (size_t i = 0; i < renderTextures.size(); ++i) {
        platform::RawImage* target = renderTextures[i].get();
        if (!target) continue;
        if (!copies_[i]) copies_[i] = std::make_shared<platform::Texture>();
        *copies_[i] = player.texture();  // a copy keeps the target's own identity
        if (target->texture() != copies_[i].get()) target->SetTexture(copies_[i]);
    }
}
