/*
 * Checks how a clip becomes a device buffer: from samples it carries, or else from a WAV file
 * named after it in the sounds folder. The tests write small WAV files, ask for clips by name and
 * hand in a fake device that records what it receives and returns a handle, with 0 meaning
 * silence. Together they separate two kinds of failure: a missing file is looked for again at the
 * next play, while an unreadable file or a refused clip is given up for good. The log is checked
 * too, as each failure may be told only once.
 */
#include "engine/platform/audio/clip_buffers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "support/temporary_data_directory.h"

namespace {

using engine::AudioClip;
using engine::Log;
using engine::platform::ClipBuffers;
using engine::platform::WavSound;

// A mono 16-bit WAV file of the given samples at 22050 Hz.
std::string MonoWav(const std::vector<std::int16_t>& samples) {
    std::string bytes;
    // Writes the low byte first, as WAV needs: 22050 is 0x5622 and goes out as 22 56 00 00.
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int index = 0; index < size; ++index) bytes.push_back(static_cast<char>(value >> (8 * index)));
    };
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    bytes += "RIFF";
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36; three
    // samples give 42.
    put(36 + dataSize, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(22050, 4);
    // Bytes per second: 22050 samples of 2 bytes each. It must change along with the rate or the
    // sample width.
    put(44100, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(dataSize, 4);
    for (std::int16_t sample : samples) put(static_cast<std::uint16_t>(sample), 2);
    return bytes;
}

// A device that keeps what it was handed; it refuses empty clips, as browsers do.
struct Device {
    std::vector<WavSound> made;
    // The handle is the count after adding, so the first is 1 and 0 stays free to mean refusal.
    unsigned operator()(const WavSound& sound) {
        if (sound.samples.empty()) return 0;
        made.push_back(sound);
        return static_cast<unsigned>(made.size());
    }
};

// The clip has a name but no samples, which sends the lookup to the file of that name.
AudioClip NamedClip(std::string name) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.lengthSeconds = 0.1;
    return clip;
}

TEST(ClipBuffers, TakesSamplesFromTheClipOrItsFileOnce) {
    testing_support::TemporaryDataDirectory sounds;
    ASSERT_TRUE(engine::WriteFileAtomically(sounds.File("bite.wav"), MonoWav({5, -7, 32767})));
    Log log(Log::Echo::Silent);
    Device device;
    ClipBuffers buffers(sounds.Path(), log);

    AudioClip inMemory = NamedClip("tone");
    // Differs from the 22050 of the WAV file, so the checks below can tell which source each rate
    // came from.
    inMemory.sampleRate = 44100;
    inMemory.samples = {1, 2, 3};
    // Passed by reference so that the sounds land in this device's list and not in a copy's.
    const unsigned tone = buffers.For(inMemory, std::ref(device));
    const unsigned bite = buffers.For(NamedClip("bite"), std::ref(device));
    ASSERT_NE(tone, 0u);
    ASSERT_NE(bite, 0u);
    EXPECT_NE(tone, bite);
    // This is a new clip object with the same name, so the buffer is found by name and not by
    // object.
    EXPECT_EQ(buffers.For(NamedClip("bite"), std::ref(device)), bite);
    ASSERT_EQ(device.made.size(), 2u) << "a clip's buffer is made once";
    EXPECT_EQ(device.made[0].sampleRate, 44100);
    EXPECT_EQ(device.made[0].samples, inMemory.samples);
    EXPECT_EQ(device.made[1].sampleRate, 22050);
    EXPECT_EQ(device.made[1].samples, (std::vector<std::int16_t>{5, -7, 32767}));
    EXPECT_EQ(buffers.Count(), 2u);
}

// The page writes its clips a few a frame: a play before its clip's file is written is silent,
// and the clip plays once the file is there.
TEST(ClipBuffers, LooksForAClipNotWrittenYetAgainAtItsNextPlay) {
    testing_support::TemporaryDataDirectory sounds;
    Log log(Log::Echo::Silent);
    Device device;
    ClipBuffers buffers(sounds.Path(), log);

    EXPECT_EQ(buffers.For(NamedClip("splash"), std::ref(device)), 0u);
    EXPECT_EQ(buffers.For(NamedClip("splash"), std::ref(device)), 0u);
    EXPECT_EQ(log.Lines().size(), 1u) << "the missing file is told once, not at every play";
    ASSERT_TRUE(engine::WriteFileAtomically(sounds.File("splash.wav"), MonoWav({9, 9})));
    EXPECT_NE(buffers.For(NamedClip("splash"), std::ref(device)), 0u);
    EXPECT_EQ(device.made.size(), 1u);
}

TEST(ClipBuffers, GivesUpOnAFileItCannotReadOrADeviceRefusal) {
    testing_support::TemporaryDataDirectory sounds;
    ASSERT_TRUE(engine::WriteFileAtomically(sounds.File("broken.wav"), "RIFF...."));
    // A well-formed header with no samples: the file reads correctly, and it is the device that
    // returns 0.
    ASSERT_TRUE(engine::WriteFileAtomically(sounds.File("empty.wav"), MonoWav({})));
    Log log(Log::Echo::Silent);
    Device device;
    ClipBuffers buffers(sounds.Path(), log);

    for (const char* name : {"broken", "empty"}) {
        EXPECT_EQ(buffers.For(NamedClip(name), std::ref(device)), 0u) << name;
        // Mended or not, the file is not read again: the clip stays silent, logged once.
        ASSERT_TRUE(engine::WriteFileAtomically(sounds.File(std::string(name) + ".wav"), MonoWav({1})));
        // The file now holds one playable sample, so a 0 here shows that the earlier failure was
        // remembered.
        EXPECT_EQ(buffers.For(NamedClip(name), std::ref(device)), 0u) << name;
    }
    // Four calls leave two lines, in loop order: the unreadable file first, then the refused one.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].text.find("cannot be played"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[1].text.find("refused"), std::string::npos) << log.Lines()[1].text;
    EXPECT_EQ(buffers.Count(), 0u);
}

}  // namespace
