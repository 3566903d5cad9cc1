#include "access_code.h"

#include <algorithm>

namespace chompstop::server {

bool AccessCode::Matches(std::string_view presented) const {
    // The loop runs over the stored code's length only and reads the presented text without
    // branching on its content; a length mismatch is folded into the same accumulator.
    volatile unsigned char difference = presented.size() == code_.size() ? 0 : 1;
    for (std::size_t index = 0; index < code_.size(); ++index) {
        const unsigned char presentedByte =
            index < presented.size() ? static_cast<unsigned char>(presented[index]) : 0;
        difference = difference | (presentedByte ^ static_cast<unsigned char>(code_[index]));
    }
    return difference == 0;
}

bool AccessCode::IsValidWriteCode(std::string_view code) {
    return code.size() == 44 && std::all_of(code.begin(), code.end(), [](char character) {
               return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
                      (character >= '0' && character <= '9');
           });
}

bool AccessCode::IsValidReadCode(std::string_view code) {
    return code.size() == 24 && std::all_of(code.begin(), code.end(), [](char character) {
               return (character >= 'a' && character <= 'f') || (character >= '0' && character <= '9');
           });
}

}  // namespace chompstop::server
