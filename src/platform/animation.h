// An animation player: named clips, each a few tracks that move one property of an object
// from one value to another over the clip's length (game time, eased in and out), played
// by name. Properties: "alpha" (the object's fade group), "scale" (uniform), "rotation"
// (degrees), "x" and "y" (anchored position).
//
//   {"type": "Animation", "clips": [{"name": "open", "length": 0.6, "loop": false,
//     "tracks": [{"target": "/Canvas/panel", "property": "scale", "from": 0.8, "to": 1}]}]}
//
// Each clip has a playing state. Play runs one clip at speed 1; a caller may instead hold a
// state (speed 0) and move its time itself, which the player applies every frame while the
// state is enabled, so a clip can be driven forwards and backwards by hand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/field_codec.h"

namespace platform {

struct AnimationTrack {
    std::string target;  // an object path; empty: the player's own object
    std::string property;
    float from = 0, to = 0;
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

struct AnimationState {
    float time = 0;  // seconds into the clip
    float length = 0;
    float speed = 1;  // seconds of clip per second of game time
    float weight = 1;
    bool enabled = false;
};

class Animation : public Behaviour {
    MIRELUNE_COMPONENT(Animation)
  public:
    std::vector<AnimationClip> clips;

    const AnimationClip* Find(std::string_view name) const;
    // The playing state of a clip, or null for a clip the player does not have.
    AnimationState* State(std::string_view name);
    // False, and nothing plays, for a clip the player does not have.
    bool Play(std::string_view name);
    // Disables every state; the objects keep the values they have.
    void Stop();
    // Applies every enabled state at its present time, at once.
    void Sample();
    bool isPlaying() const;
    const std::string& playingClip() const;

  protected:
    void Update() override;

  private:
    void SyncStates();
    void Apply(const AnimationClip& clip, const AnimationState& state) const;
    std::vector<AnimationState> states_;  // one per clip, in clip order
};

template <>
struct FieldCodec<AnimationTrack> {
    static std::string Read(const nlohmann::json& j, AnimationTrack& out, LoadContext&);
    static nlohmann::json Write(const AnimationTrack& t);
};

template <>
struct FieldCodec<AnimationClip> {
    static std::string Read(const nlohmann::json& j, AnimationClip& out, LoadContext& context);
    static nlohmann::json Write(const AnimationClip& c);
};

}  // namespace platform
