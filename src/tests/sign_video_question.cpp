#include "tests/sign_video_question.h"

MIRELUNE_REGISTER(SignVideoQuestion, "SignVideoQuestion", VideoQuestionPlayer,
                  t.Field("signToPlay", &SignVideoQuestion::signToPlay);
                  t.Field("lastViewedSign", &SignVideoQuestion::lastViewedSign);
                  t.Operation("Play", &SignVideoQuestion::Play);
                  t.Operation("Replay", &SignVideoQuestion::Replay);)

void SignVideoQuestion::Play(const std::string& signVideoPath) {
    StopPlaying();
    // The time to answer starts once the sign has been shown (the routine's end releases it).
    if (timer) timer->Hold();
    if (!isActiveAndEnabled()) {
        signToPlay = signVideoPath;
        return;
    }
    playing = StartCoroutine(DoPlay(signVideoPath));
}

void SignVideoQuestion::Replay() {
    if (!lastViewedSign.empty() && isActiveAndEnabled()) Play(lastViewedSign);
}

void SignVideoQuestion::OnEnable() {
    VideoQuestionPlayer::OnEnable();
    if (signToPlay.empty()) return;
    // Emptied before playing, so the next enabling does not play the same sign again.
    const std::string path = std::exchange(signToPlay, {});
    Play(path);
}

void SignVideoQuestion::OnDisable() {
    VideoQuestionPlayer::OnDisable();
    // No sign will be shown here any more: the count must not stay held.
    if (timer && timer->held()) timer->Release();
    signToPlay.clear();
    lastViewedSign.clear();
}

platform::Task SignVideoQuestion::DoPlay(std::string signVideoPath) {
    lastViewedSign = signVideoPath;
    co_await platform::NextFrame{};
    co_await PlayLoaded(platform::VideoClip::Load(signVideoPath), signVideoPath);
}
