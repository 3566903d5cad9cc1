#include "engine/platform/web/page_sound_maker.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/storage/atomic_file.h"

// clang-format off
// The messages' fields are named in quotes: they cross to the worker, which the optimiser of this
// file's script never sees.
// 1 once the worker is started; 0 when the page has no workers. Its file name is written out here
// so that the build's content-hashed name replaces it (tools/web/publish.py).
EM_JS(int, chompstop_sound_maker_start, (), {
    if (typeof Worker === "undefined") return 0;
    try {
        chompstopSoundMaker = new Worker("sound-maker.js");
    } catch (error) {
        return 0;
    }
    chompstopSoundMaker.onmessage = function(event) {
        var message = event.data;
        if (message["bytes"]) chompstopSoundClips.push(message);
        else chompstopSoundEnd = message;
    };
    chompstopSoundMaker.onerror = function(event) {
        chompstopSoundEnd = { "error": event.message || "the sound maker did not start" };
    };
    return 1;
});

// Writes the clips that have come into the directory: 0 while more are to come, 1 once every
// clip is written, -1 on a failure, with its text in malloc'ed UTF-8 at *error.
EM_JS(int, chompstop_sound_maker_take, (const char* directory, char** error), {
    var folder = UTF8ToString(directory);
    var failure = null;
    try {
        while (chompstopSoundClips.length) {
            var clip = chompstopSoundClips.shift();
            FS.writeFile(folder + "/" + clip["name"] + ".wav", clip["bytes"]);
        }
    } catch (caught) {
        failure = "cannot write the sounds: " + caught;
    }
    if (!failure && chompstopSoundEnd && chompstopSoundEnd["error"]) failure = chompstopSoundEnd["error"];
    if (failure) {
        var length = lengthBytesUTF8(failure) + 1;
        var text = _malloc(length);
        stringToUTF8(failure, text, length);
        HEAPU32[error >> 2] = text;
        return -1;
    }
    return chompstopSoundEnd && chompstopSoundEnd["done"] !== undefined ? 1 : 0;
});

EM_JS(void, chompstop_sound_maker_stop, (), {
    if (chompstopSoundMaker) chompstopSoundMaker.terminate();
    chompstopSoundMaker = chompstopSoundEnd = null;
    chompstopSoundClips = [];
});
// clang-format on

namespace engine::platform {

std::unique_ptr<PageSoundMaker> PageSoundMaker::Start(std::string directory, std::string& error) {
    if (!EnsureDirectory(directory)) {
        error = "cannot make " + directory;
        return nullptr;
    }
    if (!chompstop_sound_maker_start()) {
        error = "the browser runs no workers";
        return nullptr;
    }
    return std::unique_ptr<PageSoundMaker>(new PageSoundMaker(std::move(directory)));
}

PageSoundMaker::~PageSoundMaker() { chompstop_sound_maker_stop(); }

PageSoundMaker::Progress PageSoundMaker::Take(std::string& error) {
    char* failure = nullptr;
    const int progress = chompstop_sound_maker_take(directory_.c_str(), &failure);
    if (progress < 0) {
        error = failure ? failure : "the sound maker failed";
        std::free(failure);
        return Progress::Failed;
    }
    return progress > 0 ? Progress::Done : Progress::Making;
}

}  // namespace engine::platform
