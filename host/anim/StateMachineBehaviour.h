#pragma once
// Behaviour attached to a state or a sub-state machine of an animator controller, called as
// the animator moves through the machine. Content names behaviours by their registered name
// and fills their described fields:
//
//   "behaviours": [ { "type": "RandomAnim_Attack", "range": 3 } ]
//
//   struct RandomAnim_Attack : host::StateMachineBehaviour {
//       int range = 0;
//       static void Describe(host::TypeBuilder<RandomAnim_Attack>& t) { t.field("range", &RandomAnim_Attack::range); }
//       void OnStateMachineEnter(host::Animator& a, int) override { ... }
//   };
//   host::StateMachineBehaviour::Register<RandomAnim_Attack>("RandomAnim_Attack");
//
// One instance serves every animator playing the controller (the controller is shared by
// thousands of units), so a behaviour keeps per-unit state on the animator, not in itself.
// Behaviours on a machine also hear OnStateEnter/OnStateExit of every state inside it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "host/core/TypeInfo.h"

namespace host {

class Animator;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    // A transition entered the machine (hash of its full path, e.g. "Attack" or "Attack.Heavy").
    virtual void OnStateMachineEnter(Animator& /*animator*/, int /*stateMachinePathHash*/) {}
    virtual void OnStateMachineExit(Animator& /*animator*/, int /*stateMachinePathHash*/) {}
    virtual void OnStateEnter(Animator& /*animator*/, int /*stateHash*/) {}
    virtual void OnStateExit(Animator& /*animator*/, int /*stateHash*/) {}

    struct Kind {
        std::function<std::shared_ptr<StateMachineBehaviour>()> create;
        const TypeInfo* type = nullptr;  // described fields, when the class has Describe
        void* (*self)(StateMachineBehaviour*) = nullptr;
    };
    template <class T>
    static void Register(std::string_view name) {
        static_assert(std::is_base_of_v<StateMachineBehaviour, T>);
        Kind k;
        k.create = [] { return std::shared_ptr<StateMachineBehaviour>(new T()); };
        k.type = &TypeRegistry::Info<T>();
        k.self = [](StateMachineBehaviour* b) -> void* { return static_cast<T*>(b); };
        Add(name, std::move(k));
    }
    // The registered kind of that name; null when none.
    static const Kind* Find(std::string_view name);

private:
    static void Add(std::string_view name, Kind k);
};

}  // namespace host
