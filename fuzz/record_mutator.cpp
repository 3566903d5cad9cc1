// Mutates round records inside their frame. The frame's checksum covers every byte before it, so
// almost every input the fuzzer's own mutations make is refused at that first check; here the
// payload (and now and then the format version) is mutated and the frame's length and checksum
// are written again, so that mutations reach the fields and what is done with them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/storage/binary_record.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

// Tag (4 bytes), format version (2), payload length (4); the checksum (4) follows the payload.
constexpr std::size_t tagSize = 4, versionSize = 2, headerSize = 10, checksumSize = 4;

void AppendUint32(std::string& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    const bool framed = size >= headerSize + checksumSize && std::memcmp(data, "CSRP", tagSize) == 0;
    // One time in sixteen the whole input, frame and all, so that damaged frames stay covered.
    if (!framed || maxSize < headerSize + checksumSize || seed % 16 == 0) return LLVMFuzzerMutate(data, size, maxSize);

    // What is mutated: the payload, with the format version in front of it one time in sixteen.
    const bool withVersion = seed % 16 == 1;
    const std::size_t skipped = withVersion ? 0 : versionSize;
    std::string part(reinterpret_cast<const char*>(data + tagSize), versionSize);
    part.append(reinterpret_cast<const char*>(data + headerSize), size - headerSize - checksumSize);
    part.erase(0, skipped);
    const std::size_t room = maxSize - headerSize - checksumSize + versionSize - skipped;
    const std::size_t partSize = part.size();
    part.resize(room);
    part.resize(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(part.data()), partSize, room));
    if (withVersion && part.size() < versionSize) part.resize(versionSize);

    std::string bytes(reinterpret_cast<const char*>(data), tagSize);
    if (withVersion) {
        bytes.append(part, 0, versionSize);
        part.erase(0, versionSize);
    } else {
        bytes.append(reinterpret_cast<const char*>(data + tagSize), versionSize);
    }
    AppendUint32(bytes, static_cast<std::uint32_t>(part.size()));
    bytes += part;
    AppendUint32(bytes, engine::RecordWriter::Checksum(bytes));
    if (bytes.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, bytes.data(), bytes.size());
    return bytes.size();
}
