/*
 * Turns the JSON text of an animator controller into an AnimatorController whose parts refer to
 * each other by index instead of by name. FromJson parses the text and hands it to
 * ControllerReader, which fills the controller in a fixed order: parameters, then the declaration
 * of states and machines, then defaults and transitions, then the track bindings. That order
 * matters, because transitions look up names and parameters that must already be there. The first
 * error found is kept in a shared string, and FromJson gives up the half-filled controller when
 * that string isn't empty. LoadAsset wraps this with file reading and the resource cache, and logs
 * the error.
 */
#include "host/anim/AnimatorController.h"

#include <unordered_map>

#include "host/anim/Animator.h"
#include "host/anim/detail/Content.h"
#include "host/core/Fields.h"
#include "host/core/Log.h"
#include "host/core/JsonRead.h"
#include "host/core/Resources.h"

namespace host {

namespace {

using nlohmann::json;

// Reads a controller's JSON in two passes: first every state and machine (so transitions can
// name ones declared later), then the transitions and defaults.
class ControllerReader {
public:
    ControllerReader(AnimatorController& c, std::string& error) : c_(c), error_(error) {}

    // Machine 0 is the controller itself: the top-level object is read with the same methods as a
    // nested machine, so it may hold "states", "stateMachines", "transitions" and a "defaultState"
    // too. Parameters come first because ReadConditions turns parameter names into indices while
    // transitions are being read.
    bool Read(const json& j) {
        if (!j.is_object()) return Fail("a controller is a JSON object");
        if (!ReadParameters(j)) return false;
        c_.machines.push_back({});
        c_.machines[0].name = c_.name;
        if (!DeclareMachine(j, 0)) return false;
        if (!ResolveMachine(j, 0)) return false;
        // With neither a source nor an output list, ReadTransitions appends to the controller's
        // any-state list. This has to follow DeclareMachine, which fills the name table.
        if (j.contains("anyStateTransitions")) {
            if (!ReadTransitions(j["anyStateTransitions"], false, nullptr, "anyStateTransitions")) return false;
        }
        for (AnimatorState& s : c_.states) BindTracks(s);
        // ResolveMachine already refuses a machine without a default, but a "defaultState" may
        // name a machine, so a controller holding no state at all can get this far.
        if (c_.states.empty()) return Fail("a controller needs at least one state");
        return true;
    }

private:
    // Keeps the first message, so an outer caller can't replace the more exact one from deeper
    // down. It returns false so that callers can report and stop in one statement. A failure has
    // to pass through here with a non-empty text, since FromJson recognises failure by the text
    // alone.
    bool Fail(std::string msg) {
        if (error_.empty()) error_ = std::move(msg);
        return false;
    }

    // False when the key is absent, its value is no string, or the string is empty; callers can't
    // tell these apart. The contains check must come before the lookup, because indexing a const
    // json object with an absent key is undefined.
    static bool Text(const json& j, const char* key, std::string& out) {
        if (!j.contains(key) || !j[key].is_string()) return false;
        out = j[key].get<std::string>();
        return !out.empty();
    }

