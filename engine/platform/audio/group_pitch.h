#pragma once

#include <map>
#include <string>

namespace engine {
struct AudioMixerGroup;
}

namespace engine::platform {

// Mixer parameters bound to the pitch of mixer groups: the pitch of each play through a bound
// group is multiplied by the parameter's value at the moment of the play. A group without a
// binding, or whose mixer does not expose the parameter, leaves the pitch as it is.
class GroupPitch {
public:
    void Bind(std::string group, std::string parameter);
    float Apply(float pitch, const AudioMixerGroup* group) const;

private:
    std::map<std::string, std::string, std::less<>> parameters_;
};

}  // namespace engine::platform
