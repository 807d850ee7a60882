/*
 * Flies a projectile whose damage comes entirely from its blast. Touching a living enemy or
 * reaching the end of the flight calls StopLogic and then Explode, which plays the effects,
 * searches a sphere and damages the living enemies found. The stoped flag keeps a shot that
 * lingers for delayStop seconds from moving or exploding again.
 */
#include "game/battle/projectiles/Bullet_Explosion.h"

#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/battle/projectiles/ProjectileHits.h"
#include "game/sound/AudioBattleManager.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/render/ParticleSystem.h"

namespace game {

void Bullet_Explosion::Describe(host::TypeBuilder<Bullet_Explosion>& t) {
    t.field("radius", &Bullet_Explosion::radius)
        .field("botLayer", &Bullet_Explosion::botLayer)
        .field("rotateSpeed", &Bullet_Explosion::rotateSpeed)
        .field("delayStop", &Bullet_Explosion::delayStop)
        .field("disableMeshRenderer", &Bullet_Explosion::disableMeshRenderer)
        .field("meshRenderer", &Bullet_Explosion::meshRenderer)
        .field("explosionParticle", &Bullet_Explosion::explosionParticle)
        .field("explosionAudioType", &Bullet_Explosion::explosionAudioType);
    t.op("Stop", &Bullet_Explosion::Stop);
}

void Bullet_Explosion::Awake() {
    thisTR = &transform();
    col = GetComponent<host::Collider>();
    if (host::GameObject* g = host::GameObject::FindWithTag("GameController")) gc = g->GetComponent<GameController>();
    if (host::GameObject* g = host::GameObject::FindWithTag("AudioBattleManager"))
        audioBattleManager = g->GetComponent<AudioBattleManager>();
}

void Bullet_Explosion::OnEnable() {
    rotateDir = projectile::NoseDownAxis(thisTR->forward());
    stoped = false;
    // Brings back the body that Explode may have hidden during the previous flight.
    if (meshRenderer) meshRenderer->SetActive(true);
}

void Bullet_Explosion::Update() {
    if (stoped) return;
    if (!projectile::FlightStep(*thisTR, speed, rotateDir, rotateSpeed, host::Time::deltaTime())) {
        StopLogic();
        Explode();
    }
}

void Bullet_Explosion::OnTriggerEnter(host::Collider& other) {
    if (stoped || !gameObject().activeInHierarchy()) return;
    host::GameObject& g = other.gameObject();
    if (!g.CompareTag("Player")) return;
    // The touched enemy only sets off the blast and takes no separate hit. It is damaged when the
    // sphere search finds it, so radius and botLayer must cover it.
    if (!projectile::LivingEnemy(gc, g, parent, isPlayer)) return;
    StopLogic();
    Explode();
}

void Bullet_Explosion::Stop() { gameObject().SetActive(false); }

void Bullet_Explosion::StopLogic() {
    if (delayStop == 0.0f) {
        Stop();
        return;
    }
    // Set before the wait begins, so that further contacts during the delay cannot cause a second
    // blast.
    stoped = true;
    Invoke("Stop", delayStop);
}

void Bullet_Explosion::Explode() {
    if (disableMeshRenderer && meshRenderer) meshRenderer->SetActive(false);
    if (explosionParticle) explosionParticle->Play();
    host::Vector3 at = thisTR->position();
    if (explosionAudioType == PlayAudioType::MAGE && audioBattleManager) audioBattleManager->PlayAudio_MageHit(at);
    // The blast goes off even when StopLogic has just put the shot away.
    host::Physics::OverlapSphere(at, radius, blastHits_, botLayer);
    for (host::Collider* c : blastHits_) {
        host::GameObject& g = c->gameObject();
        if (!g.CompareTag("Player")) continue;
        // Checked anew for each collider, since the sphere can also contain allies and dead units.
        // The two false arguments rule out blocking, whatever the target is doing.
        if (BotInfo* bi = projectile::LivingEnemy(gc, g, parent, isPlayer))
            bi->playerMovement->ReceiveDamage(damage, false, false, shooter);
    }
}

}  // namespace game