    // Appends the parameters in the order they are listed. A condition later stores the position
    // in this vector, so the order must not change once transitions have been read.
    bool ReadParameters(const json& j) {
        if (!j.contains("parameters")) return true;
        const json& ps = j["parameters"];
        if (!ps.is_array()) return Fail("\"parameters\" is a list");
        for (const json& pj : ps) {
            AnimatorControllerParameter p;
            std::string type;
            if (!pj.is_object() || !Text(pj, "name", p.name) || !Text(pj, "type", type))
                return Fail("a parameter is { \"name\": ..., \"type\": float|int|bool|trigger }");
            if (type == "float") p.type = AnimatorControllerParameterType::Float;
            else if (type == "int") p.type = AnimatorControllerParameterType::Int;
            else if (type == "bool") p.type = AnimatorControllerParameterType::Bool;
            else if (type == "trigger") p.type = AnimatorControllerParameterType::Trigger;
            else return Fail("parameter \"" + p.name + "\": unknown type \"" + type + "\"");
            p.nameHash = Animator::StringToHash(p.name);
            // Parameters are found by hash, both here and through the ids game code passes, so two
            // names with one hash would be indistinguishable. Looking up the hash catches repeated
            // names and collisions in one check.
            if (c_.FindParameter(p.nameHash) >= 0)
                return Fail("parameter \"" + p.name + "\" is declared twice (or its id collides)");
            if (pj.contains("default")) {
                const json& d = pj["default"];
                bool ok = true;
                int64_t whole = 0;
                // Each case sets ok to whether the JSON value suits the declared type. The bounds
                // given to JsonInt keep the 64-bit result inside int, so the narrowing cast loses
                // nothing.
                switch (p.type) {
                    case AnimatorControllerParameterType::Float:
                        ok = JsonFloat(d, p.defaultFloat);
                        break;
                    case AnimatorControllerParameterType::Int:
                        if ((ok = JsonInt(d, INT32_MIN, INT32_MAX, whole))) p.defaultInt = static_cast<int>(whole);
                        break;
                    case AnimatorControllerParameterType::Bool:
                        ok = d.is_boolean();
                        if (ok) p.defaultBool = d.get<bool>();
                        break;
                    case AnimatorControllerParameterType::Trigger:
                        // A trigger takes no starting value, so even "default": false is refused.
                        ok = false;
                        break;
                }
                if (!ok) return Fail("parameter \"" + p.name + "\": \"default\" does not fit its type");
            }
            c_.parameters.push_back(std::move(p));
        }
        return true;
    }

    // Creates the behaviours listed on a state or machine and fills their fields through the
    // registered type description. An unregistered type is skipped with a log line, while an
    // unknown field or an unsuitable value fails the whole controller. `where` names the owner in
    // messages.
    bool ReadBehaviours(const json& j, std::vector<std::shared_ptr<StateMachineBehaviour>>& out,
                        const std::string& where) {
        if (!j.contains("behaviours")) return true;
        const json& bs = j["behaviours"];
        if (!bs.is_array()) return Fail(where + ": \"behaviours\" is a list");
        for (const json& bj : bs) {
            std::string type;
            if (!bj.is_object() || !Text(bj, "type", type)) return Fail(where + ": a behaviour needs a \"type\"");
            const StateMachineBehaviour::Kind* kind = StateMachineBehaviour::Find(type);
            if (!kind) {
                // The controller still plays; only this behaviour's part is missing.
                Log::Line("Animator controller \"" + c_.name + "\", " + where + ": no behaviour is registered as \"" +
                          type + "\"; it is left out");
                continue;
            }
            std::shared_ptr<StateMachineBehaviour> b = kind->create();
            // Field addresses are worked out from the pointer that self returns, not from b.get(),
            // because a pointer to a base class need not hold the same address as the full object.
            void* base = kind->self(b.get());
            for (auto it = bj.begin(); it != bj.end(); ++it) {
                if (it.key() == "type") continue;
                // Keys other than "type" must match a described field. A kind without a type
                // description therefore accepts no further keys, and list fields are turned down
                // along with unknown ones.
                const FieldInfo* f = kind->type ? kind->type->FindField(it.key()) : nullptr;
                if (!f || f->list) return Fail(where + ": behaviour \"" + type + "\" has no field \"" + it.key() + "\"");
                void* addr = f->address(base);
                const json& v = it.value();
                bool ok = false;
                int64_t whole = 0;
                // The casts rely on the field's kind matching the C++ type stored at addr. Kinds
                // without a case here leave ok false, so a field of such a kind can't be set from
                // a controller. Supporting one means adding both a check of the JSON value and a
                // write of the right type.
                switch (f->kind) {
                    case FieldKind::Bool:
                        if ((ok = v.is_boolean())) *static_cast<bool*>(addr) = v.get<bool>();
                        break;
                    case FieldKind::Int:
                        if ((ok = JsonInt(v, INT32_MIN, INT32_MAX, whole))) *static_cast<int*>(addr) = static_cast<int>(whole);
                        break;
                    case FieldKind::Float:
                        ok = JsonFloat(v, *static_cast<float*>(addr));
                        break;
                    case FieldKind::String:
                        if ((ok = v.is_string())) *static_cast<std::string*>(addr) = v.get<std::string>();
                        break;
                    default:
                        break;
                }
                if (!ok) return Fail(where + ": behaviour field \"" + it.key() + "\" has a value of the wrong kind");
            }
            out.push_back(std::move(b));
        }
        return true;
    }

