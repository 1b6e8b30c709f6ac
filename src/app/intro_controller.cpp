/*
 * Runs the launch as one coroutine, LaunchSteps, which sleeps between stages and resumes when a
 * time, a text, a button press or a sound is done. Two members carry the signals: startLaunch()
 * sets launch to release the wait for the press, and a non-null screenImage switches OnGUI from
 * idle to fading. The screenshot callback fills screenImage and starts HandOver, which puts up the
 * overlay and loads the main scene. The object has to be made persistent before that load, since
 * OnGUI goes on fading the picture and the sound afterwards and finally destroys the object.
 */
#include "app/intro_controller.h"

#include "app/screenshot_taker.h"
#include "lib/hud/reduce_motion.h"
#include "platform/canvas.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/gui_event.h"
#include "platform/log.h"
#include "platform/scene_loader.h"
#include "platform/scene_object.h"
#include "platform/time.h"

// The strings are the names under which scene data reaches these members, so renaming one breaks
// the data that uses it, while the C++ member can be renamed freely. The run-time state launch,
// screenImage and screenImageAlpha is left out. startLaunch is registered as an operation, so it
// can be called by name.
MIRELUNE_REGISTER(IntroController, "IntroController", platform::Behaviour,
                  t.Field("launchPanel", &IntroController::launchPanel);
                  t.Field("launchBtn", &IntroController::launchBtn);
                  t.Field("introText", &IntroController::introText);
                  t.Field("prelaunchFade", &IntroController::prelaunchFade);
                  t.Field("prelaunchPanelanimation", &IntroController::prelaunchPanelanimation);
                  t.Field("prelaunchPanelopen", &IntroController::prelaunchPanelopen);
                  t.Field("prelaunchPanelclose", &IntroController::prelaunchPanelclose);
                  t.Field("animation", &IntroController::animation);
                  t.Field("preAnim", &IntroController::preAnim);
                  t.Field("startAnim", &IntroController::startAnim);
                  t.Field("loopAnim", &IntroController::loopAnim);
                  t.Field("audioSource", &IntroController::audioSource);
                  t.Field("preClip", &IntroController::preClip);
                  t.Field("startClip", &IntroController::startClip);
                  t.Field("loopClip", &IntroController::loopClip);
                  t.Operation("startLaunch", &IntroController::startLaunch);)

std::shared_ptr<const platform::AudioClip> IntroController::LoadSound(
    const std::string& path) const {
    // An empty path means silence by choice and logs nothing. A failed load is logged, and both
    // cases return null, so play() handles them alike.
    if (path.empty()) return nullptr;
    auto clip = platform::AudioClip::Load(path);
    if (!clip) {
        platform::Log::Error(clip.error());
        return nullptr;
    }
    return *clip;
}

// Both channels are stopped before anything new starts, so an empty clip name or a sound that
// fails to load leaves silence or stillness instead of the previous loop. The loop argument
// reaches the sound alone. The motion setting is read afresh here, unlike reduced_, which keeps
// its value from Start().
void IntroController::play(const std::string& animationClip, const std::string& audioClip,
                           bool loop) {
    using VelkStandardExt::HUD::ReduceMotion;
    if (animation) {
        animation->Stop();
        if (!animationClip.empty() && !ReduceMotion::On()) animation->Play(animationClip);
    }
    if (!audioSource) return;
    audioSource->Stop();
    if (auto clip = LoadSound(audioClip)) {
        audioSource->SetClip(clip);
        audioSource->loop = loop;
        audioSource->Play();
    }
}

void IntroController::Start() {
    // Must come before the coroutine starts: LaunchSteps calls PlayPanel, which reads reduced_,
    // ahead of its first wait.
    reduced_ = VelkStandardExt::HUD::ReduceMotion::On();
    StartCoroutine(LaunchSteps());
}

void IntroController::PlayPanel(const std::string& clip) {
    if (prelaunchPanelanimation && !reduced_) prelaunchPanelanimation->Play(clip);
}

