/*
 * Plays a shared controller on one object, keeping this object's own parameter values, current
 * state and clock. Bind turns the controller's part paths into transforms and enters the first
 * state; it runs on enabling or at the first call that needs it. In a frame Advance tries
 * transitions, moves the clock, queues the clip events passed and poses the parts, while Deliver
 * is called for the queued events after the animators have advanced. Parameter changes raise a
 * version number, which lets Advance skip transition searches that must fail again.
 */
#include "host/anim/Animator.h"

#include <cmath>
#include <unordered_set>

#include "host/anim/AnimationSystem.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/World.h"

namespace host {

const std::vector<std::pair<std::string, int>>* EnumNames<AnimatorCullingMode>::get() {
    static const std::vector<std::pair<std::string, int>> names = {
        {"AlwaysAnimate", 0},
        {"CullUpdateTransforms", 1},
    };
    return &names;
}

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller).field("speed", &Animator::speed).field("cullingMode", &Animator::cullingMode);
}

void RegisterAnimTypes() { TypeRegistry::Register<Animator>("Animator"); }

namespace {
const char* TypeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float: return "float";
        case AnimatorControllerParameterType::Int: return "int";
        case AnimatorControllerParameterType::Bool: return "bool";
        case AnimatorControllerParameterType::Trigger: return "trigger";
    }
    return "?";
}
}  // namespace

// ---- lifecycle and binding ----

void Animator::OnEnable() {
    gameObject().world().System<AnimationSystem>().Add(*this);
    // Binding here enters the first state at once. Without a controller nothing happens, and later
    // calls try again.
    EnsureBound();
}

void Animator::OnDisable() {
    // State, clock and parameters are kept, so enabling again carries on from the same point.
    if (systemIndex_ >= 0) gameObject().world().System<AnimationSystem>().Remove(*this);
}

bool Animator::EnsureBound() {
    // `bound_` is not compared with `controller`: assigning a different controller takes effect
    // only through Rebind.
    if (bound_) return true;
    if (!controller) return false;
    Bind();
    return true;
}

void Animator::Bind() {
    bound_ = controller;
    // The new parameter values make any earlier transition check stale.
    ++paramsVersion_;
    const AnimatorController& c = *bound_;
    params_.resize(c.parameters.size());
    for (size_t i = 0; i < c.parameters.size(); ++i) {
        const AnimatorControllerParameter& p = c.parameters[i];
        params_[i].f = p.defaultFloat;
        // Bools and triggers live in the integer slot as 0 or 1, so one condition test serves
        // both.
        params_[i].i = p.type == AnimatorControllerParameterType::Bool ? (p.defaultBool ? 1 : 0) : p.defaultInt;
    }
    // Slots follow the controller's path order, because tracks refer to parts by that index. A
    // part not found leaves null, and posing skips it.
    bindings_.assign(c.bindingPaths.size(), nullptr);
    for (size_t i = 0; i < c.bindingPaths.size(); ++i) {
        const std::string& path = c.bindingPaths[i];
        Transform* t = path.empty() ? &transform() : transform().Find(path);
        if (!t) {
            Log::Line("Animator on \"" + gameObject().name + "\": no part \"" + path + "\" for controller \"" + c.name + "\"");
            continue;
        }
        bindings_[i] = t;
        bool saved = false;
        // A part's pose is recorded the first time it is bound. Recording it again on a later bind
        // could take an animated pose for the authored one.
        for (const SavedPose& p : poses_) saved = saved || p.transform == t;
        if (!saved) poses_.push_back({t, t->localPosition(), t->localRotation(), t->localScale()});
    }
    // No state counts as current until one is entered below.
    state_ = -1;
    // Machine 0 is the top one; its default is either a state or a nested machine that picks the
    // state.
    const AnimatorStateMachine& top = c.machines[0];
    if (top.defaultState >= 0) EnterState(top.defaultState);
    else EnterMachine(top.defaultMachine, 0);
}

