#pragma once

#include <string>
#include <variant>

namespace engine {

// The one optional argument of a routine started by name.
class RoutineArgument {
public:
    RoutineArgument() = default;
    RoutineArgument(float value) : value_(value) {}
    RoutineArgument(double value) : value_(static_cast<float>(value)) {}
    RoutineArgument(int value) : value_(value) {}
    RoutineArgument(bool value) : value_(value) {}
    RoutineArgument(std::string value) : value_(std::move(value)) {}
    RoutineArgument(const char* value) : value_(std::string(value)) {}

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    // Numbers convert between float and int as a loosely typed call by name would.
    float AsFloat() const;
    int AsInt() const;
    bool AsBool() const;
    std::string AsString() const;

private:
    std::variant<std::monostate, float, int, bool, std::string> value_;
};

}  // namespace engine
