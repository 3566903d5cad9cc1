#include "engine/platform/render/presentation_file.h"

#include <nlohmann/json.hpp>

#include "engine/platform/json_text.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/interface_motion_file.h"

namespace engine::platform {

bool LoadPresentation(const std::string& path, InterfaceMotions& motions, std::vector<Flipbook>& flipbooks,
                      std::string& error) {
    using Json = nlohmann::json;
    const std::optional<std::string> text = ReadWholeFile(path);
    if (!text) {
        error = "cannot open " + path;
        return false;
    }
    // The motions are read as the simulation reads them, so that a window plays what a run
    // without one plays.
    if (!ReadInterfaceMotions(*text, path, motions, error)) return false;
    const Json json = ParseJson(*text, false);
    try {
        const Json books = json.value("flipbooks", Json::object());
        for (auto entry = books.begin(); entry != books.end(); ++entry) {
            Flipbook book;
            book.sprite = entry.key();
            book.frames = entry.value().at("frames").get<std::vector<std::string>>();
            book.secondsPerFrame = entry.value().value("seconds_per_frame", 0.06f);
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