void Animator::Rebind() {
    // Restored before binding, so parts the next controller does not move are left as authored.
    // The old state gets no exit calls on this path.
    RestoreAuthoredPose();
    bound_ = nullptr;
    state_ = -1;
    if (controller) Bind();
}

void Animator::ForgetPart(Transform& part) {
    for (Transform*& b : bindings_)
        if (b == &part) b = nullptr;
    for (size_t i = 0; i < poses_.size(); ++i)
        if (poses_[i].transform == &part) {
            // Order does not matter here, so the last entry fills the gap. A transform is recorded
            // once, which is why the search can stop.
            poses_[i] = poses_.back();
            poses_.pop_back();
            break;
        }
}

void Animator::RestoreAuthoredPose() {
    for (const SavedPose& p : poses_) {
        p.transform->SetLocalPosition(p.position);
        p.transform->SetLocalRotation(p.rotation);
        p.transform->SetLocalScale(p.scale);
    }
}

// ---- parameters ----

int Animator::ParamIndex(int id, AnimatorControllerParameterType type, const char* what) {
    // Binding comes first, so a value set before the object is enabled lands on top of the
    // defaults instead of being overwritten by them later. Each failure logs one line and returns
    // -1, which the setters take as nothing to do.
    if (!EnsureBound()) {
        Log::Line(std::string("Animator on \"") + gameObject().name + "\": " + what + " without a controller");
        return -1;
    }
    int i = bound_->FindParameter(id);
    if (i < 0) {
        Log::Line(std::string("Animator on \"") + gameObject().name + "\": " + what + ": controller \"" + bound_->name +
                  "\" has no such parameter (id " + std::to_string(id) + ")");
        return -1;
    }
    AnimatorControllerParameterType actual = bound_->parameters[static_cast<size_t>(i)].type;
    if (actual != type) {
        Log::Line(std::string("Animator on \"") + gameObject().name + "\": " + what + ": parameter \"" +
                  bound_->parameters[static_cast<size_t>(i)].name + "\" is a " + TypeName(actual));
        return -1;
    }
    return i;
}

void Animator::SetBool(int id, bool value) {
    int i = ParamIndex(id, AnimatorControllerParameterType::Bool, "SetBool");
    if (i >= 0) {
        params_[static_cast<size_t>(i)].i = value ? 1 : 0;
        // Raised even when the value is unchanged; the cost is one extra transition search.
        ++paramsVersion_;
    }
}
void Animator::SetInteger(int id, int value) {
    int i = ParamIndex(id, AnimatorControllerParameterType::Int, "SetInteger");
    if (i >= 0) {
        params_[static_cast<size_t>(i)].i = value;
        ++paramsVersion_;
    }
}
void Animator::SetFloat(int id, float value) {
    int i = ParamIndex(id, AnimatorControllerParameterType::Float, "SetFloat");
    if (i >= 0) {
        params_[static_cast<size_t>(i)].f = value;
        ++paramsVersion_;
    }
}
void Animator::SetTrigger(int id) {
    int i = ParamIndex(id, AnimatorControllerParameterType::Trigger, "SetTrigger");
    if (i >= 0) {
        // Stays set until a transition that names it is taken or ResetTrigger clears it, so it can
        // wait through several states.
        params_[static_cast<size_t>(i)].i = 1;
        ++paramsVersion_;
    }
}
void Animator::ResetTrigger(int id) {
    int i = ParamIndex(id, AnimatorControllerParameterType::Trigger, "ResetTrigger");
    if (i >= 0) {
        params_[static_cast<size_t>(i)].i = 0;
        ++paramsVersion_;
    }
}

bool Animator::GetBool(int id) const {
    // The getters neither bind nor log: an unbound animator or an unknown id reads as false or 0.
    // The type is not checked either, so GetBool on an int parameter tells whether it is non-zero.
    int i = bound_ ? bound_->FindParameter(id) : -1;
    return i >= 0 && params_[static_cast<size_t>(i)].i != 0;
}
int Animator::GetInteger(int id) const {
    int i = bound_ ? bound_->FindParameter(id) : -1;
    return i >= 0 ? params_[static_cast<size_t>(i)].i : 0;
}
float Animator::GetFloat(int id) const {
    int i = bound_ ? bound_->FindParameter(id) : -1;
    return i >= 0 ? params_[static_cast<size_t>(i)].f : 0.0f;
}

