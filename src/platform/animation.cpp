/*
 * Turns clip time into property values on scene objects, and reads and writes the clips as scene
 * data. A list of states runs parallel to the clip list and is brought into line with it before
 * playback touches it. Play and Update both end in Apply, which maps a state's time to a share of
 * the clip and writes the tracks' values straight into the target's fade group or layout
 * rectangle. The codecs at the end reject unknown keys and wrong types, so a mistyped clip fails
 * while loading instead of silently moving nothing.
 */
#include "platform/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/fade_group.h"
#include "platform/layout_rect.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace platform {

MIRELUNE_REGISTER(Animation, "Animation", Behaviour, t.Field("clips", &Animation::clips);)

const AnimationClip* Animation::Find(std::string_view name) const {
    for (const AnimationClip& clip : clips)
        if (clip.name == name) return &clip;
    return nullptr;
}

// The clips may be edited after the player was made; a state follows its clip's length.
void Animation::SyncStates() {
    // States belong to clips by position, not by name, so reordering the clips hands a running
    // state to another clip. Resizing may also move the array: a pointer got from State holds only
    // while the number of clips stays the same.
    states_.resize(clips.size());
    for (size_t i = 0; i < clips.size(); ++i) states_[i].length = clips[i].length;
}

AnimationState* Animation::State(std::string_view name) {
    SyncStates();
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return &states_[i];
    return nullptr;
}

bool Animation::Play(std::string_view name) {
    // An unknown name returns before Stop, so a clip that is already playing carries on.
    AnimationState* state = State(name);
    if (!state) return false;
    Stop();
    *state = {0, state->length, 1, 1, true};
    // Shows the first values at once; otherwise the objects would keep their old look until the
    // next Update.
    Sample();
    return true;
}

void Animation::Stop() {
    for (AnimationState& state : states_) state.enabled = false;
}

bool Animation::isPlaying() const {
    for (const AnimationState& state : states_)
        if (state.enabled) return true;
    return false;
}

// With several states enabled by hand, the first in clip order is named. Both sizes are checked
// because this const method cannot sync the states, and the clips may have been edited since. The
// static empty string gives the returned reference something lasting to point at.
const std::string& Animation::playingClip() const {
    static const std::string none;
    for (size_t i = 0; i < states_.size() && i < clips.size(); ++i)
        if (states_[i].enabled) return clips[i].name;
    return none;
}

void Animation::Sample() {
    SyncStates();
    for (size_t i = 0; i < clips.size(); ++i)
        if (states_[i].enabled) Apply(clips[i], states_[i]);
}

void Animation::Update() {
    SyncStates();
    for (size_t i = 0; i < clips.size(); ++i) {
        AnimationState& state = states_[i];
        if (!state.enabled) continue;
        state.time += Time::deltaTime() * state.speed;
        // Applied before the end check, so a step that overshoots the length still writes the
        // final value: Apply clamps the share to 1.
        Apply(clips[i], state);
        // A one-off clip that plays by itself ends on its last frame; a held one stays.
        if (!clips[i].loop && state.speed > 0 && state.time >= state.length) state.enabled = false;
    }
}

void Animation::Apply(const AnimationClip& clip, const AnimationState& state) const {
    // Keeps the divisions below away from zero for a clip of no length.
    const float length = std::max(clip.length, 1e-4f);
    // Looping clips run evenly (a turn, a pulse); one-off clips ease in and out.
    float share = 0;
    float t = 0;
    if (clip.loop) {
        // With length 2, time 2.5 leaves 0.5 and gives a share of 0.25. The remainder takes the
        // sign of the time, so -0.5 gives -0.25, which the next line wraps to 0.75 for clips run
        // backwards.
        share = std::fmod(state.time, length) / length;
        if (share < 0) share += 1;
        t = share;
    } else {
        share = std::clamp(state.time / length, 0.0f, 1.0f);
        // Smoothstep: slow at both ends, with 0, 0.5 and 1 unchanged. A share of 0.25 becomes
        // 0.0625 * 2.5, about 0.156.
        t = share * share * (3 - 2 * share);
    }
    for (const AnimationTrack& track : clip.tracks) {
        // The target is looked up by path on every call, so no pointer to it is kept between
        // frames. A track whose target is not found is skipped and the others still run.
        SceneObject* object = &gameObject();
        if (!track.target.empty())
            object = Engine::Current() ? Engine::Current()->Find(track.target) : nullptr;
        if (!object) continue;
        const float value = track.from + (track.to - track.from) * t;
        if (track.property == "alpha") {
            if (auto* group = object->GetComponent<FadeGroup>()) group->SetAlpha(value);
            continue;
        }
        auto* rect = object->GetComponent<LayoutRect>();
        if (!rect) continue;
        if (track.property == "scale")
            rect->localScale = {value, value, 1};
        else if (track.property == "rotation")
            rect->rotation = value;
        else if (track.property == "x")
            rect->anchoredPosition.x = value;
        else if (track.property == "y")
            rect->anchoredPosition.y = value;
    }
}