    // Records what a name stands for; the index that doesn't apply is -1. States and machines
    // share one table for the whole controller, so a state "Hit" in one machine rules out another
    // "Hit" anywhere, even though their full paths would differ. emplace leaves an existing entry
    // alone and reports it through `second`.
    bool Declare(const std::string& name, int state, int machine) {
        if (!byName_.emplace(name, std::make_pair(state, machine)).second)
            return Fail("the name \"" + name + "\" is used twice");
        return true;
    }

    // Adds the machine's own states, then each child machine followed at once by that child's
    // contents. Top-level names get no prefix: a state "Attack0" in a machine "Attack" has the
    // full path "Attack.Attack0", and in a machine "Combo" inside "Attack" it would be
    // "Attack.Combo.Attack0". The prefix is a copy, so it stays valid when the recursion makes the
    // machines vector grow.
    bool DeclareMachine(const json& j, int m) {
        std::string prefix = m == 0 ? std::string() : c_.machines[static_cast<size_t>(m)].fullPath + ".";
        if (j.contains("states")) {
            const json& ss = j["states"];
            if (!ss.is_array()) return Fail("\"states\" is a list");
            for (const json& sj : ss) {
                AnimatorState s;
                if (!sj.is_object() || !Text(sj, "name", s.name)) return Fail("a state needs a \"name\"");
                std::string where = "state \"" + s.name + "\"";
                s.fullPath = prefix + s.name;
                s.nameHash = Animator::StringToHash(s.name);
                s.fullPathHash = Animator::StringToHash(s.fullPath);
                s.machine = m;
                if (sj.contains("clip")) {
                    const json& cj = sj["clip"];
                    // A string names a clip asset to load; any other value is parsed as a clip
                    // written in place, named after the controller and the state.
                    if (cj.is_string()) {
                        s.clip = AnimationClip::LoadAsset(cj.get<std::string>());
                        if (!s.clip) return Fail(where + ": clip \"" + cj.get<std::string>() + "\" not loaded");
                    } else {
                        std::string err;
                        s.clip = detail::ParseClip(cj, c_.name + "/" + s.name, err);
                        if (!s.clip) return Fail(where + ": " + err);
                    }
                    // The clip's own loop setting is the starting value. It must be copied before
                    // "loop" is read, so that the state's entry can override it.
                    s.loop = s.clip->loop;
                }
                if (sj.contains("loop")) {
                    if (!sj["loop"].is_boolean()) return Fail(where + ": \"loop\" is true or false");
                    s.loop = sj["loop"].get<bool>();
                }
                if (sj.contains("speed")) {
                    if (!JsonFloat(sj["speed"], s.speed)) return Fail(where + ": \"speed\" is a number");
                }
                if (!ReadBehaviours(sj, s.behaviours, where)) return false;
                // The size before push_back is the index this state is about to get, so nothing
                // may be added to the vector between the two lines.
                if (!Declare(s.name, static_cast<int>(c_.states.size()), -1)) return false;
                c_.states.push_back(std::move(s));
            }
        }
        if (j.contains("stateMachines")) {
            const json& ms = j["stateMachines"];
            if (!ms.is_array()) return Fail("\"stateMachines\" is a list");
            for (const json& mj : ms) {
                AnimatorStateMachine sm;
                if (!mj.is_object() || !Text(mj, "name", sm.name)) return Fail("a state machine needs a \"name\"");
                sm.fullPath = prefix + sm.name;
                sm.fullPathHash = Animator::StringToHash(sm.fullPath);
                sm.parent = m;
                if (!ReadBehaviours(mj, sm.behaviours, "state machine \"" + sm.name + "\"")) return false;
                // Machines are passed on by index, not by reference, since the push_back here and
                // those in the recursive call can move the vector's contents. A child's index is
                // higher than its parent's.
                int index = static_cast<int>(c_.machines.size());
                if (!Declare(sm.name, -1, index)) return false;
                c_.machines.push_back(std::move(sm));
                if (!DeclareMachine(mj, index)) return false;
            }
        }
        return true;
    }

