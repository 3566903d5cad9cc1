#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/coroutine.h"
#include "engine/core/routine_memory.h"

namespace engine {

class Clock;
class Component;
RoutineMemory* RoutineMemoryOf(Component& owner);

// A timed routine: a coroutine that runs on a component and suspends itself with
// `co_await WaitSeconds{s}` or `co_await WaitFrame{}`. It is handed to Component::StartRoutine,
// which runs its first step at once; the world resumes it at step 6 of the frame loop.
class Routine {
public:
    enum class Wait { None, Seconds, Frame };

    struct promise_type {
        const Clock* clock = nullptr;
        Wait wait = Wait::None;
        std::int64_t resumeAtTicks = 0;
        std::uint64_t waitBeganInFrame = 0;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        // Member routines of components take their frames from the world's routine memory.
        template <class... Arguments>
        static void* operator new(std::size_t size, Component& owner, Arguments&&...) {
            return RoutineMemory::Allocate(RoutineMemoryOf(owner), size);
        }
        static void* operator new(std::size_t size) { return RoutineMemory::Allocate(nullptr, size); }
        static void operator delete(void* block, std::size_t) { RoutineMemory::Release(block); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool IsValid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Suspends the routine for `seconds` of game time. It resumes at step 6 of the first later frame
// whose clock is at least that far past the moment the wait began; never in the same frame.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

// Suspends the routine until step 6 of the next frame.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace engine
