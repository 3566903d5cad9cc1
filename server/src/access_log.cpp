/*
 * Buffers request lines per slot and has one thread write them out in rounds. A caller formats its
 * line straight into a slot's string under that slot's mutex; the writer swaps each string for an
 * empty spare and hands all of them to the log with no slot locked. mutex_ guards only the
 * stopping flag and the wait, so appending never takes it.
 */
#include "access_log.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace chompstop::server {

AccessLog::AccessLog(Log& log, std::size_t slots) : log_(log) {
    // At least one slot exists even when zero are asked for, since AppendRequest takes its index
    // modulo the slot count.
    for (std::size_t index = 0; index < std::max<std::size_t>(slots, 1); ++index) {
        slots_.push_back(std::make_unique<Slot>());
        spares_.emplace_back();
    }
    // The thread starts last because it walks both vectors, whose sizes stay fixed from here on.
    writer_ = std::thread([this] { Run(); });
}

AccessLog::~AccessLog() { Stop(); }

bool AccessLog::BeginLine(Slot& slot, std::size_t expectedLength) {
    if (slot.lines.size() + expectedLength > maximumBufferedBytes) {
        ++slot.dropped;
        return false;
    }
    const auto now = std::chrono::system_clock::now();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::int64_t second = milliseconds / 1000;
    // The date part is formatted again only when the second changes; the initial -1 makes a slot's
    // first line format it.
    if (second != slot.stampSecond) {
        const std::time_t seconds = static_cast<std::time_t>(second);
        std::tm calendar{};
        gmtime_r(&seconds, &calendar);
        std::strftime(slot.stamp, sizeof slot.stamp, "%Y-%m-%dT%H:%M:%S", &calendar);
        slot.stampSecond = second;
    }
    const auto fraction = static_cast<int>(milliseconds % 1000);
    // Digits are picked one by one to keep leading zeros: a fraction of 47 gives ".047Z ".
    const char tail[] = {'.', static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
                         static_cast<char>('0' + fraction % 10), 'Z', ' '};
    slot.lines += slot.stamp;
    slot.lines.append(tail, sizeof tail);
    return true;
}

void AccessLog::EndLine(Slot& slot, std::size_t lengthBefore) {
    slot.lines += '\n';
    // Notifies only on the line that crosses the threshold, not on each later one. A wake-up that
    // finds the writer busy is lost harmlessly, as its wait is timed.
    if (lengthBefore < wakeBytes && slot.lines.size() >= wakeBytes) wake_.notify_one();
}

void AccessLog::AppendRequest(std::size_t slotIndex, std::string_view client, std::string_view method,
                               std::string_view target, unsigned status, std::uint64_t bytes,
                               std::int64_t microseconds) {
    constexpr std::size_t maximumTarget = 300;
    Slot& slot = *slots_[slotIndex % slots_.size()];
    const std::lock_guard lock(slot.mutex);
    const std::size_t before = slot.lines.size();
    // Reserves four bytes per target byte for escaping. The 96 covers the rest: 25 for the time
    // stamp, at most 50 for the three numbers and 8 for spaces, "us" and the newline.
    if (!BeginLine(slot, client.size() + method.size() + std::min(target.size(), maximumTarget) * 4 + 96)) return;
    std::string& line = slot.lines;
    line += client;
    line += ' ';
    line += method;
    line += ' ';
    Log::AppendPrintable(line, target, maximumTarget);
    const auto number = [&line](auto value) {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        line += ' ';
        line.append(digits, static_cast<std::size_t>(result.ptr - digits));
    };
    number(status);
    number(bytes);
    number(microseconds);
    line += "us";
    EndLine(slot, before);
}

void AccessLog::Stop() {
    {
        const std::lock_guard lock(mutex_);
        // A repeated call, such as the destructor's after an explicit Stop(), ends here once the
        // thread is joined.
        if (stopping_ && !writer_.joinable()) return;
        stopping_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable()) writer_.join();
}

void AccessLog::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::milliseconds(200));
        lock.unlock();
        WriteOut();
        lock.lock();
    }
    lock.unlock();
    // One more round after the loop picks up lines appended since the last swap.
    WriteOut();
}

void AccessLog::WriteOut() {
    std::uint64_t dropped = 0;
    for (std::size_t index = 0; index < slots_.size(); ++index) {
        Slot& slot = *slots_[index];
        std::string& lines = spares_[index];
        lines.clear();
        {
            const std::lock_guard lock(slot.mutex);
            // The slot gets the cleared spare with its capacity, so the lock is held only for a
            // swap and the counter reset.
            lines.swap(slot.lines);
            dropped += slot.dropped;
            slot.dropped = 0;
        }
    }
    log_.Write(spares_);
    if (dropped > 0) {
        log_.Line("access log: " + std::to_string(dropped) + " lines dropped, the log output did not keep up");
    }
}

}  // namespace chompstop::server