// The references are tested again after the waits, because an object can go away while the
// coroutine sleeps. A missing part skips its own stage and the sequence carries on.
platform::Task IntroController::LaunchSteps() {
    PlayPanel(prelaunchPanelopen);
    play(preAnim, preClip, true);
    if (launchBtn) launchBtn->SetActive(false);
    // This second is the minimum delay before the button appears, even when there is no text or it
    // is already typed.
    co_await platform::WaitForSecondsRealtime{1};
    // Without a typing text there is nothing to wait for.
    while (introText && introText->typingProgress() < 1) co_await platform::NextFrame{};
    if (launchBtn) launchBtn->SetActive(true);
    // Only the button sets it: a window may sleep until the press.
    platform::WaitUntilInput pressed{[this] { return launch; }};
    // Nothing here sets launch back to false, so the launch sequence runs once per controller.
    co_await pressed;
    PlayPanel(prelaunchPanelclose);
    // Reduced motion: a plain fade of a tenth of a second.
    const float fadeStep =
        reduced_ ? kFixedStep / VelkStandardExt::HUD::ReduceMotion::kFadeSeconds : kFixedStep;
    // Starting from opacity 1, the step of 0.02 takes about 50 frames, roughly 0.8 seconds at 60
    // frames a second. With reduced motion the step is 0.02 / 0.1 = 0.2, so about 5 frames. The
    // step ignores the frame time, so a slower display makes the fade last longer.
    while (prelaunchFade && prelaunchFade->Alpha() > 0) {
        prelaunchFade->SetAlpha(prelaunchFade->Alpha() - fadeStep);
        co_await platform::NextFrame{};
    }
    if (prelaunchFade) prelaunchFade->gameObject().SetActive(false);
    if (launchPanel) launchPanel->SetActive(true);
    if (prelaunchPanelanimation) prelaunchPanelanimation->gameObject().SetActive(false);
    // Played without looping, because the wait below ends when the sound stops. With no audio
    // source or no loadable sound, it ends at once.
    play(startAnim, startClip, false);
    while (audioSource && audioSource->isPlaying()) co_await platform::NextFrame{};
    // The loop keeps sounding across the scene change, and OnGUI lowers its volume along with the
    // picture.
    play(loopAnim, loopClip, true);
    // Without this the controller would be unloaded with the intro scene, and the cross-fade would
    // stop with it.
    if (auto* engine = platform::Engine::Current()) engine->MoveToPersistent(&gameObject());
    ScreenshotTaker* taker = ScreenshotTaker::instance();
    // Earlier listeners are dropped so that this capture is answered by the hand-over alone. The
    // listener is added before the capture is requested, so the event cannot fire unheard.
    taker->ScreenReadyEvent.RemoveAllListeners();
    // The hand-over runs here: the taker goes with the intro scene.
    platform::Ref<IntroController> self(this);
    taker->ScreenReadyEvent.AddListener([self, taker] {
        if (!self) return;
        // From here on OnGUI sees an image and starts counting the opacity down.
        self->screenImage = taker->screenshot();
        self->StartCoroutine(self->HandOver());
    });
    taker->TakeFullScreenshot();
}

platform::Task IntroController::HandOver() {
    screenImageAlpha = 1;
    ShowScreenImage();
    // Not inside the capture's interface pass: the intro scene goes with the load.
    co_await platform::NextFrame{};
    if (platform::Status loaded = platform::SceneLoader::LoadScene(kMainScene); !loaded)
        platform::Log::Error(loaded.error());
}

void IntroController::ShowScreenImage() {
    // As a child of the persistent controller, the overlay survives the scene load and is
    // destroyed together with it.
    auto* holder = platform::SceneObject::Create("ScreenImage", &gameObject());
    auto* canvas = holder->AddComponent<platform::Canvas>();
    canvas->scaleWithScreenSize = false;
    canvas->sortingOrder = 30000;  // over every screen of the main scene
    overlay_ = holder->AddComponent<platform::RawImage>();
    // The picture takes no pointer input, so it does not block the main scene's controls while it
    // fades.
    overlay_->raycastTarget = false;
    overlay_->SetTexture(screenImage);
    overlay_->color = {1, 1, 1, screenImageAlpha};
}

void IntroController::OnGUI(const platform::GuiEvent& event) {
    // One step a frame, on the repaint pass: the fade keeps its length however many passes
    // a frame has.
    if (!screenImage || event.type != platform::GuiEventType::Repaint) return;
    // The current opacity is applied before it is lowered, so the first repaint shows the
    // screenshot at full strength.
    if (overlay_) overlay_->color = {1, 1, 1, screenImageAlpha};
    if (audioSource) audioSource->SetVolume(screenImageAlpha);
    const float speed =
        reduced_ ? 1 / VelkStandardExt::HUD::ReduceMotion::kFadeSeconds : kCrossFadeSpeed;
    // Scaled by frame time, unlike the pre-launch fade: at 0.3 a second, going from 1 to 0 takes
    // about 3.3 seconds, or some 200 frames at 60 a second. Reduced motion uses 1 / 0.1 = 10 a
    // second, about 6 frames.
    screenImageAlpha -= platform::Time::deltaTime() * speed;
    if (screenImageAlpha >= 0) return;
    // Clearing the image first makes a further repaint return early. The overlay then lets go of
    // the texture too, before unused assets are unloaded. The cast picks the raw-pointer overload
    // of SetTexture, which a bare nullptr would leave open.
    screenImage.reset();
    if (overlay_) overlay_->SetTexture(static_cast<const platform::Texture*>(nullptr));
    platform::Device::CollectGarbage();
    platform::Device::UnloadUnusedAssets();
    platform::SceneObject::Destroy(&gameObject());
}
