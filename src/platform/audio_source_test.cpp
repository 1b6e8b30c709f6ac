/*
 * Checks sound playback by stepping an engine in fixed sixtieths of a second and reading back what
 * the audio output mixed, so no sound device is needed. The clips hold one constant level, which
 * lets an expected sample be worked out as level times gain. The output's mix and its count of
 * sent frames outlive each engine, so tests compare counts before and after instead of reading
 * totals.
 */
#include "platform/audio_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "platform/audio_mixer.h"
#include "platform/audio_output.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "platform/scene_object.h"
#include "platform/temp_folder_test.h"
#include "platform/time.h"
#include "platform/video_test_clips.h"

namespace platform {
namespace {

// A stereo 16-bit WAV at 24 kHz holding one constant level: resampling to the output's
// 48 kHz keeps the level, so the mix shows the gain directly.
std::string Wav(double seconds, std::int16_t level) {
    const std::uint32_t rate = 24000, frames = static_cast<std::uint32_t>(seconds * rate);
    // The four dots hold the place of the RIFF size, which is known only once the samples are in
    // and is patched at offset 4 below.
    std::string out = "RIFF....WAVEfmt ";
    auto put32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    put32(16);
    put16(1);  // PCM
    put16(2);
    put32(rate);
    // Bytes per second: each stereo frame takes two 16-bit samples, 4 bytes.
    put32(rate * 4);
    put16(4);
    put16(16);
    out += "data";
    put32(frames * 4);
    for (std::uint32_t i = 0; i < frames * 2; ++i) put16(static_cast<std::uint16_t>(level));
    // The RIFF size leaves out its own tag and size field, 8 bytes.
    const std::uint32_t riff = static_cast<std::uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riff, 4);
    return out;
}

// Adds one frame's worth of silence to the mix on every update.
class FrameOfSilence : public Behaviour {
    MIRELUNE_COMPONENT(FrameOfSilence)
  protected:
    void Update() override {
        // 800 frames are 1/60 s at 48 kHz, two samples to a frame.
        static const std::int16_t silence[2 * 800] = {};
        AudioOutput::Mix(silence, 800, 1.0f);
    }
};
MIRELUNE_REGISTER(FrameOfSilence, "FrameOfSilence", Behaviour, )

class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder.Write("sounds/tone.wav", Wav(0.5, 10000));
        Resources::SetRoot(folder.path());
        source = SceneObject::Create("speaker")->AddComponent<AudioSource>();
        auto clip = AudioClip::Load("sounds/tone");
        ASSERT_TRUE(clip) << clip.error();
        source->SetClip(*clip);
    }
    void TearDown() override { Resources::ClearCacheForTests(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
    }
    float MixLevel() const {
        const auto& mix = AudioOutput::LastMix();
        // A sample from the middle of the mix, away from its ends; 0 when nothing was mixed.
        return mix.empty() ? 0 : mix[mix.size() / 2];
    }

    test_support::TempFolder folder;
    Engine engine;
    AudioSource* source = nullptr;
};

// Engines come and go in tests; one that starts where an ended one stood in memory still
// sends each frame's mix in its own render phase.
TEST(AudioOutputTest, AnEngineAtTheAddressOfAnEndedOneSendsEveryFramesMix) {
    // Both engines are built in this storage, so the second has the first one's address. If the
    // output still held that address as hooked, it would add no render hook and the second run
    // would send nothing during its step.
    alignas(Engine) unsigned char place[sizeof(Engine)];
    for (int run = 0; run < 2; ++run) {
        Engine* engine = new (place) Engine;
        SceneObject::Create("silence")->AddComponent<FrameOfSilence>();
        const size_t before = AudioOutput::SentFrames();
        engine->Step(1.0 / 60);
        EXPECT_EQ(AudioOutput::SentFrames() - before, 800u) << "engine " << run;
        engine->~Engine();
    }
}

TEST_F(AudioSourceTest, PlaysOnGameTimeToTheEndOfTheClip) {
    EXPECT_NEAR(source->clipLength(), 0.5, 0.001);
    const size_t sentBefore = AudioOutput::SentFrames();
    source->Play();
    Frames(15);
    EXPECT_NEAR(source->time(), 0.25, 0.001);
    EXPECT_NEAR(MixLevel(), 10000, 2);
    EXPECT_EQ(AudioOutput::LastMix().size(), 800u * AudioClip::kChannels);  // 1/60 s

    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_NEAR(source->time(), 0.25, 0.001);
    EXPECT_TRUE(source->isPlaying());
    Time::SetTimeScale(1);

    // With the 15 frames before the pause this makes 31, one more than the 30 that 0.5 s takes, so
    // rounding cannot leave the clip unfinished.
    Frames(16);
    EXPECT_FALSE(source->isPlaying());
    // Every sample reached the output, the last frame's too, though nothing plays after it.
    EXPECT_EQ(AudioOutput::SentFrames() - sentBefore, 24000u);
}

TEST_F(AudioSourceTest, LoopingWrapsAndVolumeAndMixerScaleTheSound) {
    AudioMixer& mixer = AudioMixer::Get("Test");
    mixer.Expose("Voice", -6.0206f);  // half the amplitude
    source->mixer = "Test";
    source->mixerParameter = "Voice";
    source->SetVolume(0.5f);
    source->loop = true;
    source->Play();
    Frames(45);  // 0.75 s of a 0.5 s clip
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25, 0.001);
    // 10000 × 0.5 volume × 0.5 mixer gain.
    EXPECT_NEAR(MixLevel(), 2500, 2);

    float db = 0;
    EXPECT_FALSE(mixer.SetFloat("Unknown", 3));
    EXPECT_FALSE(mixer.GetFloat("Unknown", db));
    EXPECT_TRUE(mixer.SetFloat("Voice", -80));
    Frames(1);
    // Plain conversion of -80 dB would leave 10000 × 0.5 × 0.0001 = 0.5 in the float mix, so an
    // exact zero needs that level to count as silence.
    EXPECT_EQ(MixLevel(), 0);
    EXPECT_TRUE(mixer.ClearFloat("Voice"));
    EXPECT_TRUE(mixer.GetFloat("Voice", db));
    EXPECT_FLOAT_EQ(db, -6.0206f);
}

TEST_F(AudioSourceTest, OggSoundsLoadLikeWav) {
    ASSERT_TRUE(testclips::WriteSound(folder / "sounds/chime.ogg", 0.25, -6000));
    auto clip = AudioClip::Load("sounds/chime");
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_NEAR((*clip)->length(), 0.25, 0.03);
    source->SetClip(*clip);
    source->Play();
    // Three frames are 0.05 s, well inside the clip.
    Frames(3);
    EXPECT_NEAR(MixLevel(), -6000, 2);
}

TEST_F(AudioSourceTest, AMissingOrDamagedSoundIsAnError) {
    folder.Write("sounds/bad.wav", "RIFF nonsense");
    for (const char* path : {"sounds/none", "sounds/bad"}) {
        auto clip = AudioClip::Load(path);
        EXPECT_FALSE(clip) << path;
        // The error must name the path as it was asked for, without an extension.
        EXPECT_NE(clip.error().find(path), std::string::npos) << clip.error();
    }
}

}  // namespace
}  // namespace platform