// ---- states ----

const AnimatorState* Animator::currentState() const {
    return bound_ && state_ >= 0 ? &bound_->states[static_cast<size_t>(state_)] : nullptr;
}

int Animator::currentStateHash() const {
    const AnimatorState* s = currentState();
    return s ? s->nameHash : 0;
}

bool Animator::IsInState(std::string_view stateName) const {
    const AnimatorState* s = currentState();
    // Matches the short name or the full path; a short name shared by states in different machines
    // matches in each of them.
    return s && (s->name == stateName || s->fullPath == stateName);
}

float Animator::normalizedTime() const {
    const AnimatorState* s = currentState();
    if (!s) return 0.0f;
    float len = s->length();
    // Keeps growing past 1, because the clock is not wrapped: 5 seconds into a 2 second state is
    // 2.5. A state without length reports 1, so exit times up to 1 are met at once.
    return len > 0.0f ? static_cast<float>(time_ / len) : 1.0f;
}

float Animator::ClipTime() const {
    const AnimatorState& s = bound_->states[static_cast<size_t>(state_)];
    float len = s.length();
    if (len <= 0.0f) return 0.0f;
    // The place within the clip: 5 seconds into a looping 2 second state gives 1, and without the
    // loop it holds at 2. Exactly 2 seconds in, a loop is back at 0.
    if (s.loop) return static_cast<float>(std::fmod(time_, static_cast<double>(len)));
    return time_ < len ? static_cast<float>(time_) : len;
}

void Animator::Play(std::string_view stateName) {
    if (!EnsureBound()) return;
    int s = bound_->FindState(stateName);
    if (s < 0) {
        Log::Line("Animator on \"" + gameObject().name + "\": no state \"" + std::string(stateName) + "\"");
        return;
    }
    // Goes ahead whatever the transitions say and restarts the state even if it is already
    // current. Leaving must come first, as it reads the old state.
    LeaveState(s);
    EnterState(s);
}

// Calls the state's own behaviours first, then those of its enclosing machines from the inside
// out, ending before machine 0.
template <class F>
void Animator::ForStateBehaviours(int state, F&& f) {
    // Hold the controller: a behaviour may Rebind with another one.
    std::shared_ptr<AnimatorController> c = bound_;
    const AnimatorState& s = c->states[static_cast<size_t>(state)];
    for (const auto& b : s.behaviours) f(*b);
    for (int m = s.machine; m > 0; m = c->machines[static_cast<size_t>(m)].parent)
        for (const auto& b : c->machines[static_cast<size_t>(m)].behaviours) f(*b);
}

void Animator::EnterState(int state) {
    // The fields are set before the behaviours run, so a behaviour asking for the current state or
    // time sees the new one.
    state_ = state;
    time_ = 0.0;
    // Lets the first Advance include events at time 0, which its time window would otherwise leave
    // out.
    firstAdvance_ = true;
    // The previous clip may have moved parts the new one has no track for; they must go back to
    // the authored pose before the new clip is applied.
    poseReset_ = true;
    int hash = bound_->states[static_cast<size_t>(state)].fullPathHash;
    ForStateBehaviours(state, [&](StateMachineBehaviour& b) { b.OnStateEnter(*this, hash); });
}

