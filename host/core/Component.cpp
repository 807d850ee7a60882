/*
 * Passes a component's requests on to the world of its object. gameObject_ and type_ start out
 * null, so the methods that use them work only once they are set, not in a constructor. For
 * stopping and querying, names are first turned into the world's ids.
 */
#include "host/core/Component.h"

#include "host/core/GameObject.h"
#include "host/core/World.h"

namespace host {

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool on) { gameObject_->world().SetEnabled(*this, on); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && gameObject_->activeInHierarchy(); }

void Component::StartRoutine(std::string_view name, Routine routine) {
    gameObject_->world().StartRoutine(*this, name, std::move(routine));
}

void Component::StopRoutine(std::string_view name) {
    World& w = gameObject_->world();
    w.StopRoutines(*this, w.InternName(name));
}

// Passes -1 where StopRoutine passes a name's id, to cover all names; CancelInvoke without a name
// does the same.
void Component::StopAllRoutines() { gameObject_->world().StopRoutines(*this, -1); }

bool Component::IsRoutineRunning(std::string_view name) const {
    World& w = gameObject_->world();
    return w.IsRoutineRunning(*this, w.InternName(name));
}

void Component::Invoke(std::string_view op, float seconds) { gameObject_->world().Invoke(*this, op, seconds); }

void Component::CancelInvoke(std::string_view op) {
    World& w = gameObject_->world();
    w.CancelInvoke(*this, w.InternName(op));
}

void Component::CancelInvoke() { gameObject_->world().CancelInvoke(*this, -1); }

bool Component::IsInvoking(std::string_view op) const {
    World& w = gameObject_->world();
    return w.IsInvoking(*this, w.InternName(op));
}

// Runs the operation at once, without checking that the component is active or enabled.
bool Component::CallOperation(std::string_view op, const OpArg& arg) {
    const TypeInfo::Op* found = type_->FindOp(op);
    if (!found) return false;
    found->call(*this, arg);
    return true;
}

}  // namespace host
