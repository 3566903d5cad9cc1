#include "write_code_mask.h"

#include <algorithm>
#include <array>
#include <vector>

namespace chompstop::server {
namespace {

// Long enough that no name or round id shares a piece with a random code by chance, short
// enough that a near miss a few characters off still holds one.
constexpr std::size_t pieceLength = 6;
constexpr std::string_view leaderboardPrefix = "/lb/";

int HexValue(char character) {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return -1;
}

char LowerCase(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

bool IsLetterOrDigit(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9');
}

// The last pieceLength characters, one byte each.
std::uint64_t Shifted(std::uint64_t piece, char character) {
    constexpr std::uint64_t pieceBits = (std::uint64_t{1} << (8 * pieceLength)) - 1;
    return ((piece << 8) | static_cast<unsigned char>(LowerCase(character))) & pieceBits;
}

// One character of the target as the router reads it: "%41" is one "A" spanning three bytes.
struct Decoded {
    char character;
    std::size_t begin;  // the bytes of the target it spans
    std::size_t end;
};

// Reads `target` into `characters`, percent-decoded as often as it decodes further ("%2541" and
// "%25%34%31" are "A" too), so no depth of encoding hides a letter. A "%" that starts no escape
// stands for itself.
void DecodeInto(std::vector<Decoded>& characters, std::string_view target, std::size_t from) {
    characters.clear();
    for (std::size_t index = from; index < target.size(); ++index) characters.push_back({target[index], index, index + 1});
    constexpr int deepestEncoding = 4;
    for (int round = 0; round < deepestEncoding; ++round) {
        bool decodedAny = false;
        std::size_t kept = 0;
        for (std::size_t index = 0; index < characters.size(); ++index) {
            Decoded current = characters[index];
            if (current.character == '%' && index + 2 < characters.size()) {
                const int high = HexValue(characters[index + 1].character);
                const int low = HexValue(characters[index + 2].character);
                if (high >= 0 && low >= 0) {
                    current = {static_cast<char>(high * 16 + low), current.begin, characters[index + 2].end};
                    index += 2;
                    decodedAny = true;
                }
            }
            characters[kept++] = current;
        }
        characters.resize(kept);
        if (!decodedAny) break;
    }
}

struct Range {
    std::size_t begin;
    std::size_t end;
};

}  // namespace

WriteCodeMask::WriteCodeMask(std::string_view writeCode) {
    std::uint64_t piece = 0;
    for (std::size_t index = 0; index < writeCode.size(); ++index) {
        piece = Shifted(piece, writeCode[index]);
        if (index + 1 >= pieceLength) pieces_.push_back(piece);
    }
    std::sort(pieces_.begin(), pieces_.end());
}

bool WriteCodeMask::SharesPieceWithCode(std::uint64_t piece) const {
    return std::binary_search(pieces_.begin(), pieces_.end(), piece);
}

void WriteCodeMask::MaskInto(std::string& masked, std::string_view target) const {
    // A target in absolute form ("http://host/lb/…") is logged with its authority; its path is
    // masked like any other.
    std::size_t pathStart = 0;
    const auto scheme = target.find("://");
    if (scheme != std::string_view::npos && target.front() != '/') {
        pathStart = std::min(target.find_first_of("/?", scheme + 3), target.size());
    }
    // Ranges of the target to mask, in order; a target long enough to hold more runs than this
    // is masked from the last one on.
    std::array<Range, 16> ranges{};
    std::size_t rangeCount = 0;
    const auto addRange = [&](std::size_t begin, std::size_t end) {
        if (rangeCount > 0 && begin <= ranges[rangeCount - 1].end) {
            ranges[rangeCount - 1].end = std::max(ranges[rangeCount - 1].end, end);
        } else if (rangeCount < ranges.size()) {
            ranges[rangeCount++] = {begin, end};
        } else {
            ranges[rangeCount - 1].end = target.size();
        }
    };

    std::size_t scanStart = pathStart;
    const std::string_view path = target.substr(pathStart);
    if (path.substr(0, leaderboardPrefix.size()) == leaderboardPrefix) {
        // Whatever stands in the code position: a near miss there is most of the code.
        const std::size_t begin = pathStart + leaderboardPrefix.size();
        const std::size_t end = std::min(target.find_first_of("/?", begin), target.size());
        addRange(begin, end);
        scanStart = end;
    }

    // The decoded characters' buffer is kept per thread, so a request allocates nothing.
    thread_local std::vector<Decoded> characters;
    DecodeInto(characters, target, scanStart);
    std::size_t runBegin = 0;
    std::size_t runLength = 0;
    bool runShares = false;
    std::uint64_t piece = 0;
    const auto endRun = [&](std::size_t end) {
        if (runShares) addRange(runBegin, end);
        runLength = 0;
        runShares = false;
    };
    for (const Decoded& decoded : characters) {
        if (IsLetterOrDigit(decoded.character)) {
            if (runLength == 0) runBegin = decoded.begin;
            ++runLength;
            piece = Shifted(piece, decoded.character);
            if (runLength >= pieceLength && SharesPieceWithCode(piece)) runShares = true;
        } else {
            endRun(decoded.begin);
        }
    }
    endRun(target.size());

    masked.clear();
    std::size_t copied = 0;
    for (std::size_t index = 0; index < rangeCount; ++index) {
        masked.append(target.substr(copied, ranges[index].begin - copied));
        masked.append(mask);
        copied = ranges[index].end;
    }
    masked.append(target.substr(copied));
}

}  // namespace chompstop::server
