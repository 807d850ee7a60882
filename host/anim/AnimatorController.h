#pragma once
// An animator controller: the parameters, states and transitions that decide which clip a
// model plays. Content (JSON), loaded once and shared by every animator that names it:
//
//   { "parameters": [ { "name": "Move", "type": "bool" }, { "name": "Speed", "type": "int" },
//                     { "name": "GetHit", "type": "trigger" }, { "name": "Blend", "type": "float", "default": 0.5 } ],
//     "defaultState": "Idle",
//     "states": [ { "name": "Idle", "clip": "Test/Anim/Idle", "loop": true, "speed": 1 },
//                 { "name": "Run", "clip": { ...inline clip... } } ],
//     "stateMachines": [ { "name": "Attack", "defaultState": "Attack0",
//                          "behaviours": [ { "type": "RandomAnim_Attack", "range": 2 } ],
//                          "entryTransitions": [ { "to": "Attack1", "conditions": [ { "param": "RandomAttackID", "mode": "equals", "threshold": 1 } ] } ],
//                          "states": [ ... ], "stateMachines": [ ... ] } ],
//     "transitions": [ { "from": "Idle", "to": "Run", "conditions": [ { "param": "Move", "mode": "if" } ] },
//                      { "from": "Attack0", "to": "Attack", "exitTime": 1.0 } ],
//     "anyStateTransitions": [ { "to": "Die", "conditions": [ { "param": "Die", "mode": "if" } ],
//                                "canTransitionToSelf": false } ] }
//
// Names of states and machines are unique in a controller; a transition leaves a state (or any
// state inside a machine, when "from" names the machine) and leads to a state, or
// into a machine (its behaviours' OnStateMachineEnter run, then its entry transitions or its
// default pick the state). Condition modes: "if", "ifNot" (bools and triggers), "greater",
// "less" (ints and floats), "equals", "notEqual" (ints). A trigger used by a transition is
// consumed when the transition is taken. "exitTime" is the state's normalized time (1 = the
// clip's end) from which the transition may be taken. Transitions switch at once (no blending).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/anim/AnimationClip.h"
#include "host/anim/StateMachineBehaviour.h"

namespace host {

enum class AnimatorControllerParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1;  // index into the controller's parameters
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int state = -1;    // destination state, or
    int machine = -1;  // destination machine
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    bool canTransitionToSelf = true;  // any-state transitions only
};

struct AnimatorState {
    std::string name;
    std::string fullPath;  // "Attack.Attack0" inside machine "Attack"; the name at the top
    int nameHash = 0;
    int fullPathHash = 0;
    std::shared_ptr<AnimationClip> clip;  // may be null: an empty state
    float speed = 1.0f;
    bool loop = false;
    int machine = 0;  // the machine holding it (0 = the top)
    std::vector<AnimatorTransition> transitions;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
    std::vector<int> trackBinding;  // per clip track: index into the controller's bindingPaths

    float length() const { return clip ? clip->length : 0.0f; }
};

struct AnimatorStateMachine {
    std::string name;
    std::string fullPath;
    int fullPathHash = 0;
    int parent = -1;
    int defaultState = -1;    // or
    int defaultMachine = -1;
    std::vector<AnimatorTransition> entryTransitions;
    // Transitions "from" the machine: open to every state inside it, after the state's own.
    std::vector<AnimatorTransition> transitions;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateMachine> machines;  // [0] is the top machine
    std::vector<AnimatorTransition> anyStateTransitions;
    // Every distinct track path of every clip, bound once per animator to its transforms.
    std::vector<std::string> bindingPaths;

    // Index of the parameter with this name hash; -1 when none.
    int FindParameter(int nameHash) const {
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i].nameHash == nameHash) return static_cast<int>(i);
        return -1;
    }
    // Index of the state with this name or full path; -1 when none.
    int FindState(std::string_view stateName) const;

    // Loaded from content by path (cached: thousands of units share one controller); null and
    // one log line when the file is missing or malformed.
    static std::shared_ptr<AnimatorController> LoadAsset(std::string_view path);
    // From JSON text; null with `error` set when the text is not a valid controller.
    static std::shared_ptr<AnimatorController> FromJson(std::string_view text, std::string_view name,
                                                        std::string* error);
};

}  // namespace host
