/*
 * Converts the one stored value to whichever type the routine asks for; a value with no conversion
 * reads as zero, false or empty text.
 */
#include "engine/core/routine_argument.h"

namespace engine {

float RoutineArgument::AsFloat() const {
    if (auto* number = std::get_if<float>(&value_)) return *number;
    if (auto* whole = std::get_if<int>(&value_)) return static_cast<float>(*whole);
    if (auto* flag = std::get_if<bool>(&value_)) return *flag ? 1.0f : 0.0f;
    return 0.0f;
}

int RoutineArgument::AsInt() const {
    if (auto* whole = std::get_if<int>(&value_)) return *whole;
    // The fraction is cut off towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto* number = std::get_if<float>(&value_)) return static_cast<int>(*number);
    if (auto* flag = std::get_if<bool>(&value_)) return *flag ? 1 : 0;
    return 0;
}

bool RoutineArgument::AsBool() const {
    if (auto* flag = std::get_if<bool>(&value_)) return *flag;
    // Floats pass through AsInt, so 0.5 reads as false.
    return AsInt() != 0;
}

std::string RoutineArgument::AsString() const {
    if (auto* text = std::get_if<std::string>(&value_)) return *text;
    return {};
}

}  // namespace engine
