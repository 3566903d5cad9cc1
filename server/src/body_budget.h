#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>

namespace chompstop::server {

// Bounds the bytes of request bodies being received at once, over all connections. A body's
// whole length is set aside as soon as its head announces it (the body is read into memory of
// that size), so many clients holding large bodies open cannot take the process's memory; past
// the budget a body is refused before a byte of it is read.
class BodyBudget : public std::enable_shared_from_this<BodyBudget> {
public:
    // Gives its bytes back to the budget when it goes.
    class Reservation {
    public:
        Reservation(std::shared_ptr<BodyBudget> budget, std::size_t bytes);
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&& other) noexcept;
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;
        ~Reservation();

    private:
        std::shared_ptr<BodyBudget> budget_;
        std::size_t bytes_;
    };

    explicit BodyBudget(std::size_t limitBytes) : limit_(limitBytes) {}

    // A reservation of `bytes`, or none when the budget cannot hold them now.
    std::optional<Reservation> Reserve(std::size_t bytes);

    std::size_t InUse() const { return inUse_.load(std::memory_order_relaxed); }

private:
    const std::size_t limit_;
    std::atomic<std::size_t> inUse_{0};
};

}  // namespace chompstop::server
