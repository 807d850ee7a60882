/*
 * Flies a pooled arrow and resolves what it touches. Update moves it until the flight step reports
 * the end, while trigger entries deal damage to a living enemy, directly or through a shield. It
 * then either deactivates itself or stays attached to the shield with stoped set, which halts both
 * movement and hits. Only Reset clears that state; enabling the object again does not.
 */
#include "game/battle/projectiles/Arrow.h"

#include "game/battle/effects/BasicPoolManager.h"
#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/battle/projectiles/ProjectileHits.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/physics/Collider.h"

namespace game {

using host::Vector3;

void Arrow::Describe(host::TypeBuilder<Arrow>& t) {
    t.field("rotateSpeed", &Arrow::rotateSpeed)
        .field("canPutOnShield", &Arrow::canPutOnShield)
        .field("canBeBlocked", &Arrow::canBeBlocked)
        .field("canAlwaysBeBlocked", &Arrow::canAlwaysBeBlocked);
    t.op("Stop", &Arrow::Stop).op("Reset", &Arrow::Reset);
}

void Arrow::Awake() {
    thisTR = &transform();
    col = GetComponent<host::BoxCollider>();
    if (host::GameObject* g = host::GameObject::FindWithTag("GameController")) gc = g->GetComponent<GameController>();
}

// The turn axis comes from the heading at this moment, so the shot must be aimed before it is
// activated.
void Arrow::OnEnable() { rotateDir = projectile::NoseDownAxis(thisTR->forward()); }

void Arrow::Update() {
    if (stoped) return;
    if (!projectile::FlightStep(*thisTR, speed, rotateDir, rotateSpeed, host::Time::deltaTime())) Stop();
}

void Arrow::OnTriggerEnter(host::Collider& other) {
    // A shot that has just stopped may still hear the other entries of the same step.
    if (!gameObject().activeInHierarchy()) return;
    if (stoped) return;
    host::GameObject& g = other.gameObject();
    if (g.CompareTag("Player")) {
        BotInfo* bi = projectile::LivingEnemy(gc, g, parent, isPlayer);
        if (!bi) return;
        bi->playerMovement->ReceiveDamage(damage, canBeBlocked, canAlwaysBeBlocked, shooter);
        Stop();
    } else if (g.CompareTag("Shield")) {
        // The shield carries its bearer's name. A shield does not stop the damage; the bearer's
        // blocking only spares it the stagger.
        if (!gc) return;
        BotInfo* bi = gc->bots.Find(g.name);
        if (!bi) {
            projectile::LogMissingKey();
            return;
        }
        if (!bi->playerMovement || bi->playerMovement->isDead || bi->isPlayer == isPlayer) return;
        bi->playerMovement->ReceiveDamage(damage, canBeBlocked, canAlwaysBeBlocked, shooter);
        // The shield's bearer has the last word on whether another arrow may stick.
        if (canPutOnShield && bi->playerMovement->CanPutArrow())
            PutArrow(g.transform());
        else
            Stop();
    }
}

void Arrow::Stop() { gameObject().SetActive(false); }

void Arrow::PutArrow(host::Transform& trans) {
    stoped = true;
    // With its collider off, a stuck arrow no longer takes part in trigger contacts.
    if (col) col->SetEnabled(false);
    ShieldPosition(trans.position());
    thisTR->SetParent(&trans, true);
}

void Arrow::ShieldPosition(Vector3 parentPos) {
    float d = Vector3::Distance(thisTR->position(), parentPos);
    // Slides along the heading to about one unit from the shield's origin: at a distance of 1.6 it
    // moves 0.6 forward, at 0.4 it moves 0.6 back.
    thisTR->SetPosition(thisTR->position() + thisTR->forward() * (d - 1.0f));
}

void Arrow::OnDestroy() {
    // Keeps the pool from holding on to a destroyed copy.
    if (pool_) pool_->Forget(gameObject());
}

void Arrow::Reset() {
    stoped = false;
    if (col) col->SetEnabled(true);
}

}  // namespace game
