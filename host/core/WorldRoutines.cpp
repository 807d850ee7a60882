// The world's routine scheduler and delayed calls: routines started by name on a component,
// resumed in the order they were started once their wait is over (seconds of game or real time,
// one frame, the end of the frame), stopped by name; and named operations called after a delay.
// The frame (World.cpp) resumes them at its fixed points.
#include <algorithm>
#include <limits>

#include "host/core/Log.h"
#include "host/core/World.h"

namespace host {

// ---------------------------------------------------------------- routines

int World::InternName(std::string_view name) {
    auto it = nameIds_.find(std::string(name));
    if (it != nameIds_.end()) return it->second;
    int id = static_cast<int>(names_.size());
    names_.emplace_back(name);
    nameIds_.emplace(names_.back(), id);
    return id;
}

void World::StartRoutine(Component& owner, std::string_view name, Routine routine) {
    if (!routine) return;
    if (owner.destroyed_ || !owner.gameObject_->activeInHierarchy_) {
        Log::Line("Routine \"" + std::string(name) + "\" not started: object \"" + owner.gameObject_->name +
                  "\" is inactive");
        return;  // `routine` destroys the coroutine unrun
    }
    detail::RoutineRecord* r;
    if (!routineFree_.empty()) {
        r = routineFree_.back();
        routineFree_.pop_back();
        *r = detail::RoutineRecord{};
    } else {
        routineStore_.push_back(std::make_unique<detail::RoutineRecord>());
        r = routineStore_.back().get();
        // Every record may come back to the free list at once: make room for it now, while this
        // start allocates anyway, so that ending a routine never does.
        if (routineFree_.capacity() < routineStore_.size()) routineFree_.reserve(2 * routineStore_.size());
    }
    r->owner = &owner;
    r->nameId = InternName(name);
    r->root = routine.Release();
    r->leaf = r->root;
    r->root.promise().record = r;
    r->slot = static_cast<int>(routinesActive_.size());
    routinesActive_.push_back(r);
    wakeAt_.push_back(-std::numeric_limits<double>::infinity());
    r->nextOfOwner = owner.firstRoutine_;
    if (owner.firstRoutine_) owner.firstRoutine_->prevOfOwner = r;
    owner.firstRoutine_ = r;
    r->frame = time_.frameCount;
    ResumeRecord(*r);
}

void World::ResumeRecord(detail::RoutineRecord& r) {
    if (r.wait == WaitKind::EndOfFrame) --endOfFrameWaits_;
    r.wait = WaitKind::None;
    r.running = true;
    r.leaf.resume();
    r.running = false;
    if (r.stopped || r.root.done()) FreeRecord(r);
}

void World::FreeRecord(detail::RoutineRecord& r) {
    if (r.running) {  // stopped from inside itself: freed when it next suspends
        r.stopped = true;
        return;
    }
    Routine::Handle root = r.root;
    r.root = {};
    r.leaf = {};
    if (r.prevOfOwner)
        r.prevOfOwner->nextOfOwner = r.nextOfOwner;
    else if (r.owner && r.owner->firstRoutine_ == &r)
        r.owner->firstRoutine_ = r.nextOfOwner;
    if (r.nextOfOwner) r.nextOfOwner->prevOfOwner = r.prevOfOwner;
    r.prevOfOwner = r.nextOfOwner = nullptr;
    r.owner = nullptr;
    if (r.wait == WaitKind::EndOfFrame) --endOfFrameWaits_;
    r.wait = WaitKind::None;
    if (r.slot >= 0) {
        routinesActive_[static_cast<size_t>(r.slot)] = nullptr;
        ++routineHoles_;
        r.slot = -1;
    }
    routineFree_.push_back(&r);
    // Destroying the frame runs the destructors of its locals, which may stop other routines:
    // this record is already unlinked.
    if (root) root.destroy();
}

void World::StopRoutines(Component& owner, int nameId) {
    detail::RoutineRecord* r = owner.firstRoutine_;
    while (r) {
        detail::RoutineRecord* next = r->nextOfOwner;
        if (nameId < 0 || r->nameId == nameId) {
            if (r->running)
                r->stopped = true;
            else
                FreeRecord(*r);
        }
        r = next;
    }
}

bool World::IsRoutineRunning(const Component& owner, int nameId) const {
    for (detail::RoutineRecord* r = owner.firstRoutine_; r; r = r->nextOfOwner)
        if (!r->stopped && (nameId < 0 || r->nameId == nameId)) return true;
    return false;
}

void World::SetWait(detail::RoutineRecord& r, WaitKind kind, double seconds) {
    if (r.wait == WaitKind::EndOfFrame) --endOfFrameWaits_;
    if (kind == WaitKind::EndOfFrame) ++endOfFrameWaits_;
    r.wait = kind;
    r.frame = time_.frameCount;
    switch (kind) {
        case WaitKind::GameSeconds: r.until = (time_.inFixedStep ? time_.fixedTime : time_.time) + seconds; break;
        case WaitKind::RealSeconds: r.until = time_.realtime + seconds; break;
        case WaitKind::EndOfFrame: r.until = static_cast<double>(time_.frameCount + (inEndOfFrame_ ? 1 : 0)); break;
        default: r.until = 0.0; break;
    }
    if (r.slot >= 0)
        wakeAt_[static_cast<size_t>(r.slot)] =
            kind == WaitKind::GameSeconds ? r.until : -std::numeric_limits<double>::infinity();
}

void World::ResumeRoutines() {
    const uint64_t frame = time_.frameCount;
    for (size_t i = 0, n = routinesActive_.size(); i < n; ++i) {
        // Most routines wait for a game time: skip those not yet due without visiting them.
        if (time_.time < wakeAt_[i]) continue;
        detail::RoutineRecord* r = routinesActive_[i];
        if (!r || r->stopped || r->running || r->frame >= frame) continue;
        bool due = false;
        switch (r->wait) {
            case WaitKind::GameSeconds: due = time_.time >= r->until; break;
            case WaitKind::RealSeconds: due = time_.realtime >= r->until; break;
            case WaitKind::NextFrame: due = true; break;
            default: break;
        }
        if (due) ResumeRecord(*r);
    }
}

void World::ResumeEndOfFrame() {
    if (endOfFrameWaits_ == 0) return;
    inEndOfFrame_ = true;
    const double frame = static_cast<double>(time_.frameCount);
    for (size_t i = 0, n = routinesActive_.size(); i < n; ++i) {
        detail::RoutineRecord* r = routinesActive_[i];
        if (r && !r->stopped && !r->running && r->wait == WaitKind::EndOfFrame && r->until <= frame) ResumeRecord(*r);
    }
    inEndOfFrame_ = false;
}

// ---------------------------------------------------------------- delayed calls

void World::Invoke(Component& owner, std::string_view op, float seconds) {
    const TypeInfo::Op* found = owner.type_->FindOp(op);
    if (!found) {
        Log::Line("Delayed call \"" + std::string(op) + "\" skipped: " + owner.type_->name + " has no such operation");
        return;
    }
    double now = time_.inFixedStep ? time_.fixedTime : time_.time;
    delayed_.push_back({&owner, found, InternName(op), now + (seconds > 0.0f ? seconds : 0.0f), time_.frameCount});
    ++owner.invokeCount_;
}

void World::CancelInvoke(Component& owner, int nameId) {
    for (auto& d : delayed_)
        if (d.owner == &owner && (nameId < 0 || d.nameId == nameId)) {
            d.owner = nullptr;
            --owner.invokeCount_;
        }
}

bool World::IsInvoking(const Component& owner, int nameId) const {
    for (const auto& d : delayed_)
        if (d.owner == &owner && (nameId < 0 || d.nameId == nameId)) return true;
    return false;
}

void World::RunDelayedCalls() {
    const uint64_t frame = time_.frameCount;
    for (size_t i = 0, n = delayed_.size(); i < n; ++i) {
        DelayedCall d = delayed_[i];
        if (!d.owner || d.frame >= frame || time_.time < d.due) continue;
        delayed_[i].owner = nullptr;
        --d.owner->invokeCount_;
        d.op->call(*d.owner, OpArg{});
    }
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedCall& d) { return !d.owner; }),
                   delayed_.end());
}

}  // namespace host
