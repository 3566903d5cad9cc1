// synth: writes the game's sound effects as 16-bit mono 22050 Hz WAV files.
//
//   synth OUT_DIR          write every clip to OUT_DIR/<name>.wav
//   synth --check OUT_DIR  also verify each clip: a valid header, not silent, not clipped beyond
//                          the limit, the same bytes when synthesised twice and the same bytes as
//                          a file that an earlier run left in OUT_DIR; exits 1 on any failure.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "sounds.h"
#include "wav.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr double kMinimumPeak = 0.2;
constexpr double kMinimumRms = 0.01;
// At most one sample in a thousand may be clipped: a clip of 5292 samples (0.24 s) passes with 5
// and fails with 6.
constexpr double kMaximumClippedShare = 0.001;
constexpr double kMaximumSeconds = 1.2;
// Sum over whole files, headers included: 409600 bytes, about 9.3 s of sound at 44100 bytes per
// second.
constexpr std::size_t kMaximumTotalBytes = 400 * 1024;

// Returns nullopt when the file cannot be opened, which check_clip takes as no earlier run to
// compare with. An empty file gives an empty vector instead and so counts as different.
std::optional<Bytes> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_file(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Returns the problems found with one clip, empty when it passes.
std::vector<std::string> check_clip(const Bytes& bytes, const Bytes& second_run, const std::optional<Bytes>& earlier) {
    std::vector<std::string> problems;
    const synth::WavStats stats = synth::measure_wav(bytes);
    if (!stats.valid) {
        // The checks below need valid figures, so a bad header is the only problem reported.
        problems.push_back("invalid WAV header");
        return problems;
    }
    const double seconds = static_cast<double>(stats.sample_count) / synth::kSampleRate;
    if (stats.peak < kMinimumPeak || stats.rms < kMinimumRms) problems.push_back("silent or nearly silent");
    if (static_cast<double>(stats.clipped) > kMaximumClippedShare * static_cast<double>(stats.sample_count)) {
        problems.push_back(std::to_string(stats.clipped) + " clipped samples");
    }
    if (seconds > kMaximumSeconds) problems.push_back("longer than " + std::to_string(kMaximumSeconds) + " s");
    if (bytes != second_run) problems.push_back("differs between two syntheses");
    if (earlier && *earlier != bytes) problems.push_back("differs from the file of an earlier run");
    return problems;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    // Rejects a lone argument that starts with '-', so "synth --check" with no directory prints
    // the usage instead of creating a directory called --check.
    if (!(argc == 2 && argv[1][0] != '-') && !check) {
        std::cerr << "usage: synth [--check] OUT_DIR\n";
        return 2;
    }
    // The directory is the last argument in both forms.
    const std::filesystem::path out_dir = argv[argc - 1];
    std::error_code error;
    std::filesystem::create_directories(out_dir, error);
    if (error) {
        std::cerr << "synth: cannot create " << out_dir << ": " << error.message() << "\n";
        return 1;
    }

    const std::vector<synth::Clip> clips = synth::make_all_clips();
    std::vector<synth::Clip> again;
    // Runs every recipe a second time from scratch, in the same order, so again[i] is the
    // counterpart of clips[i].
    if (check) again = synth::make_all_clips();

    bool failed = false;
    std::size_t total = 0;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const Bytes bytes = synth::encode_wav(clips[i].samples);
        const std::filesystem::path path = out_dir / (clips[i].name + ".wav");
        total += bytes.size();
        if (check) {
            // read_file has to run before write_file below, which truncates the same path;
            // otherwise the clip would be compared with itself.
            const auto problems = check_clip(bytes, synth::encode_wav(again[i].samples), read_file(path));
            const synth::WavStats stats = synth::measure_wav(bytes);
            std::printf("%-12s %5.3f s  peak %.2f  rms %.3f  %s\n", clips[i].name.c_str(),
                        static_cast<double>(stats.sample_count) / synth::kSampleRate, stats.peak, stats.rms,
                        problems.empty() ? "ok" : "FAIL");
            for (const auto& problem : problems) std::printf("    %s\n", problem.c_str());
            // Keeps going after a failed clip so that one run reports them all.
            failed = failed || !problems.empty();
        }
        if (!write_file(path, bytes)) {
            std::cerr << "synth: cannot write " << path << "\n";
            // Stops at once; the clips before this one are already on disk.
            return 1;
        }
    }
    std::printf("wrote %zu clips, %zu KB, to %s\n", clips.size(), total / 1024, out_dir.string().c_str());
    // Tested after the loop, since the limit applies to all clips together, and only under
    // --check.
    if (check && total > kMaximumTotalBytes) {
        std::printf("FAIL: %zu bytes in total, the limit is %zu\n", total, kMaximumTotalBytes);
        failed = true;
    }
    return failed ? 1 : 0;
}
