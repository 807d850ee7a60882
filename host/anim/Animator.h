#pragma once
// The animator: plays an animator controller on its object. Each frame (after Update and the
// routines) the animation system advances every enabled animator: transitions whose
// conditions hold are taken, the state's time moves on by frame time x `speed` x the state's
// speed, the clip events passed on the way are collected, and the model's parts are posed.
// Collected events are delivered after every animator has advanced, per animator in time
// order: each calls the named operation on every component of the animator's object that
// has it. Headless runs do exactly the same, so parts (and the weapon volumes on them) move
// in tests as on screen.
//
// Design notes:
// - Tracks are bound to the object's child transforms once, on first enable or Rebind; the
//   pose the parts had then is the authored pose that Rebind and state changes go back to
//   (a state's clip poses the parts it animates; the others return to the authored pose).
// - A disabled animator is skipped: it holds its pose, keeps its state, raises nothing.
// - CullUpdateTransforms with `visible` false (off screen, as the renderer reports) still
//   advances states, times and events but leaves the parts where they are.
// - Parameter ids are StringToHash(name); game code computes them once.
// - At most one transition a frame, looked for before time moves on: any-state transitions
//   first, then the state's own, then those of the machines holding it. The new state starts
//   at time 0; its events at time 0 fire in that frame's advance.
// - Events fire once each time state time passes them: a frame covers (t0, t1] (the first
//   frame of a state [0, t1]), so a frame passing several events, or a loop wrapping one or
//   more times, raises each passed event once per pass. Non-looping states hold their last
//   pose; their time runs on past the clip's end (normalizedTime > 1) for exit times.
// - Behaviour callbacks receive full path hashes (StringToHash("Attack.Attack0")).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/anim/AnimatorController.h"
#include "host/core/Component.h"
#include "host/core/Fields.h"

namespace host {

enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1 };

template <>
struct EnumNames<AnimatorCullingMode> {
    static const std::vector<std::pair<std::string, int>>* get();
};

class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1.0f;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    // On screen; the renderer sets it. Headless runs count as visible unless a test says not.
    bool visible = true;

    static void Describe(TypeBuilder<Animator>& t);

    // Parameter id of a name (FNV-1a, the same on every machine and build).
    static constexpr int StringToHash(std::string_view name) {
        uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<uint8_t>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    // Parameters. An unknown id or a parameter of another type logs one line and is skipped.
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetInteger(int id, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    int GetInteger(int id) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }

    // Bound to a controller: from its first enable, parameter use or frame with one, or a Rebind.
    bool isInitialized() const { return bound_ != nullptr; }
    // Back to the authored pose, the parameters' defaults and the default state; tracks are
    // bound again (a controller assigned since is taken up).
    void Rebind();

    // The current state, by name or full path ("Attack.Attack0").
    bool IsInState(std::string_view stateName) const;
    // Switches to that state now (state time 0); an unknown name logs a line.
    void Play(std::string_view stateName);
    const AnimatorState* currentState() const;
    int currentStateHash() const;  // name hash of the current state; 0 when none
    float stateTime() const { return static_cast<float>(time_); }  // seconds of state time (already x speeds)
    float normalizedTime() const;  // state time / clip length; grows past 1, also in loops

    // Advances by `dt` seconds of game time, appending the passed events to `out` (called by
    // the animation system; tests may call it directly).
    struct PendingEvent {
        Animator* animator;
        const AnimationEvent* event;
    };
    void Advance(float dt, std::vector<PendingEvent>& out);
    // Calls the event's operation on every component of this object that has it.
    void Deliver(const AnimationEvent& e);

    // The part is going away: it is no longer posed, nor restored by Rebind.
    void ForgetPart(Transform& part);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    struct Param {
        float f = 0.0f;
        int i = 0;  // ints, and bools and triggers as 0/1
    };
    struct SavedPose {
        Transform* transform;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };

    bool EnsureBound();
    void Bind();
    int ParamIndex(int id, AnimatorControllerParameterType type, const char* what);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool CanTake(const AnimatorTransition& t) const;
    const AnimatorTransition* FindTransition(bool& waits) const;  // waits: a candidate has an exit time
    void Take(const AnimatorTransition& t);
    void EnterMachine(int machine, int depth);
    void EnterState(int state);
    void LeaveState(int nextState);
    void ConsumeTriggers(const AnimatorTransition& t);
    template <class F>
    void ForStateBehaviours(int state, F&& f);
    void CollectEvents(double t0, double t1, bool includeStart, std::vector<PendingEvent>& out);
    void ApplyPose();
    // Hints for the animation system's loop: ask memory early for this animator, then for the
    // lists it holds, then for the parts its state poses. They change nothing.
    void PrefetchSelf() const;
    void PrefetchLists() const;
    void PrefetchParts() const;
    void RestoreAuthoredPose();
    float ClipTime() const;

    std::shared_ptr<AnimatorController> bound_;
    std::vector<Param> params_;
    std::vector<Transform*> bindings_;  // per controller binding path
    std::vector<SavedPose> poses_;      // authored poses, kept across Rebinds
    int state_ = -1;
    double time_ = 0.0;
    bool firstAdvance_ = true;  // events at exactly the state's start still to fire
    bool poseReset_ = false;    // parts go back to the authored pose before the next posing
    int systemIndex_ = -1;
    // Transitions are looked for again only when they can have changed: a parameter was set, the
    // state changed, or one of the candidates waits for an exit time.
    uint32_t paramsVersion_ = 0;
    uint32_t checkedParams_ = 0;
    int checkedState_ = -1;
};

// Registers Animator by name (and its fields) for content.
void RegisterAnimTypes();

}  // namespace host
