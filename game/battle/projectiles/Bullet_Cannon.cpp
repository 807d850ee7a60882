/*
 * Flies a heavy projectile that damages living enemies as it enters them. By default it carries on
 * through each one; with isSingleTarget the first hit ends the flight and triggers the impact
 * effects. Ending goes through StopLogic, which deactivates the object at once or freezes it for
 * delayStop seconds first.
 */
#include "game/battle/projectiles/Bullet_Cannon.h"

#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/battle/projectiles/ProjectileHits.h"
#include "game/sound/AudioBattleManager.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/physics/Collider.h"
#include "host/render/ParticleSystem.h"

namespace game {

void Bullet_Cannon::Describe(host::TypeBuilder<Bullet_Cannon>& t) {
    t.field("canBeBlocked", &Bullet_Cannon::canBeBlocked)
        .field("canAlwaysBeBlocked", &Bullet_Cannon::canAlwaysBeBlocked)
        .field("isSingleTarget", &Bullet_Cannon::isSingleTarget)
        .field("rotateSpeed", &Bullet_Cannon::rotateSpeed)
        .field("delayStop", &Bullet_Cannon::delayStop)
        .field("explosionParticle", &Bullet_Cannon::explosionParticle)
        .field("explosionAudioType", &Bullet_Cannon::explosionAudioType);
    t.op("Stop", &Bullet_Cannon::Stop);
}

void Bullet_Cannon::Awake() {
    thisTR = &transform();
    col = GetComponent<host::Collider>();
    if (host::GameObject* g = host::GameObject::FindWithTag("GameController")) gc = g->GetComponent<GameController>();
    if (host::GameObject* g = host::GameObject::FindWithTag("AudioBattleManager"))
        audioBattleManager = g->GetComponent<AudioBattleManager>();
}

void Bullet_Cannon::OnEnable() {
    rotateDir = projectile::NoseDownAxis(thisTR->forward());
    // A delayed stop leaves this flag set, so a reused shot would hang still and ignore hits
    // without clearing it here.
    stoped = false;
}

void Bullet_Cannon::Update() {
    if (stoped) return;
    if (!projectile::FlightStep(*thisTR, speed, rotateDir, rotateSpeed, host::Time::deltaTime())) StopLogic();
}

void Bullet_Cannon::OnTriggerEnter(host::Collider& other) {
    if (stoped || !gameObject().activeInHierarchy()) return;
    host::GameObject& g = other.gameObject();
    if (!g.CompareTag("Player")) return;
    BotInfo* bi = projectile::LivingEnemy(gc, g, parent, isPlayer);
    if (!bi) return;
    bi->playerMovement->ReceiveDamage(damage, canBeBlocked, canAlwaysBeBlocked, shooter);
    if (isSingleTarget) {
        StopLogic();
        CheckExplode();
    }
}

void Bullet_Cannon::Stop() { gameObject().SetActive(false); }

// A delay of 0 deactivates immediately. With 0.5 the shot stays visible but motionless and
// harmless for half a second, then Stop runs.
void Bullet_Cannon::StopLogic() {
    if (delayStop == 0.0f) {
        Stop();
        return;
    }
    stoped = true;
    // Stop is looked up by its text name, so renaming the method means changing this string too.
    Invoke("Stop", delayStop);
}

void Bullet_Cannon::CheckExplode() {
    if (explosionParticle) explosionParticle->Play();
    // MAGE is the one audio type that makes a sound here.
    if (explosionAudioType == PlayAudioType::MAGE && audioBattleManager)
        audioBattleManager->PlayAudio_MageHit(thisTR->position());
}

}  // namespace game
