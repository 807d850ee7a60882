/*
 * Runs timed changes of transforms, floats and colours. A Tweens call takes a pooled record, fills
 * it and returns a handle of slot and generation, through which the setters find the record again;
 * once the tween has ended they do nothing. AfterLateUpdate advances the records listed in
 * active_, reads the start value when the delay is over and applies eased values until Finish ends
 * the tween. Ending only marks the record dead. Its slot returns to free_ in Compact, after the
 * frame's loop, so callbacks may start and kill tweens while active_ is being walked by index.
 */
#include "host/tween/Tween.h"

#include <algorithm>

#include "host/core/GameObject.h"
#include "host/tween/TweenSystem.h"

namespace host {

// ---- the system ----

TweenSystem::TweenSystem() { Reserve(256); }

// Only ever grows. New records go straight to the free list, so Create needs no new record while
// free slots last. Growing records_ may move the records, so no Record pointer may be held across
// this call.
void TweenSystem::Reserve(size_t n) {
    if (active_.capacity() < n) active_.reserve(n);
    if (free_.capacity() < n) free_.reserve(n);
    while (records_.size() < n) {
        records_.emplace_back();
        free_.push_back(static_cast<uint32_t>(records_.size() - 1));
    }
}

// Resets the record to its defaults but carries the generation over, since that is what keeps
// handles to the slot's former tween stale. The start value is not read here but in Start.
Tween TweenSystem::Create(Kind kind, const void* target) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[slot];
    uint32_t gen = r.gen;
    std::vector<Vector3> waypoints = std::move(r.waypoints), samples = std::move(r.samples);
    std::vector<float> distances = std::move(r.distances);
    r = Record();
    // The path buffers keep their room for the next path tween.
    r.waypoints = std::move(waypoints);
    r.samples = std::move(samples);
    r.distances = std::move(distances);
    r.waypoints.clear();
    r.samples.clear();
    r.distances.clear();
    r.gen = gen;
    r.live = true;
    r.kind = kind;
    r.target = target;
    active_.push_back(slot);
    ++liveCount_;
    return Tween(slot, gen);
}

// Null for generation 0, a slot out of range, or a tween that has ended, even if its slot is in
// use again: a handle with generation 1 fails once Finish has raised the record to 2. The pointer
// holds only until the next Create or Reserve.
TweenSystem::Record* TweenSystem::Get(Tween t) {
    if (t.gen_ == 0 || t.slot_ >= records_.size()) return nullptr;
    Record& r = records_[t.slot_];
    return r.live && r.gen == t.gen_ ? &r : nullptr;
}

