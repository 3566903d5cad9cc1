/*
 * Reads the whole file, parses it, then fills the interface motions and after them the flipbooks.
 * Every failure returns false with the path in the error text. Entries are stored as they are
 * read, so a failure partway leaves the earlier ones in the caller's containers.
 */
#include "engine/platform/render/presentation_file.h"

#include <nlohmann/json.hpp>

#include "engine/platform/json_text.h"
#include "engine/storage/atomic_file.h"

namespace engine::platform {

bool LoadPresentation(const std::string& path, InterfaceMotions& motions, std::vector<Flipbook>& flipbooks,
                      std::string& error) {
    using Json = nlohmann::json;
    const std::optional<std::string> text = ReadWholeFile(path);
    if (!text) {
        error = "cannot open " + path;
        return false;
    }
    const Json json = ParseJson(*text, false);
    if (!json.is_object()) {
        error = "not a JSON object: " + path;
        return false;
    }
    try {
        // A missing key leaves both targets untouched, so the motion keeps its own defaults.
        auto pair = [](const Json& entry, const char* key, float& from, float& to) {
            if (!entry.contains(key)) return;
            from = entry.at(key)[0].get<float>();
            to = entry.at(key)[1].get<float>();
        };
        // This must be a named copy: value() returns by value, and the iterators below need an
        // object that outlives the loop.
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
        const Json books = json.value("flipbooks", Json::object());
        for (auto entry = books.begin(); entry != books.end(); ++entry) {
            Flipbook book;
            book.sprite = entry.key();
            // Unlike the frame time, the frame list has no default: at() throws when it is
            // missing, and the handler below turns that into an error.
            book.frames = entry.value().at("frames").get<std::vector<std::string>>();
            book.secondsPerFrame = entry.value().value("seconds_per_frame", 0.06f);
            // One bad flipbook ends the whole load rather than being skipped.
            if (book.frames.empty() || book.secondsPerFrame <= 0) {
                error = path + ": flipbook " + book.sprite + " needs frames and a positive frame time";
                return false;
            }
            flipbooks.push_back(std::move(book));
        }
    } catch (const Json::exception& failure) {
        error = path + ": " + failure.what();
        return false;
    }
    return true;
}

}  // namespace engine::platform
