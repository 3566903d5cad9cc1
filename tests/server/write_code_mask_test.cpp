// The write code stays out of the log however a client spells it.
#include <gtest/gtest.h>

#include <random>

#include "percent_decoding.h"
#include "write_code_mask.h"

namespace chompstop::server {
namespace {

constexpr std::string_view code = "9Kv1F3r41394xku8cKMQ4UY0wEX3vfvB50YopqsGJXiZ";

std::string Encoded(std::string_view text, bool lowerHex = false) {
    std::string encoded;
    for (const char character : text) {
        static constexpr char upper[] = "0123456789ABCDEF";
        static constexpr char lower[] = "0123456789abcdef";
        const char* digits = lowerHex ? lower : upper;
        encoded += '%';
        encoded += digits[static_cast<unsigned char>(character) >> 4];
        encoded += digits[static_cast<unsigned char>(character) & 0xF];
    }
    return encoded;
}

std::string Lowered(std::string text) {
    for (char& character : text) {
        if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
    }
    return text;
}

// Whether `text`, read as the router reads it (and once more, for escapes of escapes), holds
// `length` characters of the code in a row, in any case.
bool HoldsPieceOfCode(const std::string& text, std::size_t length) {
    std::string decoded = text;
    for (int round = 0; round < 3; ++round) {
        std::string next;
        for (std::size_t index = 0; index < decoded.size(); ++index) {
            if (decoded[index] == '%' && index + 2 < decoded.size()) {
                if (const auto byte = PercentDecoding::Decode(decoded.substr(index, 3))) {
                    next += *byte;
                    index += 2;
                    continue;
                }
            }
            next += decoded[index];
        }
        decoded = std::move(next);
    }
    decoded = Lowered(decoded);
    const std::string lowered = Lowered(std::string(code));
    for (std::size_t start = 0; start + length <= lowered.size(); ++start) {
        if (decoded.find(lowered.substr(start, length)) != std::string::npos) return true;
    }
    return false;
}

TEST(WriteCodeMaskTest, MasksTheCodeInEveryFormTheRouterReads) {
    const WriteCodeMask mask(code);
    const std::string plain(code);
    std::string nearMiss = plain;
    nearMiss[20] = nearMiss[20] == 'a' ? 'b' : 'a';
    std::string flipped = plain;
    for (char& character : flipped) {
        if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
        else if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
    }
    struct Case {
        std::string target;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"/lb/" + plain + "/add/Ann/1", "/lb/<code>/add/Ann/1"},
        {"/lb/" + nearMiss + "/add/Ann/1", "/lb/<code>/add/Ann/1"},
        {"/lb/anything/add/Ann/1?round=abcdefgh12345678", "/lb/<code>/add/Ann/1?round=abcdefgh12345678"},
        {"/lb/0123456789abcdef01234567/pipe/?key=" + plain, "/lb/<code>/pipe/?key=<code>"},
        {"/" + plain, "/<code>"},
        {"/" + Encoded(plain), "/<code>"},
        {"/" + Encoded(plain, true) + "/x", "/<code>/x"},
        {"/%6Cb/" + Encoded(plain.substr(0, 3)) + plain.substr(3) + "/add/Ann/1", "/%6Cb/<code>/add/Ann/1"},
        {"/?q=" + flipped, "/?q=<code>"},
        {"/?q=" + nearMiss + "&r=2", "/?q=<code>&r=2"},
        {"/x?code=" + Encoded(Encoded(plain)), "/x?code=<code>"},  // encoded twice
        {"/x?code=" + plain.substr(0, 10) + Encoded("Z") + plain.substr(11), "/x?code=<code>"},
        {"http://board.example/lb/" + plain + "/add/Ann/1", "http://board.example/lb/<code>/add/Ann/1"},
        {"HTTP://board.example/" + Encoded(plain), "HTTP://board.example/<code>"},
        // Text that holds no piece of the code is logged as it came.
        {"/lb/x/add/Annabelle%20Lee/5?round=Qw3rTy7uIoP0", "/lb/<code>/add/Annabelle%20Lee/5?round=Qw3rTy7uIoP0"},
        {"/page.0123456789abcdef.js", "/page.0123456789abcdef.js"},
        {"/100%", "/100%"},
        {"/", "/"},
        {"", ""},
    };
    std::string masked = "left over from the last request";
    for (const Case& test : cases) {
        mask.MaskInto(masked, test.target);
        EXPECT_EQ(masked, test.logged) << test.target;
    }
}

TEST(WriteCodeMaskTest, NearMissesAnywhereLeaveNoLongPieceOfTheCode) {
    const WriteCodeMask mask(code);
    std::mt19937 random(26);
    const std::string places[] = {"/lb/", "/", "/lb/x/add/", "/x?key=", "/a/b?c=d&e="};
    std::string masked;
    for (int trial = 0; trial < 2000; ++trial) {
        std::string guess(code);
        const int changes = static_cast<int>(random() % 4);
        for (int change = 0; change < changes; ++change) guess[random() % guess.size()] = "xyz0"[random() % 4];
        std::string sent;
        for (char character : guess) {
            if (random() % 3 == 0 && character >= 'a' && character <= 'z') character = static_cast<char>(character - 32);
            sent += random() % 4 == 0 ? Encoded(std::string(1, character), random() % 2 == 0) : std::string(1, character);
        }
        const std::string target = places[random() % std::size(places)] + sent + "/1";
        mask.MaskInto(masked, target);
        // Four changes spread evenly leave pieces of eight; none of ten may remain.
        EXPECT_FALSE(HoldsPieceOfCode(masked, 10)) << target << " -> " << masked;
    }
}

}  // namespace
}  // namespace chompstop::server