void Animator::LeaveState(int nextState) {
    if (state_ < 0) return;
    // Copied before the calls, because a behaviour may bind another controller.
    int hash = bound_->states[static_cast<size_t>(state_)].fullPathHash;
    ForStateBehaviours(state_, [&](StateMachineBehaviour& b) { b.OnStateExit(*this, hash); });
    // Machines left on the way: those holding the old state but not the next one.
    std::shared_ptr<AnimatorController> c = bound_;
    int nextMachine = nextState >= 0 ? c->states[static_cast<size_t>(nextState)].machine : 0;
    // Walks outward from the old state's machine and stops at the first one that also holds the
    // next state, since the machines around it hold both as well. Going from a state in machine 3,
    // nested in 2, to a state directly in 2, machine 3 is left and 2 is not.
    for (int m = c->states[static_cast<size_t>(state_)].machine; m > 0; m = c->machines[static_cast<size_t>(m)].parent) {
        bool holdsNext = false;
        for (int n = nextMachine; n > 0 && !holdsNext; n = c->machines[static_cast<size_t>(n)].parent) holdsNext = n == m;
        if (holdsNext) break;
        const AnimatorStateMachine& sm = c->machines[static_cast<size_t>(m)];
        for (const auto& b : sm.behaviours) b->OnStateMachineExit(*this, sm.fullPathHash);
    }
}

void Animator::EnterMachine(int machine, int depth) {
    // The depth limit ends a chain of default machines that lead back to one another, which would
    // otherwise recurse without end.
    if (machine <= 0 || depth > 32) {
        Log::Line("Animator on \"" + gameObject().name + "\": controller \"" + bound_->name + "\" enters no state");
        return;
    }
    std::shared_ptr<AnimatorController> c = bound_;
    const AnimatorStateMachine& sm = c->machines[static_cast<size_t>(machine)];
    for (const auto& b : sm.behaviours) b->OnStateMachineEnter(*this, sm.fullPathHash);
    // The first entry transition whose conditions hold wins, so list order is priority. Exit times
    // are not looked at here.
    for (const AnimatorTransition& t : sm.entryTransitions)
        if (ConditionsHold(t)) {
            ConsumeTriggers(t);
            if (t.state >= 0) EnterState(t.state);
            else EnterMachine(t.machine, depth + 1);
            return;
        }
    // Reached when no entry transition held; a nested default machine goes through the same choice
    // one level deeper.
    if (sm.defaultState >= 0) EnterState(sm.defaultState);
    else EnterMachine(sm.defaultMachine, depth + 1);
}

