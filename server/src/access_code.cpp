#include "access_code.h"

#include <algorithm>

namespace chompstop::server {

bool AccessCode::matches(std::string_view presented) const {
    // The loop runs over the stored code's length only and reads the presented text without
    // branching on its content; a length mismatch is folded into the same accumulator.
    volatile unsigned char difference = presented.size() == code_.size() ? 0 : 1;
    for (std::size_t index = 0; index < code_.size(); ++index) {
        const unsigned char presented_byte =
            index < presented.size() ? static_cast<unsigned char>(presented[index]) : 0;
        difference = difference | (presented_byte ^ static_cast<unsigned char>(code_[index]));
    }
    return difference == 0;
}

bool AccessCode::is_valid_write_code(std::string_view code) {
    return code.size() == 44 && std::all_of(code.begin(), code.end(), [](char character) {
               return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
                      (character >= '0' && character <= '9');
           });
}

bool AccessCode::is_valid_read_code(std::string_view code) {
    return code.size() == 24 && std::all_of(code.begin(), code.end(), [](char character) {
               return (character >= 'a' && character <= 'f') || (character >= '0' && character <= '9');
           });
}

}  // namespace chompstop::server