// Reads the start value once the delay is over, not when the tween is made, so the tween sets off
// from wherever its target is by then. Finish also calls it for a tween completed before it began.
void TweenSystem::Start(Record& r) {
    r.started = true;
    switch (r.kind) {
        case Kind::Move: r.from3 = r.transform->position(); break;
        case Kind::LocalMove: r.from3 = r.transform->localPosition(); break;
        case Kind::Scale: r.from3 = r.transform->localScale(); break;
        case Kind::ScaleZ:
            r.from3 = r.transform->localScale();
            // Aims x and y at their start values, so the lerp shared with Scale changes z alone.
            r.to3 = {r.from3.x, r.from3.y, r.to3.z};
            break;
        case Kind::Float: r.from1 = r.getF ? r.getF() : 0.0f; break;
        case Kind::Color: r.fromC = r.getC ? r.getC() : Color::white(); break;
        case Kind::Value: break;
        case Kind::Path: {
            // The path begins where the object is now, ahead of the waypoints the caller gave.
            r.waypoints.insert(r.waypoints.begin(), r.transform->position());
            const std::vector<Vector3>& p = r.waypoints;
            size_t n = p.size();
            if (r.pathType == PathType::Linear || n < 2) {
                r.samples = p;
            } else {
                int res = r.resolution > 0 ? r.resolution : 1;
                for (size_t i = 0; i + 1 < n; ++i) {
                    // The end segments lack an outer neighbour, so one is mirrored: points 0 and 4
                    // get -4 before them.
                    Vector3 p0 = i == 0 ? p[0] * 2.0f - p[1] : p[i - 1];
                    Vector3 p1 = p[i], p2 = p[i + 1];
                    Vector3 p3 = i + 2 < n ? p[i + 2] : p[n - 1] * 2.0f - p[n - 2];
                    // u stops short of 1 because p2 is the first sample of the next segment; the
                    // last point is added after the loop. Three points at resolution 10 give 21
                    // samples.
                    for (int j = 0; j < res; ++j) {
                        float u = static_cast<float>(j) / static_cast<float>(res);
                        float u2 = u * u, u3 = u2 * u;
                        // A uniform Catmull-Rom curve: it yields p1 at u = 0 and p2 at u = 1, so
                        // the path passes through every waypoint.
                        r.samples.push_back((p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
                                             (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
                                            0.5f);
                    }
                }
                r.samples.push_back(p[n - 1]);
            }
            // distances[i] is the length of the path up to samples[i]. It never falls, which the
            // binary search in PathPoint needs.
            float d = 0.0f;
            for (size_t i = 0; i < r.samples.size(); ++i) {
                if (i > 0) d += Vector3::Distance(r.samples[i - 1], r.samples[i]);
                r.distances.push_back(d);
            }
            break;
        }
    }
}

// The fraction is one of length, not of sample count, so uneven spacing does not change the speed.
// With distances 0, 1, 4 and fraction 0.5, d is 2, i is 2 and u is 1/3 between samples 1 and 2.
// Fractions outside 0..1 stop at the ends, so an overshooting ease does not leave the path.
Vector3 TweenSystem::PathPoint(const Record& r, float fraction) const {
    if (r.samples.empty()) return r.transform->position();
    float total = r.distances.back();
    if (total <= 0.0f || fraction <= 0.0f) return r.samples.front();
    if (fraction >= 1.0f) return r.samples.back();
    float d = fraction * total;
    size_t i = static_cast<size_t>(std::upper_bound(r.distances.begin(), r.distances.end(), d) - r.distances.begin());
    if (i == 0) return r.samples.front();
    if (i >= r.samples.size()) return r.samples.back();
    float span = r.distances[i] - r.distances[i - 1];
    float u = span > 0.0f ? (d - r.distances[i - 1]) / span : 0.0f;
    return Vector3::LerpUnclamped(r.samples[i - 1], r.samples[i], u);
}

// e is the eased progress and may leave 0..1, hence the unclamped lerps: a Back curve carries a
// move past its target and brings it back.
void TweenSystem::Apply(Record& r, float e) {
    switch (r.kind) {
        case Kind::Move: r.transform->SetPosition(Vector3::LerpUnclamped(r.from3, r.to3, e)); break;
        case Kind::LocalMove: r.transform->SetLocalPosition(Vector3::LerpUnclamped(r.from3, r.to3, e)); break;
        case Kind::Scale:
        case Kind::ScaleZ: r.transform->SetLocalScale(Vector3::LerpUnclamped(r.from3, r.to3, e)); break;
        case Kind::Float:
        case Kind::Value:
            if (r.setF) r.setF(r.from1 + (r.to1 - r.from1) * e);
            break;
        case Kind::Color:
            if (r.setC)
                r.setC({r.fromC.r + (r.toC.r - r.fromC.r) * e, r.fromC.g + (r.toC.g - r.fromC.g) * e,
                        r.fromC.b + (r.toC.b - r.fromC.b) * e, r.fromC.a + (r.toC.a - r.fromC.a) * e});
            break;
        case Kind::Path: {
            Vector3 pos = PathPoint(r, e);
            r.transform->SetPosition(pos);
            if (r.lookAhead > 0.0f && r.samples.size() >= 2) {
                // Faces the point lookAhead further along. Beyond the end PathPoint would stay on
                // the last sample and the direction would shrink to nothing, so the last segment's
                // direction serves instead.
                float ahead = e + r.lookAhead;
                Vector3 dir = ahead <= 1.0f ? PathPoint(r, ahead) - pos
                                            : r.samples[r.samples.size() - 1] - r.samples[r.samples.size() - 2];
                if (r.pathMode == PathMode::TopDown2D) dir.y = 0.0f;
                // A direction of almost no length gives no facing, so the rotation stays as it
                // was.
                if (dir.sqrMagnitude() > 1e-12f) r.transform->SetRotation(Quaternion::LookRotation(dir));
            }
            break;
        }
    }
}

// Ends a tween once; a second call finds it dead and returns. With `complete` it first takes its
// end state, even if still waiting in its delay. The tween is marked dead before the callback
// runs, so inside the callback its handle is already inactive.
void TweenSystem::Finish(uint32_t slot, bool complete) {
    Record& r = records_[slot];
    if (!r.live) return;
    if (complete) {
        if (!r.started) Start(r);
        Apply(r, 1.0f);
    }
    r.live = false;
    ++r.gen;
    // Get takes generation 0 as no tween, so a counter that wraps round skips it.
    if (r.gen == 0) r.gen = 1;
    --liveCount_;
    // Taken out of the record so that it can run after the record has moved. Clearing the other
    // functions releases what they captured now, not when the slot is next used.
    std::function<void()> callback = std::move(r.onComplete);
    r.onComplete = nullptr;
    r.getF = nullptr;
    r.setF = nullptr;
    r.getC = nullptr;
    r.setC = nullptr;
    // The record may move from here on: the callback can start tweens.
    if (complete && callback) callback();
}

void TweenSystem::Kill(uint32_t slot, bool complete) { Finish(slot, complete); }

// Returns how many it ended. A transform tween's target is its Transform unless SetTarget replaced
// it.
int TweenSystem::KillTarget(const void* target, bool complete) {
    int n = 0;
    // By index: a completion callback may start tweens (they are not touched here).
    size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        uint32_t slot = active_[i];
        if (records_[slot].live && records_[slot].target == target) {
            Finish(slot, complete);
            ++n;
        }
    }
    return n;
}

int TweenSystem::KillAll(bool complete) {
    int n = 0;
    // Tweens started by completion callbacks lie beyond this count and go on running.
    size_t count = active_.size();
    for (size_t i = 0; i < count; ++i)
        if (records_[active_[i]].live) {
            Finish(active_[i], complete);
            ++n;
        }
    return n;
}

// Counts tweens still in their delay. Ended ones may linger in active_, hence the live check.
bool TweenSystem::IsTweening(const void* target) const {
    for (uint32_t slot : active_)
        if (records_[slot].live && records_[slot].target == target) return true;
    return false;
}

// Ends the tweens without completing them, so neither a last value nor onComplete reaches an
// object that is going away.
void TweenSystem::ObjectDestroyed(GameObject& g) {
    if (!liveCount_) return;
    for (size_t i = 0; i < active_.size(); ++i)
        if (records_[active_[i]].live && records_[active_[i]].object == &g) Finish(active_[i], false);
}

void TweenSystem::ComponentDestroyed(Component& c) {
    if (!liveCount_) return;
    for (size_t i = 0; i < active_.size(); ++i)
        if (records_[active_[i]].live && records_[active_[i]].component == &c) Finish(active_[i], false);
}

// Moves the live slots to the front in their order: 3, 7, 9 with 7 dead becomes 3, 9, and 7 is
// free. An ended slot is freed only here, so no slot can stand in active_ twice.
void TweenSystem::Compact() {
    size_t n = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        uint32_t slot = active_[i];
        if (records_[slot].live) active_[n++] = slot;
        else free_.push_back(slot);
    }
    active_.resize(n);
}

