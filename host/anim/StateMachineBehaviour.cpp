/*
 * Keeps the process-wide table from behaviour name to Kind, which Register fills through Add and
 * Find reads.
 */
#include "host/anim/StateMachineBehaviour.h"

#include <unordered_map>

namespace host {

namespace {
std::unordered_map<std::string, StateMachineBehaviour::Kind>& Kinds() {
    // Built on first call, so static initialisers elsewhere may register.
    static std::unordered_map<std::string, StateMachineBehaviour::Kind> kinds;
    return kinds;
}
}  // namespace

void StateMachineBehaviour::Add(std::string_view name, Kind k) { Kinds()[std::string(name)] = std::move(k); }

const StateMachineBehaviour::Kind* StateMachineBehaviour::Find(std::string_view name) {
    auto it = Kinds().find(std::string(name));
    return it == Kinds().end() ? nullptr : &it->second;
}

}  // namespace host