    // Resolves the machine's default, entry transitions and transitions, then its children's,
    // visiting machines in the order DeclareMachine numbered them.
    bool ResolveMachine(const json& j, int m) {
        const std::string where = m == 0 ? std::string("the controller") : "state machine \"" + c_.machines[static_cast<size_t>(m)].name + "\"";
        std::string def;
        int defState = -1, defMachine = -1;
        // The default may name a state or a machine, and the lookup covers the whole controller,
        // not just this machine's own contents. If Text finds no usable string, the fallback below
        // picks one.
        if (Text(j, "defaultState", def)) {
            auto it = byName_.find(def);
            if (it == byName_.end()) return Fail(where + ": default \"" + def + "\" is no state or machine");
            defState = it->second.first;
            defMachine = it->second.second;
        } else {
            // The first state declared directly in it, else its first machine.
            for (size_t i = 0; i < c_.states.size() && defState < 0; ++i)
                if (c_.states[i].machine == m) defState = static_cast<int>(i);
            // Starts at 1 because machine 0 is the controller and nobody's child. With no direct
            // state, and "Attack" as the first child, defState stays -1 and defMachine becomes the
            // index of "Attack"; the search then stops.
            for (size_t i = 1; i < c_.machines.size() && defState < 0 && defMachine < 0; ++i)
                if (c_.machines[i].parent == m) defMachine = static_cast<int>(i);
            if (defState < 0 && defMachine < 0) return Fail(where + " holds no state");
        }
        // From here on exactly one of the two is 0 or more, and the other is -1.
        c_.machines[static_cast<size_t>(m)].defaultState = defState;
        c_.machines[static_cast<size_t>(m)].defaultMachine = defMachine;
        if (j.contains("entryTransitions")) {
            std::vector<AnimatorTransition> entries;
            if (!ReadTransitions(j["entryTransitions"], false, &entries, where + " entryTransitions")) return false;
            // ReadTransitions lets lists with an output vector through without conditions, so the
            // rule for entries is enforced here. It is stricter than the rule for other
            // transitions: an exit time alone is not enough.
            for (const AnimatorTransition& t : entries)
                if (t.conditions.empty()) return Fail(where + ": an entry transition needs conditions");
            c_.machines[static_cast<size_t>(m)].entryTransitions = std::move(entries);
        }
        // "from" may name any state or machine of the controller, not just one inside this
        // machine. This list is read before those of the children, so a transition given here ends
        // up ahead of one for the same source given in a child's list.
        if (j.contains("transitions")) {
            if (!ReadTransitions(j["transitions"], true, nullptr, where + " transitions")) return false;
        }
        if (j.contains("stateMachines")) {
            const json& ms = j["stateMachines"];
            for (const json& mj : ms) {
                // No checks are needed on the list, the name or the lookup result: DeclareMachine
                // went through the same JSON first and would have failed on a bad entry. Names
                // being unique, the entry found is this machine.
                auto it = byName_.find(mj["name"].get<std::string>());
                if (!ResolveMachine(mj, it->second.second)) return false;
            }
        }
        return true;
    }

