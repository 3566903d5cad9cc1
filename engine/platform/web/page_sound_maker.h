#pragma once

#include <memory>
#include <string>

namespace engine::platform {

// The game's clips, made by the page's sound maker: a worker (web/sound-maker.js) that runs the
// game's sound recipes on a thread of its own and sends each clip as it is made. The page
// downloads no sound files (the recipes are a few kilobytes of code, the clips several hundred
// kilobytes of samples), and making them holds up no frame: on the page's own thread they took
// about 160 ms in all, and the longest clip alone more than a frame lasts on a slow phone.
//
// Take() writes the clips sent since into <directory>/<name>.wav, where the audio output reads
// them (a copy of each clip's bytes, well under a millisecond a frame).
class PageSoundMaker {
public:
    enum class Progress { Making, Done, Failed };

    // Starts the worker; null, with `error`, when the page cannot run one.
    static std::unique_ptr<PageSoundMaker> Start(std::string directory, std::string& error);
    ~PageSoundMaker();
    PageSoundMaker(const PageSoundMaker&) = delete;
    PageSoundMaker& operator=(const PageSoundMaker&) = delete;

    // Writes what has come; Done once every clip is written, Failed (with `error`) when the worker
    // could not make them or a clip could not be written.
    Progress Take(std::string& error);

private:
    explicit PageSoundMaker(std::string directory) : directory_(std::move(directory)) {}
    std::string directory_;
};

}  // namespace engine::platform
