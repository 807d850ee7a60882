#pragma once
// A cannon ball, catapult stone, ballista or horseman spear, mage bolt or ninja star: flies
// forward turning its nose down, and hits every enemy it passes (rolling through a line) or,
// with isSingleTarget, only the first one, where it stops and shows its impact.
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

class Bullet_Cannon : public host::Component {
public:
    float damage = 0.0f;
    float speed = 1.0f;
    host::Transform* parent = nullptr;
    PlayerMovement* shooter = nullptr;   // credited with the hits
    host::Collider* col = nullptr;
    bool isPlayer = false;
    bool canBeBlocked = false;                        // authored
    bool canAlwaysBeBlocked = false;                  // authored
    bool isSingleTarget = false;                      // authored
    float rotateSpeed = 1.0f;                         // authored; degrees per second
    float delayStop = 0.0f;                           // authored; seconds frozen before going back
    host::ParticleSystem* explosionParticle = nullptr;  // authored, optional
    PlayAudioType explosionAudioType = PlayAudioType::NONE;  // authored
    bool stoped = false;  // frozen while its impact plays; ignores hits
    GameController* gc = nullptr;
    host::Transform* thisTR = nullptr;
    host::Vector3 rotateDir;
    AudioBattleManager* audioBattleManager = nullptr;

    static void Describe(host::TypeBuilder<Bullet_Cannon>& t);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(host::Collider& other) override;

    void Stop();
    void StopLogic();
    void CheckExplode();
};

}  // namespace game
