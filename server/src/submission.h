#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace chompstop::server {

// One score sent by a player, already checked: the name can be written into a board line
// as it is, and the score fits the 32-bit field the game keeps it in.
class Submission {
public:
    static constexpr std::size_t maximum_name_characters = 32;

    // Takes the two raw path segments of an add request. Returns the submission, or the
    // reason it was refused (for the 400 answer).
    static std::variant<Submission, std::string> parse(std::string_view raw_name_segment,
                                                       std::string_view raw_score_segment);

    Submission(std::string name, std::int32_t score) : name_(std::move(name)), score_(score) {}

    const std::string& name() const { return name_; }
    std::int32_t score() const { return score_; }

private:
    std::string name_;
    std::int32_t score_;
};

}  // namespace chompstop::server
