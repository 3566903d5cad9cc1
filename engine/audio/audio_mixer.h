#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioMixer;

// An output group of a mixer; sources routed to it share its volume and its exposed parameters.
struct AudioMixerGroup {
    std::string name;
    AudioMixer* mixer = nullptr;
};

// A mixer with named output groups and exposed float parameters, a data asset shared by reference.
class AudioMixer {
public:
    explicit AudioMixer(std::string name) : name_(std::move(name)) {}

    AudioMixerGroup& AddGroup(std::string name);
    AudioMixerGroup* FindGroup(std::string_view name);
    // Exposes a parameter with its starting value.
    void ExposeParameter(std::string name, float value) { parameters_[std::move(name)] = value; }
    // False (and nothing changes) for a parameter the mixer does not expose.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    std::map<std::string, std::unique_ptr<AudioMixerGroup>, std::less<>> groups_;
    std::map<std::string, float, std::less<>> parameters_;
};

}  // namespace engine
