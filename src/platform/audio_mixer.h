// A mixer with named exposed parameters (volumes in decibels, as mixers speak them). Sources
// that name one of its parameters as their volume follow it.
//
//   AudioMixer& music = AudioMixer::Get("Main");
//   music.Expose("MusicVolume", 0);
//   music.SetFloat("MusicVolume", -12);   // a quarter of the amplitude
#pragma once

#include <map>
#include <string>
#include <vector>

namespace platform {

class AudioMixer {
  public:
    explicit AudioMixer(std::string name) : name_(std::move(name)) {}

    // The application's mixer of that name, made on first use and kept for the run.
    static AudioMixer& Get(const std::string& name);

    const std::string& name() const { return name_; }
    void Expose(const std::string& parameter, float value);
    std::vector<std::string> exposedParameters() const;

    // False, changing nothing, for a parameter that is not exposed.
    bool SetFloat(const std::string& parameter, float value);
    bool GetFloat(const std::string& parameter, float& value) const;
    // Back to the value it was exposed with.
    bool ClearFloat(const std::string& parameter);

    // A parameter read as decibels, turned into an amplitude factor; 1 when not exposed.
    float Gain(const std::string& parameter) const;

  private:
    struct Parameter {
        float initial;
        float value;
    };
    std::string name_;
    std::map<std::string, Parameter> parameters_;
};

}  // namespace platform
