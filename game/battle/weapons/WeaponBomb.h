#pragma once
// The bomb a bomber carries. An enemy touching its trigger volume lights a two-second fuse; then
// every enemy within `radius` takes full damage, the bomber dies and the bomb object goes away
// until the bomber is reset. A bomber that dies first explodes at once.
#include <vector>

#include "host/core/Component.h"

namespace host {
class Collider;
class Transform;
class ParticleSystem;
}  // namespace host

namespace game {

class PlayerMovement;
class GameController;
class AudioBattleManager;

class WeaponBomb : public host::Component {
public:
    host::Transform* parent = nullptr;  // authored as the bomber; the bomber's transform after creation
    PlayerMovement* playerMovement = nullptr;
    float damage = 10.0f;
    bool isPlayer = false;
    GameController* gc = nullptr;
    float radius = 0.0f;  // authored
    int botLayer = -1;    // authored layer mask searched by the blast
    bool isAttacking = false;
    bool exploded = false;
    AudioBattleManager* audioBattleManager = nullptr;
    host::ParticleSystem* explosionParticle = nullptr;  // authored

    static void Describe(host::TypeBuilder<WeaponBomb>& t);

    void Awake() override;
    void OnTriggerEnter(host::Collider& other) override;

    host::Routine DoDamage();
    void Explode();
    void Reset();

private:
    std::vector<host::Collider*> blastHits_;  // every collider in the blast, kept between blasts
};

}  // namespace game