// ---- transitions ----

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // Conditions are joined by "and"; a transition without any holds at once.
    for (const AnimatorCondition& c : t.conditions) {
        const Param& p = params_[static_cast<size_t>(c.parameter)];
        bool isFloat = bound_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorControllerParameterType::Float;
        float v = isFloat ? p.f : static_cast<float>(p.i);
        bool ok = true;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = p.i != 0; break;
            case AnimatorConditionMode::IfNot: ok = p.i == 0; break;
            case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v < c.threshold; break;
            // The threshold is cut to a whole number, so 2.9 compares as 2.
            case AnimatorConditionMode::Equals: ok = p.i == static_cast<int>(c.threshold); break;
            case AnimatorConditionMode::NotEqual: ok = p.i != static_cast<int>(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::CanTake(const AnimatorTransition& t) const {
    // With an exit time of 0.75 a 2 second state can be left from 1.5 seconds on. It stays open
    // afterwards, since normalized time does not wrap at the end of a loop.
    if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
    return ConditionsHold(t);
}

// Searches from any-state transitions to the state's own and then to its enclosing machines,
// inside out; the first that can be taken wins. `waits` tells whether a transition tried on the
// way has an exit time, meaning that time alone could change the answer.
const AnimatorTransition* Animator::FindTransition(bool& waits) const {
    const AnimatorController& c = *bound_;
    waits = false;
    auto take = [&](const AnimatorTransition& t) {
        waits = waits || t.hasExitTime;
        return CanTake(t);
    };
    for (const AnimatorTransition& t : c.anyStateTransitions) {
        // Without this skip, a condition that stays true would restart the state again and again.
        if (!t.canTransitionToSelf && t.state == state_) continue;
        if (take(t)) return &t;
    }
    const AnimatorState& s = c.states[static_cast<size_t>(state_)];
    for (const AnimatorTransition& t : s.transitions)
        if (take(t)) return &t;
    for (int m = s.machine; m > 0; m = c.machines[static_cast<size_t>(m)].parent)
        for (const AnimatorTransition& t : c.machines[static_cast<size_t>(m)].transitions)
            if (take(t)) return &t;
    return nullptr;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (bound_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorControllerParameterType::Trigger) {
            // Clears just the triggers this transition names; others stay set for later.
            params_[static_cast<size_t>(c.parameter)].i = 0;
            ++paramsVersion_;
        }
}

void Animator::Take(const AnimatorTransition& t) {
    // `t` lives inside the controller, and a behaviour may Rebind during the exit calls. Holding
    // the controller keeps `t` valid for the lines below.
    std::shared_ptr<AnimatorController> hold = bound_;
    // Consumed before any behaviour runs, so a trigger that a behaviour sets again during the
    // change is not wiped.
    ConsumeTriggers(t);
    LeaveState(t.state);
    if (t.state >= 0) EnterState(t.state);
    else EnterMachine(t.machine, 0);
}

// ---- the frame ----

void Animator::Advance(float dt, std::vector<PendingEvent>& out) {
    if (!EnsureBound() || state_ < 0) return;
    // With the same state and parameters, transitions that wait for no exit time fail again.
    if (checkedState_ != state_ || checkedParams_ != paramsVersion_) {
        bool waits = false;
        const AnimatorTransition* t = FindTransition(waits);
        // -1 matches no running state, so the next frame searches again after a transition or
        // while an exit time is awaited. Otherwise an idle state is searched once and then skipped
        // until a parameter changes.
        checkedState_ = t || waits ? -1 : state_;
        checkedParams_ = paramsVersion_;
        // At most one transition is taken here per frame; the state entered is searched in the
        // next one.
        if (t) Take(*t);
    }
    // Checked again because behaviours run by the transition may have left the animator without a
    // controller or a state.
    if (!bound_ || state_ < 0) return;
    const AnimatorState& s = bound_->states[static_cast<size_t>(state_)];
    // The animator's and the state's speeds multiply: 0.02 seconds at speed 2 in a state of speed
    // 0.5 is a step of 0.02. Doubles keep small steps exact enough on a clock that has run for
    // long.
    double step = static_cast<double>(dt) * speed * s.speed;
    double t0 = time_;
    if (step >= 0.0) {
        time_ += step;
        CollectEvents(t0, time_, firstAdvance_, out);
    } else {
        time_ = time_ + step > 0.0 ? time_ + step : 0.0;  // played backwards: no events
    }
    firstAdvance_ = false;
    // Out of sight, the clock, transitions and events still go on, so gameplay tied to events is
    // unaffected; a pending pose reset waits until the parts are posed again.
    if (cullingMode == AnimatorCullingMode::CullUpdateTransforms && !visible) return;
    ApplyPose();
}

void Animator::CollectEvents(double t0, double t1, bool includeStart, std::vector<PendingEvent>& out) {
    const AnimatorState& s = bound_->states[static_cast<size_t>(state_)];
    if (!s.clip || s.clip->events.empty()) return;
    const std::vector<AnimationEvent>& events = s.clip->events;
    // The window excludes its start and includes its end, so an event on the border of two frames
    // is raised once: 0.4 belongs to the step from 0.38 to 0.40, not to the one from 0.40 to 0.42.
    auto passed = [&](double at) { return (at > t0 || (includeStart && at >= t0)) && at <= t1; };
    double len = s.clip->length;
    // Without a loop the clock runs on past the end, where no event lies, so each is passed once.
    if (!s.loop || len <= 0.0) {
        for (const AnimationEvent& e : events)
            if (passed(e.time)) out.push_back({this, &e});
        return;
    }
    // Each pass of the loop k puts the events at k x length + their time; one neighbouring pass
    // on each side is looked at too, so rounding in the division never loses one.
    double first = std::floor(t0 / len) - 1.0, last = std::floor(t1 / len) + 1.0;
    if (first < 0.0) first = 0.0;
    // A long step raises the events of each pass it covers. With length 1, an event at 0.4 and a
    // step from 0.9 to 2.5, k runs from 0 to 3 and the event is raised at 1.4 and 2.4. Going pass
    // by pass keeps the queue in time order.
    for (double k = first; k <= last; k += 1.0) {
        double base = k * len;
        for (const AnimationEvent& e : events)
            if (passed(base + e.time)) out.push_back({this, &e});
    }
}

void Animator::PrefetchSelf() const {
    const char* p = reinterpret_cast<const char*>(this);
    // Asks for the object in steps of 64 bytes. The three prefetch stages are hints for speed and
    // do not change any result.
    for (size_t at = 0; at < sizeof(Animator); at += 64) __builtin_prefetch(p + at);
}

void Animator::PrefetchLists() const {
    if (!params_.empty()) __builtin_prefetch(params_.data());
    // Every line of the bindings: the parts' stage reads them all.
    const char* b = reinterpret_cast<const char*>(bindings_.data());
    for (size_t at = 0, n = bindings_.size() * sizeof(Transform*); at < n; at += 64) __builtin_prefetch(b + at);
    // The saved poses are read only when a reset is due, so otherwise they are not fetched.
    if (poseReset_ && !poses_.empty()) __builtin_prefetch(poses_.data());
}

void Animator::PrefetchParts() const {
    if (!bound_ || state_ < 0) return;
    const AnimatorState& s = bound_->states[static_cast<size_t>(state_)];
    // The same test as in Advance: an animator that will not pose its parts has no need of their
    // memory.
    if (cullingMode == AnimatorCullingMode::CullUpdateTransforms && !visible) return;
    for (int b : s.trackBinding)
        if (const Transform* tr = bindings_[static_cast<size_t>(b)]) {
            __builtin_prefetch(tr);
            __builtin_prefetch(reinterpret_cast<const char*>(tr) + 64);
        }
}

void Animator::ApplyPose() {
    // Has to come before the tracks are applied, or it would undo them.
    if (poseReset_) {
        RestoreAuthoredPose();
        poseReset_ = false;
    }
    const AnimatorState& s = bound_->states[static_cast<size_t>(state_)];
    // A state without a clip shows the authored pose just restored.
    if (!s.clip) return;
    float t = ClipTime();
    const std::vector<AnimationTrack>& tracks = s.clip->tracks;
    // The parts live apart in memory: ask for all of them before sampling the first.
    for (size_t i = 0; i < tracks.size(); ++i)
        if (const Transform* tr = bindings_[static_cast<size_t>(s.trackBinding[i])]) {
            __builtin_prefetch(tr);
            __builtin_prefetch(reinterpret_cast<const char*>(tr) + 64);
        }
    for (size_t i = 0; i < tracks.size(); ++i) {
        Transform* tr = bindings_[static_cast<size_t>(s.trackBinding[i])];
        // The part was not found at binding, or was destroyed since and cleared by ForgetPart.
        if (!tr) continue;
        const AnimationTrack& track = tracks[i];
        switch (track.property) {
            case TrackProperty::LocalPosition: tr->SetLocalPosition(track.SampleVector(t)); break;
            case TrackProperty::LocalRotation: tr->SetLocalRotation(track.SampleRotation(t)); break;
            case TrackProperty::LocalScale: tr->SetLocalScale(track.SampleVector(t)); break;
        }
    }
}

void Animator::Deliver(const AnimationEvent& e) {
    OpArg arg;
    arg.i = e.intParameter;
    arg.f = e.floatParameter;
    arg.s = e.stringParameter;
    GameObject& g = gameObject();
    // Each component is offered the event, even after one has answered: the call stands left of
    // the "or", so an earlier success does not skip it.
    bool heard = false;
    // By index: an operation may add components to the object.
    for (size_t i = 0; i < g.components().size(); ++i) heard = g.components()[i]->CallOperation(e.functionName, arg) || heard;
    if (!heard) {
        // Shared by all animators, so a missing receiver is logged once per object name and
        // function rather than at each pass of a loop. Objects with the same name share that one
        // line.
        static std::unordered_set<std::string> warned;
        if (warned.insert(g.name + "|" + e.functionName).second)
            Log::Line("Animation event \"" + e.functionName + "\" on \"" + g.name + "\" has no receiver");
    }
}

}  // namespace host
