#pragma once
// A blade, fist, club or flame with a trigger volume. Harmless until the owner's attack clip arms
// it; then every enemy unit its volume enters takes a hit, up to `penetration` hits per arming.
// In continuous-damage mode each unit hit also takes half damage every 0.5 s while the weapon
// stays armed.
#include "host/core/Component.h"

namespace host {
class Collider;
class Transform;
}  // namespace host

namespace game {

class PlayerMovement;
class GameController;

class WeaponMelee : public host::Component {
public:
    host::Transform* parent = nullptr;  // the owning unit; its own colliders are never hit
    PlayerMovement* playerMovement = nullptr;
    int penetration = 1;        // authored; hits per arming
    bool canBeBlocked = false;  // authored
    float damage = 10.0f;       // from the unit
    bool canAttack = false;     // armed
    bool isPlayer = false;
    int countPene = 0;
    bool isDPS = false;
    GameController* gc = nullptr;

    static void Describe(host::TypeBuilder<WeaponMelee>& t);

    void Awake() override;
    void OnTriggerEnter(host::Collider& other) override;

    void Attack();
    void AttackDPS();
    void Reset();
    host::Routine DPS(PlayerMovement* target);
};

}  // namespace game
