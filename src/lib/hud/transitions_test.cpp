/*
 * Exercises the typewriter effect with its cursor, the chat bubble that drives it, and the
 * screenshot fader. The reveal is tested directly on a hand-made two-line mesh, so expected
 * characters and cursor positions can be read off simple coordinates. The other tests step an
 * engine or a scene frame by frame and compare progress, sound, alpha and object lifetime with
 * values worked out from the frame length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lib/hud/chat_bubble.h"
#include "lib/hud/screen_shot_fader.h"
#include "lib/hud/text_typing_effect.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/interface_test_scene.h"
#include "platform/time.h"

using namespace platform;
using VelkStandardExt::ScreenTransitions::ScreenShotFader;

namespace {

// Two lines of text quads: line 0 holds quads 0-9, line 1 quads 10-14; quad q spans
// x = 10q to 10q + 8, each line 20 high.
struct TwoLines {
    std::vector<Vertex> mesh;
    std::vector<LineInfo> lines{{0, 0, 20, 0}, {10, 10, 20, -20}};
    TwoLines() {
        for (int q = 0; q < 15; ++q) {
            const float x = 10.0f * q, top = q < 10 ? 0.0f : -20.0f;
            // The corners run top-left, top-right, bottom-right, bottom-left; the cursor test
            // below reads its quad in the same order.
            for (Vector2 p : {Vector2{x, top}, Vector2{x + 8, top}, Vector2{x + 8, top - 20},
                              Vector2{x, top - 20}})
                mesh.push_back({p, {255, 255, 255, 255}, {0, 0}});
        }
    }
    std::string Visible() const {  // one character per quad: '#' shown, '.' hidden
        std::string out;
        for (size_t q = 0; q < mesh.size() / 4; ++q) {
            bool shown = true;
            // A quad counts as shown only when all four corners are opaque, so a partly hidden
            // character reads as hidden.
            for (int k = 0; k < 4; ++k) shown = shown && mesh[4 * q + k].color.a == 255;
            out += shown ? '#' : '.';
            if (q == 9) out += '|';
        }
        return out;
    }
};

TEST(TextTypingEffectTest, RevealsLineByLineFromEitherSide) {
    Engine engine;
    auto* label = SceneObject::Create("Label");
    auto* typing = label->AddComponent<TextTypingEffect>();
    auto* cursorObject = SceneObject::Create("Cursor", label);
    typing->cursorObj = cursorObject->AddComponent<TextTypingCursor>();
    struct Case {
        float progress;
        bool rightToLeft;
        const char* visible;
        bool cursor;
        float cursorX, cursorY;
    } cases[] = {
        {0, false, "..........|.....", false, 0, 0},
        {1, false, "##########|#####", false, 0, 0},
        // The line's last quad stays: the line ends at the next line's start minus one.
        {3.5f / 15, false, "###......#|.....", true, 30, 0},
        {12.5f / 15, false, "##########|##...", true, 120, -20},
        {3.5f / 15, true, "......####|.....", true, 60, 0},
        {12.5f / 15, true, "##########|...##", true, 130, -20},
    };
    for (const Case& c : cases) {
        // Reveal changes the vertices in place, so each case needs a fresh mesh.
        TwoLines text;
        typing->settypingProgress(c.progress);
        typing->rightToLeft = c.rightToLeft;
        // Reset so that a position left by the previous case cannot satisfy the checks.
        typing->cursorObj->setPosition({0, 0, 0});
        typing->Reveal(text.mesh, text.lines);
        EXPECT_EQ(text.Visible(), c.visible) << c.progress << " " << c.rightToLeft;
        EXPECT_EQ(typing->cursorObjEnable, c.cursor) << c.progress;
        if (!c.cursor) continue;
        EXPECT_FLOAT_EQ(typing->cursorObj->position().x, c.cursorX) << c.progress;
        EXPECT_FLOAT_EQ(typing->cursorObj->position().y, c.cursorY) << c.progress;
        EXPECT_FLOAT_EQ(typing->cursorObj->size.x, 2);
        EXPECT_FLOAT_EQ(typing->cursorObj->size.y, 20);
    }
}

TEST(TextTypingEffectTest, TheCursorShowsWhileTypingAndBlinks) {
    platform::testing::InterfaceScene scene;
    auto* label = scene.Box("Label", nullptr, 0, 0, 300, 40);
    // Kept inactive while it is put together, so the effect starts with its cursor already
    // assigned.
    label->SetActive(false);
    auto* typing = label->AddComponent<TextTypingEffect>();
    auto* cursorObject = scene.Box("Cursor", label, 0, 0, 300, 40);
    auto* cursor = cursorObject->AddComponent<TextTypingCursor>();
    typing->cursorObj = cursor;
    label->SetActive(true);
    EXPECT_FALSE(cursorObject->activeSelf());  // hidden whenever the effect starts

    TwoLines text;
    typing->settypingProgress(0.5f);
    typing->Reveal(text.mesh, text.lines);
    // Reveal only decides whether the cursor should show; its object is switched on during the
    // next frame.
    scene.Frame();
    EXPECT_TRUE(cursorObject->activeSelf());

    // Its graphic's mesh is one quad with `position` as the top-right corner.
    cursor->setPosition({50, 10, 0});
    EXPECT_TRUE(cursor->vDirty);
    std::vector<Vertex> mesh;
    cursorObject->GetComponent<Image>()->BuildMesh(mesh);
    ASSERT_EQ(mesh.size(), 4u);
    EXPECT_FLOAT_EQ(mesh[1].position.x, 50);
    EXPECT_FLOAT_EQ(mesh[1].position.y, 10);
    // Reveal set the size to 2 by 20, so the bottom-left corner is (50 - 2, 10 - 20) = (48, -10).
    EXPECT_FLOAT_EQ(mesh[3].position.x, 48);
    EXPECT_FLOAT_EQ(mesh[3].position.y, -10);
    // Moving the cursor raised the flag, and building the mesh lowers it again.
    EXPECT_FALSE(cursor->vDirty);

    // One blink of sin(25t) lasts about 0.25 s, or 15 frames, so 20 frames cover both the lit half
    // and the half where alpha is held at 0.
    for (int frame = 0; frame < 20; ++frame) {
        scene.Frame();
        const float wave = std::sin(static_cast<float>(Time::time()) * 25);
        EXPECT_FLOAT_EQ(cursorObject->GetComponent<Image>()->GetAlpha(), wave > 0 ? wave : 0);
    }

    typing->settypingProgress(1);
    TwoLines done;
    typing->Reveal(done.mesh, done.lines);
    scene.Frame();
    EXPECT_FALSE(cursorObject->activeSelf());
}

struct BubbleScene {
    Engine engine;
    SceneObject* object = SceneObject::Create("Bubble");
    ChatBubble* bubble = nullptr;
    AudioSource* sound = nullptr;
    BubbleScene() {
        // Inactive until every reference is set, so the components start on a complete bubble.
        object->SetActive(false);
        auto* text = object->AddComponent<Text>();
        auto* typing = object->AddComponent<TextTypingEffect>();
        sound = object->AddComponent<AudioSource>();
        auto clip = std::make_shared<AudioClip>();
        // Ten seconds of silence, looped, so the clip cannot run out by itself and a stopped sound
        // means that the bubble stopped it.
        clip->samples.assign(AudioClip::kRate * AudioClip::kChannels * 10, 0);
        sound->SetClip(clip);
        sound->loop = true;
        bubble = object->AddComponent<ChatBubble>();
        bubble->chatText = text;
        bubble->chatTyping = typing;
        bubble->typingAudioSource = sound;
        object->SetActive(true);
    }
    void Run(double seconds) {
        for (int i = 0; i < std::lround(seconds * 60) && i < 10000; ++i) engine.Step(1.0 / 60);
    }
};

TEST(ChatBubbleTest, TypesTwentyCharactersASecondWithItsSound) {
    BubbleScene s;
    s.bubble->Show(std::string(40, 'x'));
    // Speed is progress per second: 20 characters a second over 40 characters gives 0.5, so the
    // text takes two seconds.
    EXPECT_FLOAT_EQ(s.bubble->typingSpeed(), 0.5f);
    EXPECT_TRUE(s.sound->isPlaying());
    EXPECT_FALSE(s.bubble->chatTyping->rightToLeft);
    s.Run(1.9);
    // 1.9 s at 0.5 a second is 0.95; the tolerance covers one frame, which adds about 0.008.
    EXPECT_NEAR(s.bubble->chatTyping->typingProgress(), 0.95, 0.01);
    EXPECT_TRUE(s.sound->isPlaying());
    s.Run(0.15);
    EXPECT_GE(s.bubble->chatTyping->typingProgress(), 1);
    EXPECT_EQ(s.bubble->typingSpeed(), 0);
    EXPECT_FALSE(s.sound->isPlaying());

    s.bubble->Show("مرحبا");
    EXPECT_TRUE(s.bubble->chatTyping->rightToLeft);
    EXPECT_EQ(s.bubble->chatTyping->typingProgress(), 0);
    EXPECT_FLOAT_EQ(s.bubble->typingSpeed(), 4);  // five letters, not ten bytes

    // An empty text has nothing to type, so the speed stays 0 and no sound starts.
    s.bubble->Show("");
    EXPECT_EQ(s.bubble->typingSpeed(), 0);
    EXPECT_FALSE(s.sound->isPlaying());

    // Shown again, the bubble types its text again.
    s.bubble->chatText->SetText("again");
    s.bubble->Disable();
    EXPECT_FALSE(s.object->activeSelf());
    s.object->SetActive(true);
    EXPECT_GT(s.bubble->typingSpeed(), 0);
}

TEST(ScreenShotFaderTest, FreezesCapturesOnceThenFadesAndGoes) {
    Engine engine;
    Time::Reset();
    Device::SetScreenSize(64, 32);
    Device::SetAntiAliasing(4);
    int captures = 0;
    ScreenShotFader::screenReader = [&] {
        ++captures;
        // The stub returns pixels with alpha 0, so the opaque check in the listener proves that
        // the fader fills alpha in.
        return Texture(64, 32, {10, 20, 30, 0});
    };
    ScreenShotFader* fader = ScreenShotFader::Create(0.5f, true);
    // The reference turns false once the fader is destroyed, which ends the loop below without
    // touching a dead pointer.
    Ref<ScreenShotFader> alive(fader);
    EXPECT_EQ(fader->gameObject().scene(), &engine.persistentScene());
    EXPECT_EQ(Time::timeScale(), 0);
    int taken = 0;
    fader->OnScreenShotTaken.AddListener([&](const std::shared_ptr<Texture>& shot) {
        ++taken;
        EXPECT_EQ(shot->GetPixel(3, 3).a, 255);  // opaque
        // Time runs again by the time listeners are called; it stood still from Create until the
        // capture.
        EXPECT_EQ(Time::timeScale(), 1);
    });

    engine.Step(1.0 / 60);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(Device::antiAliasing(), 4);
    EXPECT_FLOAT_EQ(fader->alpha, 1);
    engine.Step(1.0 / 60);
    // The capture frame leaves alpha at 1, and the first fade step takes off (1/60) / 0.5, about
    // 0.033.
    EXPECT_NEAR(fader->alpha, 1 - (1.0 / 60) / 0.5, 1e-4);  // one step a frame
    int frames = 0;
    while (alive && frames < 100) {
        engine.Step(1.0 / 60);
        ++frames;
    }
    EXPECT_FALSE(alive);
    // A fade of 0.5 s takes 30 frames; one has already run, which leaves 29, give or take one for
    // rounding.
    EXPECT_NEAR(frames, 29, 1);
    EXPECT_EQ(captures, 1);
    // The static reader holds a reference to the local counter, so it must be cleared before this
    // test returns.
    ScreenShotFader::screenReader = nullptr;
}

}  // namespace
