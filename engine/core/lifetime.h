#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// Shared record of whether an engine object still exists. Handles and event subscriptions keep
// it alive after the object is gone, so they can tell that it is gone.
struct Lifetime {
    bool alive = true;
    // Bumped when a pooled copy is handed out again, so that a handle taken during an earlier
    // stay in play does not reach the copy's next life.
    std::uint32_t generation = 0;
};

// Base of everything a handle can point at: scene objects and components.
class Lifetimed {
public:
    Lifetimed() : lifetime_(std::make_shared<Lifetime>()) {}
    // A copy is a new object with a life of its own.
    Lifetimed(const Lifetimed&) : lifetime_(std::make_shared<Lifetime>()) {}
    Lifetimed& operator=(const Lifetimed&) = delete;
    ~Lifetimed() { lifetime_->alive = false; }

    const std::shared_ptr<Lifetime>& LifetimeRecord() const { return lifetime_; }
    bool IsAlive() const { return lifetime_->alive; }

protected:
    void MarkDead() { lifetime_->alive = false; }
    void StartNewGeneration() { ++lifetime_->generation; }

private:
    std::shared_ptr<Lifetime> lifetime_;
};

}  // namespace engine