    // A list of transitions. With `withFrom` each names the state or machine it leaves and is
    // stored there; otherwise they go to `out` (or the any-state list when `out` is null).
    bool ReadTransitions(const json& list, bool withFrom, std::vector<AnimatorTransition>* out,
                         const std::string& where) {
        if (!list.is_array()) return Fail(where + " is a list");
        for (const json& tj : list) {
            if (!tj.is_object()) return Fail(where + ": a transition is a JSON object");
            AnimatorTransition t;
            std::string to, from;
            if (!Text(tj, "to", to)) return Fail(where + ": a transition needs \"to\"");
            // Destinations are looked up by plain name, as Declare stored it; a full path such as
            // "Attack.Attack0" is not resolved here. One of the two indices copied below is -1 and
            // tells whether the target is a state or a machine.
            auto dest = byName_.find(to);
            if (dest == byName_.end()) return Fail(where + ": \"" + to + "\" is no state or machine");
            t.state = dest->second.first;
            t.machine = dest->second.second;
            if (tj.contains("exitTime")) {
                // The comparison is negated as a whole so that NaN, for which every ordered
                // comparison is false, is refused as well as negative numbers. Zero is allowed.
                if (!JsonFloat(tj["exitTime"], t.exitTime) || !(t.exitTime >= 0.0f))
                    return Fail(where + ": \"exitTime\" is a number, not negative");
                t.hasExitTime = true;
            }
            if (tj.contains("canTransitionToSelf")) {
                if (!tj["canTransitionToSelf"].is_boolean()) return Fail(where + ": \"canTransitionToSelf\" is true or false");
                t.canTransitionToSelf = tj["canTransitionToSelf"].get<bool>();
            }
            if (tj.contains("conditions") && !ReadConditions(tj["conditions"], t, where)) return false;
            // Without conditions or an exit time nothing would hold the transition back. An empty
            // "conditions" list counts the same as none. Entry lists, which pass `out`, are
            // checked by ResolveMachine instead.
            if (t.conditions.empty() && !t.hasExitTime && out == nullptr)
                return Fail(where + ": a transition to \"" + to + "\" needs conditions or an exit time");
            if (withFrom) {
                if (!Text(tj, "from", from)) return Fail(where + ": a transition needs \"from\"");
                auto src = byName_.find(from);
                if (src == byName_.end()) return Fail(where + ": \"" + from + "\" is no state or machine");
                // The source's state index decides where the transition is kept: -1 means the name
                // belongs to a machine. Appending keeps the order of reading.
                if (src->second.first >= 0) c_.states[static_cast<size_t>(src->second.first)].transitions.push_back(std::move(t));
                else c_.machines[static_cast<size_t>(src->second.second)].transitions.push_back(std::move(t));
            } else if (out) {
                out->push_back(std::move(t));
            } else {
                c_.anyStateTransitions.push_back(std::move(t));
            }
        }
        return true;
    }

    // Appends the listed conditions to t, with each parameter name replaced by its index. The mode
    // is checked against the parameter's type here, so a stored condition never pairs, say,
    // "greater" with a bool.
    bool ReadConditions(const json& list, AnimatorTransition& t, const std::string& where) {
        if (!list.is_array()) return Fail(where + ": \"conditions\" is a list");
        for (const json& cj : list) {
            std::string param, mode;
            if (!cj.is_object() || !Text(cj, "param", param) || !Text(cj, "mode", mode))
                return Fail(where + ": a condition is { \"param\": ..., \"mode\": ... }");
            AnimatorCondition c;
            c.parameter = c_.FindParameter(Animator::StringToHash(param));
            if (c.parameter < 0) return Fail(where + ": no parameter \"" + param + "\"");
            auto type = c_.parameters[static_cast<size_t>(c.parameter)].type;
            bool flag = type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
            bool number = type == AnimatorControllerParameterType::Int || type == AnimatorControllerParameterType::Float;
            bool fits = false;
            // Each branch uses the comma operator to set the mode and whether it suits the
            // parameter. Bools and triggers take "if" and "ifNot", ints and floats take "greater"
            // and "less", and the two equality modes are for ints alone.
            if (mode == "if") c.mode = AnimatorConditionMode::If, fits = flag;
            else if (mode == "ifNot") c.mode = AnimatorConditionMode::IfNot, fits = flag;
            else if (mode == "greater") c.mode = AnimatorConditionMode::Greater, fits = number;
            else if (mode == "less") c.mode = AnimatorConditionMode::Less, fits = number;
            else if (mode == "equals") c.mode = AnimatorConditionMode::Equals, fits = type == AnimatorControllerParameterType::Int;
            else if (mode == "notEqual") c.mode = AnimatorConditionMode::NotEqual, fits = type == AnimatorControllerParameterType::Int;
            else return Fail(where + ": unknown condition mode \"" + mode + "\"");
            if (!fits) return Fail(where + ": mode \"" + mode + "\" does not fit parameter \"" + param + "\"");
            // Numeric modes compare against a threshold, so it is required there. For a bool or
            // trigger a given threshold is ignored.
            if (!flag) {
                if (!cj.contains("threshold") || !JsonFloat(cj["threshold"], c.threshold))
                    return Fail(where + ": mode \"" + mode + "\" needs a numeric \"threshold\"");
            }
            t.conditions.push_back(c);
        }
        return true;
    }

