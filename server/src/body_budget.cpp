#include "body_budget.h"

#include <utility>

namespace chompstop::server {

BodyBudget::Reservation::Reservation(std::shared_ptr<BodyBudget> budget, std::size_t bytes)
    : budget_(std::move(budget)), bytes_(bytes) {}

BodyBudget::Reservation::Reservation(Reservation&& other) noexcept
    : budget_(std::move(other.budget_)), bytes_(std::exchange(other.bytes_, 0)) {}

BodyBudget::Reservation& BodyBudget::Reservation::operator=(Reservation&& other) noexcept {
    if (this != &other) {
        if (budget_) budget_->inUse_.fetch_sub(bytes_, std::memory_order_relaxed);
        budget_ = std::move(other.budget_);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

BodyBudget::Reservation::~Reservation() {
    if (budget_) budget_->inUse_.fetch_sub(bytes_, std::memory_order_relaxed);
}

std::optional<BodyBudget::Reservation> BodyBudget::Reserve(std::size_t bytes) {
    std::size_t current = inUse_.load(std::memory_order_relaxed);
    do {
        if (bytes > limit_ || current > limit_ - bytes) return std::nullopt;
    } while (!inUse_.compare_exchange_weak(current, current + bytes, std::memory_order_relaxed));
    return Reservation(shared_from_this(), bytes);
}

}  // namespace chompstop::server
