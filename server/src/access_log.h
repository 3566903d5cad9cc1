#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "log.h"

namespace chompstop::server {

// The per-request log. Each I/O thread appends its lines to a buffer of its own (a lock nobody
// else takes except the writer, briefly, to swap the buffer out), and one writer thread puts
// everything on the log stream a few times a second, in one write and one flush. A request
// thus never waits for the stream. Lines from different threads may come out slightly out of
// time order; each carries its own time stamp.
class AccessLog {
public:
    AccessLog(Log& log, std::size_t slots);
    ~AccessLog();

    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    // Adds the time-stamped line of one request to the buffer of `slot` (the caller's I/O
    // thread), put together in the buffer itself: "<client> <method> <target>
    // <status> <bytes> <microseconds>us". The target is escaped as by Log::printable.
    void AppendRequest(std::size_t slot, std::string_view client, std::string_view method, std::string_view target,
                        unsigned status, std::uint64_t bytes, std::int64_t microseconds);

    // Writes out everything appended so far and stops the writer.
    void Stop();

private:
    // A slot that the writer has not emptied for this long drops new lines instead of growing,
    // so a stalled log stream cannot eat the memory.
    static constexpr std::size_t maximumBufferedBytes = 8 << 20;
    // A buffer this full wakes the writer before its next round.
    static constexpr std::size_t wakeBytes = 256 << 10;

    struct Slot {
        std::mutex mutex;
        std::string lines;
        std::uint64_t dropped = 0;
        std::int64_t stampSecond = -1;
        char stamp[24] = {};  // "YYYY-MM-DDTHH:MM:SS", formatted once a second
    };

    // Locks the slot and starts a line with its time stamp; false when the slot is full.
    bool BeginLine(Slot& slot, std::size_t expectedLength);
    void EndLine(Slot& slot, std::size_t lengthBefore);

    void Run();
    void WriteOut();

    Log& log_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<std::string> spares_;  // the writer's: swapped with the slots' buffers, so both keep their capacity
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace chompstop::server
