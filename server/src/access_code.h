#pragma once

#include <string>
#include <string_view>

namespace chompstop::server {

// A leaderboard code. Comparison takes the same time whatever the presented text holds, so
// response timing tells an attacker nothing about how much of a guess was right.
class AccessCode {
public:
    explicit AccessCode(std::string code) : code_(std::move(code)) {}

    bool Matches(std::string_view presented) const;

    static bool IsValidWriteCode(std::string_view code);
    static bool IsValidReadCode(std::string_view code);

private:
    std::string code_;
};

}  // namespace chompstop::server
