// An animation player: named clips, each a few tracks that move one property of an object
// from one value to another over the clip's length (game time, eased in and out), played
// by name. Properties: "alpha" (the object's fade group), "scale" (uniform), "rotation"
// (degrees), "x" and "y" (anchored position).
//
//   {"type": "Animation", "clips": [{"name": "open", "length": 0.6, "loop": false,
//     "tracks": [{"target": "/Canvas/panel", "property": "scale", "from": 0.8, "to": 1}]}]}
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/field_codec.h"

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

class Animation : public platform::Behaviour {
    MIRELUNE_COMPONENT(Animation)
  public:
    std::vector<AnimationClip> clips;

    const AnimationClip* Find(std::string_view name) const;
    // False, and nothing plays, for a clip the player does not have.
    bool Play(std::string_view name);
    void Stop();
    bool isPlaying() const { return playing_ != nullptr; }
    const std::string& playingClip() const;

  protected:
    void Update() override;

  private:
    void Apply(const AnimationClip& clip, float share) const;
    const AnimationClip* playing_ = nullptr;
    float time_ = 0;
};

namespace platform {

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
