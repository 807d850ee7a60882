#pragma once
// The shooting component of a ranged unit. Only what the unit itself calls is declared here.
#include "host/core/Component.h"
#include "host/math/Math.h"

namespace game {

class WeaponRanged : public host::Component {
public:
    float minDist = 20.0f;
    float maxDist = 30.0f;
    float damage = 10.0f;

    // An aimed shot at `target`; `distance` is from the shooter to its target.
    void Attack(float /*distance*/, host::Vector3 /*target*/, bool /*isPlayer*/, bool /*fixRotationX*/) {}
    // A shot along the weapon's forward direction.
    void StraightAttack(float /*distance*/, bool /*isPlayer*/, bool /*fixRotationX*/) {}
    void Reload() {}
};

}  // namespace game