    // Gives each track of the state's clip an index into the controller-wide list of part paths,
    // adding paths not seen before. If one state animates "Arm" and "Leg" and the next "Leg" and
    // "Head", they get [0, 1] and [1, 2], and the list holds three paths. trackBinding runs
    // parallel to the clip's tracks. The indices sit on the state because they depend on the
    // controller, while a clip asset may be used by several.
    void BindTracks(AnimatorState& s) {
        if (!s.clip) return;
        for (const AnimationTrack& tr : s.clip->tracks) {
            int index = -1;
            // A path is added only when this search fails, so it occurs once in the list and
            // running on after a match can't change the result.
            for (size_t i = 0; i < c_.bindingPaths.size(); ++i)
                if (c_.bindingPaths[i] == tr.path) index = static_cast<int>(i);
            if (index < 0) {
                index = static_cast<int>(c_.bindingPaths.size());
                c_.bindingPaths.push_back(tr.path);
            }
            s.trackBinding.push_back(index);
        }
    }

    AnimatorController& c_;
    std::string& error_;
    // Holds plain names, not full paths, and lives only as long as the reader; the finished
    // controller keeps the indices.
    std::unordered_map<std::string, std::pair<int, int>> byName_;  // name -> (state, machine)
};

}  // namespace

// Accepts the plain name or the full path, unlike the names inside the JSON, which must be plain.
// Returns the first match in declaration order, or -1 when there is none.
int AnimatorController::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName || states[i].fullPath == stateName) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(std::string_view text, std::string_view name,
                                                                 std::string* error) {
    std::string err;
    json j;
    auto c = std::make_shared<AnimatorController>();
    c->name = std::string(name);
    // Success is judged by err being empty, not by Read's result. The reader holds references to
    // *c and err, and is a temporary that is gone before either of them.
    if (ReadJson(text, name, j, err)) ControllerReader(*c, err).Read(j);
    if (!err.empty()) {
        if (error) *error = err;
        return nullptr;
    }
    return c;
}

// Null when the file can't be read or its contents are refused; the second case is logged here
// with the reason. The path also serves as the controller's name, so it shows up in messages and
// in the names of clips written in place.
std::shared_ptr<AnimatorController> AnimatorController::LoadAsset(std::string_view path) {
    // The lambda captures a view, not a copy of the text, so it must run while the caller's string
    // is still alive.
    return Resources::Cached<AnimatorController>(path, [path]() -> std::shared_ptr<AnimatorController> {
        std::optional<std::string> text = Resources::ReadFile(path, {".json"}, "animator controller");
        if (!text) return nullptr;
        std::string error;
        std::shared_ptr<AnimatorController> c = FromJson(*text, path, &error);
        if (!c) Log::Line("Animator controller \"" + std::string(path) + "\" not loaded: " + error);
        return c;
    });
}

}  // namespace host
