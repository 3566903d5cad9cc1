#pragma once

#include <cstdint>
#include <string>

namespace game {

// One entry of the web leaderboard, as the service returns it.
struct Highscore {
    std::string username;
    std::int32_t score = 0;

    Highscore() = default;
    Highscore(std::string username, std::int32_t score) : username(std::move(username)), score(score) {}

    bool operator==(const Highscore&) const = default;
};

}  // namespace game