void TweenSystem::AfterLateUpdate(float dt, float unscaledDt) {
    updating_ = true;
    // Tweens started by callbacks on the way wait for the next frame.
    size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        uint32_t slot = active_[i];
        // Fetched anew on each turn, since a callback in an earlier one may have moved the
        // records.
        Record* r = &records_[slot];
        if (!r->live) continue;
        r->elapsed += r->realTime ? unscaledDt : dt;
        if (r->elapsed < r->delay) continue;
        if (!r->started) Start(*r);
        // elapsed includes the delay: delay 1, duration 2 and elapsed 1.5 give t = 0.25. A
        // duration of zero finishes on the first update after the delay.
        float t = r->duration > 0.0f ? (r->elapsed - r->delay) / r->duration : 1.0f;
        if (t >= 1.0f) Finish(slot, true);
        else Apply(*r, EaseValue(r->ease, t));
    }
    updating_ = false;
    // Every live tween is in active_, so the sizes differ just when ended ones are left there.
    if (active_.size() != static_cast<size_t>(liveCount_)) Compact();
}

// ---- handles and the static calls ----

namespace {
// Checks for a current world first, unlike Sys, so handle calls, kills and queries can fall back
// to doing nothing.
TweenSystem* Find() { return World::HasCurrent() ? World::Current().FindSystem<TweenSystem>() : nullptr; }
TweenSystem::Record* Lookup(Tween t) {
    TweenSystem* s = Find();
    return s ? s->Get(t) : nullptr;
}
TweenSystem& Sys() { return World::Current().System<TweenSystem>(); }

Tween MakeTransformTween(TweenSystem::Kind kind, Transform& t, Vector3 to, float duration) {
    TweenSystem& s = Sys();
    Tween tw = s.Create(kind, &t);
    TweenSystem::Record& r = *s.Get(tw);
    r.transform = &t;
    // ObjectDestroyed matches on this, so the tween can be ended with its object and not go on
    // using the raw Transform pointer.
    r.object = &t.gameObject();
    r.to3 = to;
    r.duration = duration;
    return tw;
}
}  // namespace

bool Tween::IsActive() const { return Lookup(*this) != nullptr; }

