#pragma once

#include <memory>

#include "engine/core/lifetime.h"

namespace engine {

// A weak reference to a scene object or component. It reads as empty once its target has been
// destroyed, or once a pooled target has been handed out again since the handle was taken.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { Reset(target); }
    Handle(T& target) { Reset(&target); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : target_(other.Get()) {
        if (target_) {
            lifetime_ = target_->LifetimeRecord();
            generation_ = lifetime_->generation;
        }
    }

    void Reset(T* target = nullptr) {
        target_ = target;
        lifetime_ = target ? target->LifetimeRecord() : nullptr;
        generation_ = target ? lifetime_->generation : 0;
    }

    T* Get() const {
        if (!lifetime_ || !lifetime_->alive || lifetime_->generation != generation_) return nullptr;
        return target_;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* target_ = nullptr;
    std::shared_ptr<const Lifetime> lifetime_;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
