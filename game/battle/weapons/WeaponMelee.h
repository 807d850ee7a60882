#pragma once
// A blade, fist, club or flame with a trigger volume. Harmless until the owner's attack clip arms
// it; then every enemy unit its volume enters takes a hit, up to `penetration` hits per arming.
// In continuous-damage mode each unit hit also takes half damage every 0.5 s while the weapon
// stays armed.
// A fallen owner's weapon is put away: its volume leaves the physics until the unit is reset, so
// the bodies lying on a battlefield cost nothing to keep track of.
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
    host::Collider* col = nullptr;  // its volume, taken on creation

    static void Describe(host::TypeBuilder<WeaponMelee>& t);

    void Awake() override;
    void OnTriggerEnter(host::Collider& other) override;

    void Attack();
    void AttackDPS();
    void Reset();
    // The owner fell (false) or stands again for a new battle (true).
    void SetVolumeEnabled(bool on);
    host::Routine DPS(PlayerMovement* target);
};

}  // namespace game
