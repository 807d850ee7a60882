/*
 * Runs a bomb from first contact to blast. OnTriggerEnter filters contacts through EnemyBehind and
 * starts the DoDamage routine, which waits and then calls Explode; the blast puts its overlap hits
 * through the same filter. Awake must have found the bomber and the game controller, since without
 * either no contact lights the fuse.
 */
#include "game/battle/weapons/WeaponBomb.h"

#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/HostGlue.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/sound/AudioBattleManager.h"
#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/render/ParticleSystem.h"

namespace game {

void WeaponBomb::Describe(host::TypeBuilder<WeaponBomb>& t) {
    t.field("parent", &WeaponBomb::parent)
        .field("radius", &WeaponBomb::radius)
        .field("botLayer", &WeaponBomb::botLayer)
        .field("explosionParticle", &WeaponBomb::explosionParticle);
}

void WeaponBomb::Awake() {
    if (host::GameObject* g = host::GameObject::FindWithTag("GameController")) gc = g->GetComponent<GameController>();
    if (host::GameObject* g = host::GameObject::FindWithTag("AudioBattleManager"))
        audioBattleManager = g->GetComponent<AudioBattleManager>();
    playerMovement = parent ? parent->gameObject().GetComponent<PlayerMovement>() : nullptr;
    // Whatever object was authored, parent ends up as the transform that carries the
    // PlayerMovement.
    if (playerMovement) parent = &playerMovement->transform();
}

namespace {
// The living enemy unit behind a collider of a "Player" object other than the bomber, or null.
PlayerMovement* EnemyBehind(host::GameObject& g, const PlayerMovement* bomber, GameController* gc, bool isPlayer) {
    if (!g.CompareTag("Player") || (bomber && &g == &bomber->gameObject()) || !gc) return nullptr;
    BotInfo* info = gc->bots.Find(g.name);
    if (!info || !info->playerMovement) return nullptr;
    PlayerMovement* pm = info->playerMovement;
    // Read at the moment of each call, so a unit that died while the fuse burned is skipped by the
    // blast.
    return pm->isPlayer != isPlayer && !pm->isDead ? pm : nullptr;
}
}  // namespace

void WeaponBomb::OnTriggerEnter(host::Collider& other) {
    // With the bomber dead or missing, a contact cancels a burning fuse instead of lighting one.
    if (!playerMovement || playerMovement->isDead) {
        StopAllRoutines();
        isAttacking = false;
        exploded = false;
        return;
    }
    // One fuse at a time: the flag stays set through the wait and after the blast, until Reset or
    // a contact that finds the bomber dead.
    if (isAttacking) return;
    if (EnemyBehind(other.gameObject(), playerMovement, gc, isPlayer)) StartRoutine("DoDamage", DoDamage());
}

host::Routine WeaponBomb::DoDamage() {
    isAttacking = true;
    co_await host::WaitForSeconds(2.0);
    Explode();
}

void WeaponBomb::Explode() {
    exploded = true;
    host::Vector3 at = transform().position();
    host::Physics::OverlapSphere(at, radius, blastHits_, botLayer);
    for (host::Collider* c : blastHits_) {
        if (!c) continue;
        if (PlayerMovement* pm = EnemyBehind(c->gameObject(), playerMovement, gc, isPlayer))
            pm->ReceiveDamage(damage, false, playerMovement ? playerMovement->playerBotInfo : nullptr);
    }
    glue::PlayParticle(explosionParticle);
    if (playerMovement) playerMovement->Die();
    if (audioBattleManager) audioBattleManager->PlayAudio_BomberHit(at);
    // Comes last, after the position, hits and effects have been used. Reset clears the fuse and
    // flags but does not activate the object again.
    gameObject().SetActive(false);
}

void WeaponBomb::Reset() {
    StopAllRoutines();
    isAttacking = false;
    exploded = false;
}

}  // namespace game
