#include "engine/ui/interface_motion_file.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/platform/json_text.h"
#include "engine/storage/atomic_file.h"

namespace engine {

bool ReadInterfaceMotions(std::string_view text, const std::string& origin, InterfaceMotions& motions, std::string& error) {
    using Json = nlohmann::json;
    const Json json = platform::ParseJson(text, false);
    if (!json.is_object()) {
        error = "not a JSON object: " + origin;
        return false;
    }
    try {
        auto pair = [](const Json& entry, const char* key, float& from, float& to) {
            if (!entry.contains(key)) return;
            from = entry.at(key)[0].get<float>();
            to = entry.at(key)[1].get<float>();
        };
        const Json interfaceMotions = json.value("interface", Json::object());
        for (auto entry = interfaceMotions.begin(); entry != interfaceMotions.end(); ++entry) {
            InterfaceMotion motion;
            const Json& values = entry.value();
            motion.seconds = values.value("seconds", 0.0f);
            pair(values, "scale", motion.scaleFrom, motion.scaleTo);
            pair(values, "offset_x", motion.offsetXFrom, motion.offsetXTo);
            pair(values, "offset_y", motion.offsetYFrom, motion.offsetYTo);
            pair(values, "opacity", motion.opacityFrom, motion.opacityTo);
            pair(values, "wave", motion.waveAmplitude, motion.waveHertz);
            motions.Set(entry.key(), motion);
        }
    } catch (const Json::exception& failure) {
        error = origin + ": " + failure.what();
        return false;
    }
    return true;
}

bool LoadInterfaceMotions(const std::string& path, InterfaceMotions& motions, std::string& error) {
    const std::optional<std::string> text = ReadWholeFile(path);
    if (!text) {
        error = "cannot open " + path;
        return false;
    }
    return ReadInterfaceMotions(*text, path, motions, error);
}

}  // namespace engine
