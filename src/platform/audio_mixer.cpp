/*
 * Keeps named mixers for the whole run and turns their decibel parameters into amplitude factors.
 * A parameter must be exposed before it can be set, read or cleared.
 */
#include "platform/audio_mixer.h"

#include <cmath>
#include <memory>

namespace platform {

AudioMixer& AudioMixer::Get(const std::string& name) {
    static std::map<std::string, std::unique_ptr<AudioMixer>> mixers;
    auto& slot = mixers[name];
    if (!slot) slot = std::make_unique<AudioMixer>(name);
    return *slot;
}

void AudioMixer::Expose(const std::string& parameter, float value) {
    // Exposing a parameter again replaces both its present value and the one ClearFloat returns
    // to.
    parameters_[parameter] = {value, value};
}

std::vector<std::string> AudioMixer::exposedParameters() const {
    std::vector<std::string> names;
    for (auto& [name, _] : parameters_) names.push_back(name);
    return names;
}

bool AudioMixer::SetFloat(const std::string& parameter, float value) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    it->second.value = value;
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& value) const {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    value = it->second.value;
    return true;
}

bool AudioMixer::ClearFloat(const std::string& parameter) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    it->second.value = it->second.initial;
    return true;
}

float AudioMixer::Gain(const std::string& parameter) const {
    float db = 0;
    if (!GetFloat(parameter, db)) return 1;
    // -80 dB and below count as full silence, where the formula would leave a faint 0.0001. Above
    // that, 0 dB gives 1 and -20 dB gives 0.1.
    return db <= -80 ? 0 : std::pow(10.0f, db / 20);
}

}  // namespace platform
