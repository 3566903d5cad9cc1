#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

class CardOption;

// A card's description with the card's own numbers put in: each {Name} in `pattern` becomes the
// value the card holds, so that "+{AdditionalCameraFlashes} camera flashes" can never disagree
// with the flashes the card gives. The names are the card's fields, and two derived from them:
// {MissileChancePercent} (MissileSpawnPercent as a percentage) and {SlowerPercent} (how much
// slower SlowMultiplier makes the sharks, as a percentage). A name the card does not hold, or an
// unclosed brace, leaves no result; `unknown` then says which.
std::optional<std::string> DescribeCard(std::string_view pattern, const CardOption& card, std::string& unknown);

// A number as a card states it: whole numbers without a decimal point, others with at most two
// decimals and no trailing zeros (2 → "2", 1.5 → "1.5", 0.333 → "0.33").
std::string CardNumber(double value);

}  // namespace game
