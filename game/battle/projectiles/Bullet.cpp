/*
 * Moves a bullet in a straight line and damages the first living enemy it enters. Each activation
 * starts a three-second timer beside the flight, and whichever of hit, end of flight or timer
 * comes first calls Stop. Touches that yield no living enemy leave it flying.
 */
#include "game/battle/projectiles/Bullet.h"

#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/battle/projectiles/ProjectileHits.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/physics/Collider.h"

namespace game {

void Bullet::Describe(host::TypeBuilder<Bullet>& t) {
    t.field("canBeBlocked", &Bullet::canBeBlocked).field("canAlwaysBeBlocked", &Bullet::canAlwaysBeBlocked);
    t.op("Stop", &Bullet::Stop);
}

void Bullet::Awake() {
    thisTR = &transform();
    col = GetComponent<host::Collider>();
    if (host::GameObject* g = host::GameObject::FindWithTag("GameController")) gc = g->GetComponent<GameController>();
}

void Bullet::OnEnable() { StartRoutine("AutoStop", AutoStop()); }

host::Routine Bullet::AutoStop() {
    co_await wait_3s;
    Stop();
}

void Bullet::Update() {
    // A bullet flies straight: no nose-down turn.
    if (!projectile::FlightStep(*thisTR, speed, host::Vector3(), 0.0f, host::Time::deltaTime())) Stop();
}

void Bullet::OnTriggerEnter(host::Collider& other) {
    // A shot that has just stopped may still hear the other entries of the same step.
    if (!gameObject().activeInHierarchy()) return;
    host::GameObject& g = other.gameObject();
    if (!g.CompareTag("Player")) return;
    BotInfo* bi = projectile::LivingEnemy(gc, g, parent, isPlayer);
    if (!bi) return;
    bi->playerMovement->ReceiveDamage(damage, canBeBlocked, canAlwaysBeBlocked, shooter);
    Stop();
}

void Bullet::Stop() {
    // Cancels the timer along with the flight. If it kept running, a bullet fired again after one
    // second could be ended by the previous flight's timer two seconds later.
    StopRoutine("AutoStop");
    gameObject().SetActive(false);
}

}  // namespace game
