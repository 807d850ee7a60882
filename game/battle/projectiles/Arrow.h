#pragma once
// An arrow, crossbow bolt or thrown axe: flies forward, turning its nose down at a fixed rate,
// hits the first enemy it touches and can stick in a shield, where it stays (frozen, without a
// collider) until its pool is reclaimed at the next battle start.
#include "host/core/Component.h"
#include "host/core/Fields.h"

namespace host {
class BoxCollider;
}

namespace game {

class BasicPoolManager;
class GameController;
class PlayerMovement;

class Arrow : public host::Component {
public:
    float damage = 0.0f;
    float speed = 1.0f;                  // world units per second
    host::Transform* parent = nullptr;   // the shooter, never hit
    PlayerMovement* shooter = nullptr;   // credited with the hits
    host::BoxCollider* col = nullptr;
    bool isPlayer = false;               // the shooter's side
    float rotateSpeed = 1.0f;            // authored; nose-down turn, degrees per second
    bool canPutOnShield = true;          // authored
    bool canBeBlocked = false;           // authored
    bool canAlwaysBeBlocked = false;     // authored
    bool stoped = false;                 // stuck in a shield
    host::Transform* thisTR = nullptr;
    host::Vector3 rotateDir;             // the turn axis of this flight
    GameController* gc = nullptr;

    static void Describe(host::TypeBuilder<Arrow>& t);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(host::Collider& other) override;

    void Stop();
    void PutArrow(host::Transform& trans);
    void ShieldPosition(host::Vector3 parentPos);
    // Free to fly again: not stuck, collider on.
    void Reset();

    void OnDestroy() override;

private:
    friend class BasicPoolManager;
    // The pool that made this copy. A stuck arrow goes with its shield when that is destroyed,
    // and tells its pool so.
    BasicPoolManager* pool_ = nullptr;
};

}  // namespace game
