#pragma once
// A component: behaviour attached to a GameObject. The host calls its lifecycle steps:
//
//   Awake        once, when its object is first active in the hierarchy (creation)
//   OnEnable     each time it becomes active and enabled
//   Start        once, just before its first per-frame step
//   FixedUpdate  every physics step (0.02 s of game time)
//   Update       every frame
//   LateUpdate   every frame, after animation
//   OnDisable    each time it stops being active and enabled
//   OnDestroy    when it or its object is destroyed (only if it was ever awake)
//
// plus trigger entry, contact, and application pause and quit. Only classes that override
// Update, FixedUpdate or LateUpdate are visited by those steps.
#include <string_view>

#include "host/core/Routine.h"
#include "host/core/TypeInfo.h"

namespace host {

class GameObject;
class Transform;
class World;
class Collider;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    // Destroyed, or waiting for the end of the frame to be.
    bool destroyed() const { return destroyed_; }
    void SetEnabled(bool on);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    // Two solid colliders of different bodies started to touch; `other` is the other's object.
    virtual void OnCollisionEnter(GameObject& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Routines (see Routine.h). Starting on an inactive object logs a line and does nothing.
    void StartRoutine(std::string_view name, Routine routine);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    // Delayed calls: the named operation of this component after `seconds` of game time.
    void Invoke(std::string_view op, float seconds);
    void CancelInvoke(std::string_view op);
    void CancelInvoke();
    bool IsInvoking(std::string_view op) const;

    // Calls the named operation now, if this component's class has it. False when it has not.
    bool CallOperation(std::string_view op, const OpArg& arg = {});

    // Convenience lookups on this component's object.
    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    int listIndex_[3] = {-1, -1, -1};  // places in the world's update lists
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;   // OnEnable ran and OnDisable has not yet
    bool startQueued_ = false;
    bool destroyed_ = false;
    detail::RoutineRecord* firstRoutine_ = nullptr;  // this component's running routines
    int invokeCount_ = 0;                            // its pending delayed calls
};

}  // namespace host
