#pragma once
// An ice shard or a grenade: flies forward turning its nose down and blows up on the first enemy
// it touches or on the ground, damaging every enemy within `radius` with its full damage (no
// fall-off, never blocked, never an ally).
#include <vector>

#include "game/common/GameTypes.h"
#include "host/core/Component.h"
#include "host/core/Fields.h"

namespace host {
class ParticleSystem;
}

namespace game {

class GameController;
class PlayerMovement;
class AudioBattleManager;

class Bullet_Explosion : public host::Component {
public:
    float damage = 0.0f;
    float speed = 1.0f;
    host::Transform* parent = nullptr;
    PlayerMovement* shooter = nullptr;   // credited with the hits
    host::Collider* col = nullptr;
    bool isPlayer = false;
    float radius = 0.0f;                 // authored
    int botLayer = -1;                   // authored layer mask searched by the blast
    float rotateSpeed = 1.0f;            // authored
    float delayStop = 0.0f;              // authored
    bool disableMeshRenderer = false;    // authored; hide the body while the blast plays
    host::GameObject* meshRenderer = nullptr;  // authored; the object showing the body
    host::ParticleSystem* explosionParticle = nullptr;
    PlayAudioType explosionAudioType = PlayAudioType::NONE;
    bool stoped = false;
    GameController* gc = nullptr;
    host::Transform* thisTR = nullptr;
    host::Vector3 rotateDir;
    AudioBattleManager* audioBattleManager = nullptr;

    static void Describe(host::TypeBuilder<Bullet_Explosion>& t);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(host::Collider& other) override;

    void Stop();
    void StopLogic();
    void Explode();

private:
    std::vector<host::Collider*> blastHits_;  // every collider in the blast, kept between blasts
};

}  // namespace game
