#include "access_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace chompstop::server {

AccessLog::AccessLog(Log& log, std::size_t slots) : log_(log) {
    for (std::size_t index = 0; index < std::max<std::size_t>(slots, 1); ++index) {
        slots_.push_back(std::make_unique<Slot>());
        spares_.emplace_back();
    }
    writer_ = std::thread([this] { run(); });
}

AccessLog::~AccessLog() { stop(); }

void AccessLog::append(std::size_t slot_index, std::string_view text) {
    const auto now = std::chrono::system_clock::now();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::int64_t second = milliseconds / 1000;
    Slot& slot = *slots_[slot_index % slots_.size()];
    bool wake = false;
    {
        const std::lock_guard lock(slot.mutex);
        if (slot.lines.size() + text.size() > maximum_buffered_bytes) {
            ++slot.dropped;
            return;
        }
        if (second != slot.stamp_second) {
            const std::time_t seconds = static_cast<std::time_t>(second);
            std::tm calendar{};
            gmtime_r(&seconds, &calendar);
            std::strftime(slot.stamp, sizeof slot.stamp, "%Y-%m-%dT%H:%M:%S", &calendar);
            slot.stamp_second = second;
        }
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%03dZ ", static_cast<int>(milliseconds % 1000));
        const std::size_t before = slot.lines.size();
        slot.lines += slot.stamp;
        slot.lines += fraction;
        slot.lines += text;
        slot.lines += '\n';
        wake = before < wake_bytes && slot.lines.size() >= wake_bytes;
    }
    if (wake) wake_.notify_one();
}

void AccessLog::stop() {
    {
        const std::lock_guard lock(mutex_);
        if (stopping_ && !writer_.joinable()) return;
        stopping_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable()) writer_.join();
}

void AccessLog::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::milliseconds(200));
        lock.unlock();
        write_out();
        lock.lock();
    }
    lock.unlock();
    write_out();
}

void AccessLog::write_out() {
    std::string block;
    std::uint64_t dropped = 0;
    for (std::size_t index = 0; index < slots_.size(); ++index) {
        Slot& slot = *slots_[index];
        std::string& lines = spares_[index];
        lines.clear();
        {
            const std::lock_guard lock(slot.mutex);
            lines.swap(slot.lines);
            dropped += slot.dropped;
            slot.dropped = 0;
        }
        block += lines;
    }
    if (!block.empty()) log_.write(block);
    if (dropped > 0) {
        log_.line("access log: " + std::to_string(dropped) + " lines dropped, the log output did not keep up");
    }
}

}  // namespace chompstop::server
