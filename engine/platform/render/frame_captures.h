#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace engine::platform {

// Frames someone asked to keep, by name: the game asks while a frame runs, and the platform keeps
// the picture of that frame once it is drawn (the desktop writes <directory>/<name>.png, the
// browser hands it to the page). Nothing is asked for in an ordinary run.
class FrameCaptures {
public:
    void Request(std::string name) { pending_.push_back(std::move(name)); }
    bool Empty() const { return pending_.empty(); }
    std::optional<std::string> Take() {
        if (pending_.empty()) return std::nullopt;
        std::string name = std::move(pending_.front());
        pending_.pop_front();
        return name;
    }

private:
    std::deque<std::string> pending_;
};

}  // namespace engine::platform
