/*
 * Loads the clip of a chosen sign and hands it to the shared player for playback at the stored
 * speed. Play stops the current run and starts DoPlay, which notifies the browser, waits a frame,
 * tries the two paths in turn and passes the outcome to PlayLoaded. When playback ends, the list's
 * Next button is enabled again.
 */
#include "tests/movie_question_new_gui.h"

#include "platform/button.h"
#include "platform/log.h"
#include "tests/movie_questions_list_new_gui.h"
#include "tests/playback_speed.h"

MovieQuestionNewGUI* MovieQuestionNewGUI::instance = nullptr;

MIRELUNE_REGISTER(MovieQuestionNewGUI, "MovieQuestionNewGUI", VideoQuestionPlayer,
                  t.Field("progrssSlider", &MovieQuestionNewGUI::progrssSlider);
                  t.Field("audioSource", &MovieQuestionNewGUI::audioSource);
                  t.Operation("SetPlaybackSpeed", &MovieQuestionNewGUI::SetPlaybackSpeed);)

void MovieQuestionNewGUI::Awake() { instance = this; }

void MovieQuestionNewGUI::OnDestroy() {
    // Another player may have registered itself since, and its registration must survive this
    // one's end.
    if (instance == this) instance = nullptr;
}

void MovieQuestionNewGUI::Start() {
    VideoQuestionPlayer::Start();
    if (texture) texture->SetTargetAudioSource(0, audioSource.get());
}

double MovieQuestionNewGUI::PlaybackSpeed() const { return playback_speed::Stored(); }

void MovieQuestionNewGUI::SetPlaybackSpeed(double speed) {
    // Store refuses a speed outside kChoices, such as 2, and the clip then keeps the speed it has.
    if (!playback_speed::Store(speed)) {
        platform::Log::Error(gameObject().Path() + ": no playback speed " + std::to_string(speed));
        return;
    }
    if (texture) (void)texture->setPlaybackSpeed(PlaybackSpeed());
}

void MovieQuestionNewGUI::Play(const std::string& signVideoPath, const std::string& signOrigPath) {
    // Ends the earlier run first, so that two DoPlay coroutines don't compete for the player.
    StopPlaying();
    playing = StartCoroutine(DoPlay(signVideoPath, signOrigPath));
}

// The path is taken by value because the coroutine outlives the call that starts it. The caller's
// `out` must live until the load ends; DoPlay ensures this by awaiting it.
platform::Task MovieQuestionNewGUI::LoadClip(std::string path,
                                             std::shared_ptr<const platform::VideoClip>& out) {
    // Lockstep runs load in place so that every run reaches the same frame.
    if (platform::VideoPlayer::lockstep() || path.empty()) {
        out = platform::VideoClip::Load(path);
        co_return;
    }
    auto request = std::make_shared<platform::VideoClipRequest>(path);
    // Named before the await: GCC destroys a temporary holding captures in a co_await
    // operand twice (scripts/check-co-await keeps such operands out).
    platform::WaitUntil loaded{[request] { return request->isDone(); }};
    co_await loaded;
    out = request->clip();
}

platform::Task MovieQuestionNewGUI::DoPlay(std::string signVideoPath, std::string signOrigPath) {
    if (platform::SceneObject* browser = progrssSlider.get())
        (void)browser->SendMessage("SetItemIndex", signVideoPath);  // a browser may not listen
    co_await platform::NextFrame{};
    std::shared_ptr<const platform::VideoClip> clip;
    co_await LoadClip(signVideoPath, clip);
    // The second path is tried when the first gives no clip; if both fail, PlayLoaded receives a
    // null clip.
    if (!clip) co_await LoadClip(signOrigPath, clip);
    // Named before the await: GCC miscompiles a conditional inside a co_await operand.
    std::string errorPath = signVideoPath;
    // Read after loading, so this is the sign selected at that moment; signVideoPath serves when
    // there is no list.
    if (auto* list = MovieQuestionsListNewGUI::Instance()) errorPath = list->currentVideoClip();
    co_await PlayLoaded(clip, errorPath);
}

void MovieQuestionNewGUI::OnPlaybackEnded() {
    // Counterpart of NextQuestion, which disables the button before moving on.
    auto* list = MovieQuestionsListNewGUI::Instance();
    if (list && list->NextButton) list->NextButton->SetInteractable(true);
}
