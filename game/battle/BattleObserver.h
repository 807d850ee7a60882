#pragma once
// What a watcher of the battle hears (the after-battle statistics): every blow's damage and
// every death, with the attacker's transform where one is known. Set on the controller; the
// battle never depends on it, and nothing is called when none is set.
namespace host {
class Transform;
}

namespace game {

class PlayerMovement;

class BattleObserver {
public:
    virtual ~BattleObserver() = default;
    // `dealt` is the health the victim lost (never more than it had).
    virtual void OnDamage(const PlayerMovement& victim, float dealt, const host::Transform* attacker) = 0;
    // `killer` is the last attacker to hurt the unit, null when it fell by other means.
    virtual void OnDeath(const PlayerMovement& victim, const host::Transform* killer) = 0;
};

}  // namespace game
