/*
 * Deals melee hits from trigger contacts. Attack or AttackDPS arms the weapon and clears the hit
 * count; OnTriggerEnter then damages valid enemies until the count reaches penetration and disarms
 * it. In continuous mode a hit also starts a DPS routine for that victim, and these routines share
 * canAttack, so disarming ends them at their next check.
 */
#include "game/battle/weapons/WeaponMelee.h"

#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/physics/Collider.h"

namespace game {

void WeaponMelee::Describe(host::TypeBuilder<WeaponMelee>& t) {
    t.field("penetration", &WeaponMelee::penetration).field("canBeBlocked", &WeaponMelee::canBeBlocked);
}

void WeaponMelee::Awake() {
    if (host::GameObject* g = host::GameObject::FindWithTag("GameController")) gc = g->GetComponent<GameController>();
    col = gameObject().GetComponent<host::Collider>();
    playerMovement = gameObject().GetComponentInParent<PlayerMovement>();
    if (!playerMovement) {
        host::Log::Line("未找到挂载PlayerMovement脚本的父物体");
        parent = nullptr;
        // Without an owner the weapon stays inert: the first contact after arming only disarms it.
        return;
    }
    parent = &playerMovement->transform();
}

void WeaponMelee::Attack() {
    isDPS = false;
    countPene = 0;
    canAttack = true;
}

void WeaponMelee::AttackDPS() {
    countPene = 0;
    canAttack = true;
    isDPS = true;
}

void WeaponMelee::Reset() {
    canAttack = false;
    StopAllRoutines();
}

void WeaponMelee::SetVolumeEnabled(bool on) {
    if (col) col->SetEnabled(on);
}

void WeaponMelee::OnTriggerEnter(host::Collider& other) {
    if (!canAttack) return;
    if (!playerMovement || playerMovement->isDead) {
        canAttack = false;
        StopAllRoutines();
        return;
    }
    host::GameObject& hit = other.gameObject();
    if (!hit.CompareTag("Player") || &hit == &playerMovement->gameObject()) return;
    // Units are looked up by object name, so the name of a unit's collider object has to match its
    // key in bots.
    BotInfo* info = gc ? gc->bots.Find(hit.name) : nullptr;
    if (!info) {
        host::Log::Line("KeyNotFoundException: The given key was not present in the dictionary.");
        return;
    }
    PlayerMovement* victim = info->playerMovement;
    // Friends and fallen units are turned away before the count goes up, so they use up none of
    // the penetration.
    if (!victim || victim->isPlayer == isPlayer || victim->isDead) return;
    victim->ReceiveDamage(damage, canBeBlocked, playerMovement->playerBotInfo);
    if (++countPene >= penetration) canAttack = false;
    playerMovement->HittedTarget();
    if (isDPS) StartRoutine("DPS", DPS(victim));
}

host::Routine WeaponMelee::DPS(PlayerMovement* target) {
    // The contact itself has already dealt full damage, so the first half-damage tick waits. With
    // damage 10 a victim takes 10 at once, then 5 after 0.5 s and 5 more after 1 s while the
    // weapon stays armed.
    co_await host::WaitForSeconds(0.5);
    while (canAttack) {
        // A fallen owner burns no more, even if a clip armed its weapon again as it fell.
        if (playerMovement && playerMovement->isDead) co_return;
        if (!target->isDead) target->ReceiveDamage(damage * 0.5f, canBeBlocked, playerMovement->playerBotInfo);
        // Checked again after the tick, so a victim it killed ends the routine without another
        // wait.
        if (!canAttack || target->isDead) co_return;
        co_await host::WaitForSeconds(0.5);
    }
}

}  // namespace game