namespace {
// Keep this list, the message in the track's Read and the branches in Apply in step; a name known
// only here would load and then move nothing.
const char* const kProperties[] = {"alpha", "scale", "rotation", "x", "y"};

// Returns an empty string on success. A missing key also succeeds and leaves the value as it was,
// so the struct's defaults apply. The type is tested first because the library's get throws on a
// mismatch.
template <class V>
std::string ReadKey(const nlohmann::json& j, const char* key, V& out,
                    bool (nlohmann::json::*is)() const, const char* what) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    if (!((*it).*is)()) return std::string(key) + ": expected " + what;
    out = it->get<V>();
    return {};
}
}  // namespace

std::string FieldCodec<AnimationTrack>::Read(const nlohmann::json& j, AnimationTrack& out,
                                             LoadContext&) {
    if (!j.is_object()) return "expected a track object";
    for (auto& [key, value] : j.items())
        if (key != "target" && key != "property" && key != "from" && key != "to")
            return "unknown key " + key;
    std::string error = ReadKey(j, "target", out.target, &nlohmann::json::is_string, "a path");
    if (error.empty())
        error = ReadKey(j, "property", out.property, &nlohmann::json::is_string, "a text");
    if (error.empty()) error = ReadKey(j, "from", out.from, &nlohmann::json::is_number, "a number");
    if (error.empty()) error = ReadKey(j, "to", out.to, &nlohmann::json::is_number, "a number");
    if (!error.empty()) return error;
    // This check also makes the property required: left out of a fresh track it is empty, which is
    // not in the list.
    if (std::find(std::begin(kProperties), std::end(kProperties), out.property) ==
        std::end(kProperties))
        return "property: one of alpha, scale, rotation, x, y";
    return {};
}

nlohmann::json FieldCodec<AnimationTrack>::Write(const AnimationTrack& t) {
    return {{"target", t.target}, {"property", t.property}, {"from", t.from}, {"to", t.to}};
}

std::string FieldCodec<AnimationClip>::Read(const nlohmann::json& j, AnimationClip& out,
                                            LoadContext& context) {
    if (!j.is_object()) return "expected a clip object";
    for (auto& [key, value] : j.items())
        if (key != "name" && key != "length" && key != "loop" && key != "tracks")
            return "unknown key " + key;
    std::string error = ReadKey(j, "name", out.name, &nlohmann::json::is_string, "a text");
    if (error.empty())
        error = ReadKey(j, "length", out.length, &nlohmann::json::is_number, "a number");
    if (error.empty())
        error = ReadKey(j, "loop", out.loop, &nlohmann::json::is_boolean, "true or false");
    if (!error.empty()) return error;
    if (auto it = j.find("tracks"); it != j.end()) {
        if (!it->is_array()) return "tracks: expected an array";
        // Sized first so that each track is read in place. The first bad one ends the read with
        // its index in front, as in "tracks[0]: expected a track object".
        out.tracks.resize(it->size());
        for (size_t i = 0; i < it->size(); ++i)
            if (std::string e = FieldCodec<AnimationTrack>::Read((*it)[i], out.tracks[i], context);
                !e.empty())
                return "tracks[" + std::to_string(i) + "]: " + e;
    }
    return {};
}

nlohmann::json FieldCodec<AnimationClip>::Write(const AnimationClip& c) {
    // Made an array explicitly so that a clip without tracks writes [] and not null, which Read
    // would refuse.
    nlohmann::json tracks = nlohmann::json::array();
    for (const AnimationTrack& t : c.tracks) tracks.push_back(FieldCodec<AnimationTrack>::Write(t));
    return {{"name", c.name}, {"length", c.length}, {"loop", c.loop}, {"tracks", tracks}};
}

}  // namespace platform
