#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A small framed binary record for save files: a four-letter tag, a format version, the payload
// length, the payload and a checksum of everything before it. Numbers are little-endian so that a
// file moves between machines unchanged. The framing lets a reader tell a cut-off or foreign file
// from a good one before it trusts a single field.
//
//   tag (4 bytes) | version (u16) | payload length (u32) | payload | FNV-1a of all preceding bytes (u32)
class RecordWriter {
public:
    RecordWriter(std::string_view tag, std::uint16_t version) : tag_(tag), version_(version) {}

    void AppendUint32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) payload_ += static_cast<char>((value >> shift) & 0xFF);
    }
    void AppendInt32(std::int32_t value) { AppendUint32(static_cast<std::uint32_t>(value)); }
    void AppendUint64(std::uint64_t value) {
        AppendUint32(static_cast<std::uint32_t>(value));
        AppendUint32(static_cast<std::uint32_t>(value >> 32));
    }
    // Seven bits a byte, low bits first, for counts and small numbers that are mostly tiny.
    void AppendVarint(std::uint64_t value) {
        while (value >= 0x80) {
            payload_ += static_cast<char>((value & 0x7F) | 0x80);
            value >>= 7;
        }
        payload_ += static_cast<char>(value);
    }
    // Signed numbers near zero stay short either side of it.
    void AppendSignedVarint(std::int64_t value) {
        AppendVarint((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
    }
    // A length in front of the bytes, so any text (even with zero bytes) reads back exactly.
    void AppendString(std::string_view text) {
        AppendUint32(static_cast<std::uint32_t>(text.size()));
        payload_.append(text);
    }

    std::string Finish() const {
        std::string bytes(tag_);
        bytes += static_cast<char>(version_ & 0xFF);
        bytes += static_cast<char>(version_ >> 8);
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((static_cast<std::uint32_t>(payload_.size()) >> shift) & 0xFF);
        bytes += payload_;
        const std::uint32_t checksum = Checksum(bytes);
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((checksum >> shift) & 0xFF);
        return bytes;
    }

    static std::uint32_t Checksum(std::string_view bytes) {
        std::uint32_t hash = 2166136261u;
        for (char byte : bytes) {
            hash ^= static_cast<unsigned char>(byte);
            hash *= 16777619u;
        }
        return hash;
    }

private:
    std::string tag_;
    std::uint16_t version_;
    std::string payload_;
};

// Reads a record made by RecordWriter. Open checks the frame; every read after it fails softly
// (returns nothing) instead of running past the payload, and AtEnd tells whether a decoder used
// every byte.
class RecordReader {
public:
    // Checks tag, version, length and checksum. Returns false for anything else, leaving the
    // reader empty.
    bool Open(std::string_view bytes, std::string_view tag, std::uint16_t version) {
        payload_ = {};
        if (FramedVersion(bytes, tag) != version) return false;
        payload_ = bytes.substr(headerSize, bytes.size() - headerSize - 4);
        return true;
    }
    // The format version of a whole, sound frame with this tag (any version), or nothing: so that
    // a reader can tell a record of another version from a damaged one.
    static std::optional<std::uint16_t> FramedVersion(std::string_view bytes, std::string_view tag) {
        if (tag.size() != 4 || bytes.size() < headerSize + 4) return std::nullopt;
        if (bytes.substr(0, 4) != tag) return std::nullopt;
        const std::uint32_t length = Uint32At(bytes, 6);
        if (length != bytes.size() - headerSize - 4) return std::nullopt;
        const std::uint32_t checksum = Uint32At(bytes, bytes.size() - 4);
        if (checksum != RecordWriter::Checksum(bytes.substr(0, bytes.size() - 4))) return std::nullopt;
        return static_cast<std::uint16_t>(Byte(bytes, 4) | (Byte(bytes, 5) << 8));
    }

    std::optional<std::uint32_t> ReadUint32() {
        if (payload_.size() < 4) return std::nullopt;
        const std::uint32_t value = Uint32At(payload_, 0);
        payload_.remove_prefix(4);
        return value;
    }
    std::optional<std::int32_t> ReadInt32() {
        const auto value = ReadUint32();
        if (!value) return std::nullopt;
        return static_cast<std::int32_t>(*value);
    }
    std::optional<std::uint64_t> ReadUint64() {
        const auto low = ReadUint32();
        const auto high = low ? ReadUint32() : std::nullopt;
        if (!high) return std::nullopt;
        return static_cast<std::uint64_t>(*low) | (static_cast<std::uint64_t>(*high) << 32);
    }
    std::optional<std::uint64_t> ReadVarint() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (payload_.empty()) return std::nullopt;
            const std::uint64_t byte = static_cast<unsigned char>(payload_.front());
            payload_.remove_prefix(1);
            // The tenth byte may carry only the top bit.
            if (shift == 63 && byte > 1) return std::nullopt;
            value |= (byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) return value;
        }
        return std::nullopt;
    }
    std::optional<std::int64_t> ReadSignedVarint() {
        const auto value = ReadVarint();
        if (!value) return std::nullopt;
        return static_cast<std::int64_t>((*value >> 1) ^ (~(*value & 1) + 1));
    }
    std::optional<std::string> ReadString() {
        const auto length = ReadUint32();
        if (!length || *length > payload_.size()) return std::nullopt;
        std::string text(payload_.substr(0, *length));
        payload_.remove_prefix(*length);
        return text;
    }
    bool AtEnd() const { return payload_.empty(); }
    std::size_t Remaining() const { return payload_.size(); }

private:
    // Tag, version and payload length.
    static constexpr std::size_t headerSize = 4 + 2 + 4;

    static std::uint32_t Byte(std::string_view bytes, std::size_t index) {
        return static_cast<unsigned char>(bytes[index]);
    }
    static std::uint32_t Uint32At(std::string_view bytes, std::size_t index) {
        return Byte(bytes, index) | (Byte(bytes, index + 1) << 8) | (Byte(bytes, index + 2) << 16) |
               (Byte(bytes, index + 3) << 24);
    }

    std::string_view payload_;
};

}  // namespace engine
