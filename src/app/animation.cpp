/*
 * Plays named clips by writing interpolated values into scene objects, and converts clips from and
 * to JSON. Play picks a clip and applies its starting values; Update then advances the clock and
 * hands Apply a share of the length from 0 to 1, until a one-off clip ends or Stop is called. The
 * codecs in the second half fill the clip list and report the first problem as text, an empty
 * string meaning success.
 */
#include "app/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/fade_group.h"
#include "platform/layout_rect.h"
#include "platform/scene_object.h"
#include "platform/time.h"

MIRELUNE_REGISTER(Animation, "Animation", platform::Behaviour, t.Field("clips", &Animation::clips);)

const AnimationClip* Animation::Find(std::string_view name) const {
    // With duplicate names the first clip in the list wins.
    for (const AnimationClip& clip : clips)
        if (clip.name == name) return &clip;
    return nullptr;
}

// An unknown name returns before any state is touched, so a clip that is already running carries
// on.
bool Animation::Play(std::string_view name) {
    const AnimationClip* clip = Find(name);
    if (!clip) return false;
    // Points into the clips vector, which must therefore not be resized or replaced while a clip
    // plays.
    playing_ = clip;
    time_ = 0;
    // Sets the starting values at once rather than at the next Update.
    Apply(*clip, 0);
    return true;
}

// The objects keep the values they have reached; nothing jumps to the end or back to the start.
void Animation::Stop() { playing_ = nullptr; }

const std::string& Animation::playingClip() const {
    // The result is a reference, so the empty name needs storage that outlives the call.
    static const std::string none;
    return playing_ ? playing_->name : none;
}

void Animation::Update() {
    if (!playing_) return;
    time_ += platform::Time::deltaTime();
    // The floor keeps a zero or negative length from becoming a divisor; such a one-off clip ends
    // almost at once.
    const float length = std::max(playing_->length, 1e-4f);
    if (playing_->loop) {
        // With a length of 2 and a time of 5 the remainder is 1, so the share is 0.5.
        Apply(*playing_, std::fmod(time_, length) / length);
        return;
    }
    // The cap makes a late frame land exactly on the end value, which is written before the clip
    // is dropped.
    Apply(*playing_, std::min(time_ / length, 1.0f));
    if (time_ >= length) playing_ = nullptr;
}

void Animation::Apply(const AnimationClip& clip, float share) const {
    // Looping clips run evenly (a turn, a pulse); one-off clips ease in and out.
    const float t = clip.loop ? share : share * share * (3 - 2 * share);
    // Targets are looked up by path on every call. A track whose object or component is missing is
    // skipped, and the other tracks still move.
    for (const AnimationTrack& track : clip.tracks) {
        platform::SceneObject* object = &gameObject();
        if (!track.target.empty())
            object = platform::Engine::Current() ? platform::Engine::Current()->Find(track.target)
                                                 : nullptr;
        if (!object) continue;
        // From 0.8 to 1 with t at 0.5 gives 0.9.
        const float value = track.from + (track.to - track.from) * t;
        if (track.property == "alpha") {
            if (auto* group = object->GetComponent<platform::FadeGroup>()) group->SetAlpha(value);
            continue;
        }
        auto* rect = object->GetComponent<platform::LayoutRect>();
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

namespace platform {

namespace {
const char* const kProperties[] = {"alpha", "scale", "rotation", "x", "y"};

// A missing key is no error and leaves the default in place. The type is tested before the
// conversion, because nlohmann's get throws on a mismatch.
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
    // This also makes the property mandatory, since the empty default is not in the list.
    if (std::find(std::begin(kProperties), std::end(kProperties), out.property) ==
        std::end(kProperties))
        return "property: one of alpha, scale, rotation, x, y";
    return {};
}

nlohmann::json FieldCodec<AnimationTrack>::Write(const AnimationTrack& t) {
    return {{"target", t.target}, {"property", t.property}, {"from", t.from}, {"to", t.to}};
}

// Checks the clip's own keys first, then its tracks. An error in the second track comes back as
// "tracks[1]: " followed by the track's message.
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
        out.tracks.resize(it->size());
        for (size_t i = 0; i < it->size(); ++i)
            if (std::string e = FieldCodec<AnimationTrack>::Read((*it)[i], out.tracks[i], context);
                !e.empty())
                return "tracks[" + std::to_string(i) + "]: " + e;
    }
    return {};
}

nlohmann::json FieldCodec<AnimationClip>::Write(const AnimationClip& c) {
    nlohmann::json tracks = nlohmann::json::array();
    for (const AnimationTrack& t : c.tracks) tracks.push_back(FieldCodec<AnimationTrack>::Write(t));
    return {{"name", c.name}, {"length", c.length}, {"loop", c.loop}, {"tracks", tracks}};
}

}  // namespace platform
