#include "daily_deal.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

namespace chompstop::server {

DailyDeal::DailyDeal(std::string secret) : secret_(std::move(secret)) {
    if (!IsValidSecret(secret_)) throw std::invalid_argument("the daily secret must be 32 to 128 letters or digits");
}

std::uint64_t DailyDeal::Seed(Day day) const {
    // The message names what the key is used for, so the same secret could key other things
    // without their hashes ever meeting.
    const std::string message = "chompstop daily deal " + DateOf(day);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest.data(), &length) ||
        length < 8) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    std::uint64_t seed = 0;
    for (int index = 0; index < 8; ++index) seed = (seed << 8) | digest[static_cast<std::size_t>(index)];
    return seed;
}

DailyDeal::Day DailyDeal::DayOf(Clock::time_point time) { return std::chrono::floor<std::chrono::days>(time); }

std::string DailyDeal::DateOf(Day day) {
    const std::chrono::year_month_day date(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::optional<DailyDeal::Day> DailyDeal::ParseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto number = [&](std::size_t first, std::size_t count) -> std::optional<int> {
        int value = 0;
        for (std::size_t index = first; index < first + count; ++index) {
            if (text[index] < '0' || text[index] > '9') return std::nullopt;
            value = value * 10 + (text[index] - '0');
        }
        return value;
    };
    const std::optional<int> year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (!year || !month || !day) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok()) return std::nullopt;
    return Day(date);
}

bool DailyDeal::IsValidSecret(std::string_view secret) {
    return secret.size() >= 32 && secret.size() <= 128 && std::all_of(secret.begin(), secret.end(), [](char character) {
               return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'z') ||
                      (character >= 'A' && character <= 'Z');
           });
}

std::string DailyDeal::NewSecret() {
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("the kernel's entropy could not be read for the daily secret");
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

}  // namespace chompstop::server