Tween& Tween::SetEase(Ease ease) {
    if (auto* r = Lookup(*this)) r->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    // Ignored after the start: progress is elapsed less delay, so a later change would make the
    // value jump.
    if (auto* r = Lookup(*this))
        if (!r->started) r->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}
Tween& Tween::SetUpdate(bool realTime) {
    if (auto* r = Lookup(*this)) r->realTime = realTime;
    return *this;
}
Tween& Tween::SetTarget(const void* target) {
    if (auto* r = Lookup(*this)) r->target = target;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* r = Lookup(*this)) r->onComplete = std::move(callback);
    return *this;
}
// A fraction of the path's length, read by Path tweens alone; zero or less leaves the rotation
// untouched.
Tween& Tween::SetLookAt(float ahead) {
    if (auto* r = Lookup(*this)) r->lookAhead = ahead;
    return *this;
}
void Tween::Kill(bool complete) {
    TweenSystem* s = Find();
    if (s && s->Get(*this)) s->Kill(slot_, complete);
}

void Tweens::SetCapacity(int tweens, int /*sequences*/) {
    if (tweens > 0) Sys().Reserve(static_cast<size_t>(tweens));
}

Tween Tweens::Move(Transform& t, Vector3 to, float duration) {
    return MakeTransformTween(TweenSystem::Kind::Move, t, to, duration);
}
Tween Tweens::LocalMove(Transform& t, Vector3 to, float duration) {
    return MakeTransformTween(TweenSystem::Kind::LocalMove, t, to, duration);
}
Tween Tweens::Scale(Transform& t, Vector3 to, float duration) {
    return MakeTransformTween(TweenSystem::Kind::Scale, t, to, duration);
}

Tween Tweens::ScaleZ(Transform& t, float to, float duration) {
    return MakeTransformTween(TweenSystem::Kind::ScaleZ, t, Vector3(0, 0, to), duration);
}

// `target` serves only to find the tween for Kill and IsTweening. No object is tied to it until
// WatchComponent is called.
Tween Tweens::Float(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                    const void* target) {
    TweenSystem& s = Sys();
    Tween tw = s.Create(TweenSystem::Kind::Float, target);
    TweenSystem::Record& r = *s.Get(tw);
    r.getF = std::move(get);
    r.setF = std::move(set);
    r.to1 = to;
    r.duration = duration;
    return tw;
}

Tween Tweens::ColorTo(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration,
                      const void* target) {
    TweenSystem& s = Sys();
    Tween tw = s.Create(TweenSystem::Kind::Color, target);
    TweenSystem::Record& r = *s.Get(tw);
    r.getC = std::move(get);
    r.setC = std::move(set);
    r.toC = to;
    r.duration = duration;
    return tw;
}

// The start value is given, so there is no getter and Start has nothing to read.
Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue, const void* target) {
    TweenSystem& s = Sys();
    Tween tw = s.Create(TweenSystem::Kind::Value, target);
    TweenSystem::Record& r = *s.Get(tw);
    r.setF = std::move(onValue);
    r.from1 = from;
    r.to1 = to;
    r.duration = duration;
    return tw;
}

Tween Tweens::Path(Transform& t, const std::vector<Vector3>& waypoints, float duration, PathType type, PathMode mode,
                   int resolution) {
    Tween tw = MakeTransformTween(TweenSystem::Kind::Path, t, Vector3::zero(), duration);
    TweenSystem::Record& r = *Sys().Get(tw);
    r.waypoints.assign(waypoints.begin(), waypoints.end());
    r.pathType = type;
    r.pathMode = mode;
    r.resolution = resolution;
    // Linear progress along the measured length means even speed; SetEase on the returned handle
    // can change it.
    r.ease = Ease::Linear;
    return tw;
}

int Tweens::Kill(const void* target, bool complete) {
    TweenSystem* s = Find();
    return s ? s->KillTarget(target, complete) : 0;
}
int Tweens::KillAll(bool complete) {
    TweenSystem* s = Find();
    return s ? s->KillAll(complete) : 0;
}
bool Tweens::IsTweening(const void* target) {
    TweenSystem* s = Find();
    return s && s->IsTweening(target);
}
int Tweens::runningCount() {
    TweenSystem* s = Find();
    return s ? s->running() : 0;
}

// For tweens whose functions use a component: afterwards ComponentDestroyed and ObjectDestroyed
// can find the tween and end it. Replaces any object recorded before.
void Tweens::WatchComponent(Tween t, Component& c) {
    if (auto* r = Lookup(t)) {
        r->component = &c;
        r->object = &c.gameObject();
    }
}

}  // namespace host
