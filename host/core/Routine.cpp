#include "host/core/Routine.h"

#include <new>
#include <vector>

#include "host/core/Log.h"
#include "host/core/World.h"

namespace host {

namespace detail {
namespace {
// Coroutine frames by size class of 64 bytes, up to 4 KiB; larger ones go to the heap.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 64;
struct FramePool {
    std::vector<void*> free[kClasses];
    std::size_t made[kClasses] = {};  // frames of each class taken from the heap
    ~FramePool() {
        for (auto& v : free)
            for (void* p : v) ::operator delete(p);
    }
};
FramePool& Pool() {
    static FramePool p;
    return p;
}
std::size_t ClassOf(std::size_t size) { return (size + kClass - 1) / kClass; }
}  // namespace

void* RoutineFrameAlloc(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    auto& v = Pool().free[c];
    if (!v.empty()) {
        void* p = v.back();
        v.pop_back();
        return p;
    }
    // Every frame of the class may come back at once: make room for it now, while this call
    // allocates anyway, so that freeing a frame never does.
    if (v.capacity() < ++Pool().made[c]) v.reserve(2 * Pool().made[c]);
    return ::operator new(c * kClass);
}

void RoutineFrameFree(void* p, std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(p);
        return;
    }
    Pool().free[c].push_back(p);
}
}  // namespace detail

coro::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    coro::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        if (p.record) p.record->leaf = p.parent;
        return p.parent;
    }
    return coro::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() { Log::Line("A routine stopped on an error it did not handle"); }

coro::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    child.promise().parent = parent;
    child.promise().record = parent.promise().record;
    if (child.promise().record) child.promise().record->leaf = child;
    return child;
}

void WaitBase::await_suspend(Routine::Handle h) const noexcept {
    detail::RoutineRecord* r = h.promise().record;
    if (r) World::Current().SetWait(*r, kind, seconds);
}

}  // namespace host
