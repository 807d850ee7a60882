#pragma once
// Routines: C++20 coroutines owned by a component and started by name.
//
//     host::Routine PlayerMovement::RandomizeRunSpeed() {
//         while (alive) {
//             runSpeed = ...;
//             co_await host::WaitForSeconds(timeBetween);
//         }
//     }
//     StartRoutine("RandomizeRunSpeed", RandomizeRunSpeed());
//
// Starting runs the body up to its first wait before StartRoutine returns. A routine can
// co_await another Routine; the inner one runs to its end before the outer one goes on.
// Stopping by name stops every running routine of that name; deactivating or destroying the
// owner's object stops all of the owner's routines. Coroutine frames come from a size-class
// pool, so starting and resuming allocate nothing once warmed up.
#include <cstddef>
#include <cstdint>

#include "host/core/Coro.h"

namespace host {

namespace detail {
struct RoutineRecord;
void* RoutineFrameAlloc(std::size_t size);
void RoutineFrameFree(void* p, std::size_t size);
}  // namespace detail

class Routine {
public:
    struct promise_type {
        detail::RoutineRecord* record = nullptr;
        coro::coroutine_handle<promise_type> parent;

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        static void* operator new(std::size_t size) { return detail::RoutineFrameAlloc(size); }
        static void operator delete(void* p, std::size_t size) { detail::RoutineFrameFree(p, size); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Awaiting a routine inside another runs it as a part of the outer one.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() noexcept {}
    };
    Awaiter operator co_await() && noexcept { return Awaiter{h_}; }

    // Hands the coroutine over (to the scheduler).
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    explicit Routine(Handle h) : h_(h) {}
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Waits. Each is awaited from inside a Routine.
enum class WaitKind : uint8_t { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame };

struct WaitBase {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Seconds of game time (frozen while the time scale is 0).
struct WaitForSeconds : WaitBase {
    explicit WaitForSeconds(double s) : WaitBase{WaitKind::GameSeconds, s} {}
};
// Seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime : WaitBase {
    explicit WaitForSecondsRealtime(double s) : WaitBase{WaitKind::RealSeconds, s} {}
};
// Resume in the next frame, after the per-frame step.
struct NextFrame : WaitBase {
    NextFrame() : WaitBase{WaitKind::NextFrame, 0.0} {}
};
// Resume at the end of this frame, after drawing.
struct WaitForEndOfFrame : WaitBase {
    WaitForEndOfFrame() : WaitBase{WaitKind::EndOfFrame, 0.0} {}
};

}  // namespace host
