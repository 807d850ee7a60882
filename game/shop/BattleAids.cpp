/*
 * Carries out the battle aids: strengthening the player's units, killing the enemy's, or summoning
 * a boss. A button press asks Constant for a video; its completion passes the aid to the
 * controller with RequestAid, and the controller's `applyAid` leads back to ApplyAid. Start routes
 * that function through BattleAids::Apply, which adds the tip and, for a boss, the button's rest;
 * HandAidsToController wires the effect alone. Summoned units are remembered until DestoryBoss
 * puts them away.
 */
#include "game/shop/BattleAids.h"

#include <cmath>
#include <string>

#include "game/armies/Level_Manager.h"
#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/screens/Ui_Manager.h"
#include "game/services/Constant.h"
#include "game/services/LocalizationManager.h"
#include "game/sound/Audio_Manager.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/ui/Ui.h"

namespace game {

Army BossArmy(BossType type) {
    switch (type) {
        case BossType::FireDragon: return Army::FireDragon;
        case BossType::IceDragon: return Army::IceDragon;
        default: return Army::Rider;
    }
}

// Must pair with BossArmy: ApplyAid turns the aid back into the boss type, and a mismatch would
// summon another boss than the chosen one.
BattleAid SummonAid(BossType type) {
    switch (type) {
        case BossType::FireDragon: return BattleAid::SummonFireDragon;
        case BossType::IceDragon: return BattleAid::SummonIceDragon;
        default: return BattleAid::SummonRider;
    }
}

// Adds to the present health, so a second use adds again, and units that join later get nothing.
void HerdImmunity(GameController& gc) {
    for (const auto& e : gc.bots)
        if (e.second && e.second->isPlayer && e.second->playerMovement) e.second->playerMovement->m_health += 999999.0f;
}

int MassExtinction(GameController& gc) {
    // Names first: a death can change what the roster's units do, never the roster itself, but
    // the walk stays on a list that no death can touch.
    std::vector<PlayerMovement*> enemies;
    for (const auto& e : gc.bots)
        if (e.second && !e.second->isPlayer && e.second->playerMovement && !e.second->playerMovement->isDead)
            enemies.push_back(e.second->playerMovement);
    for (PlayerMovement* pm : enemies) pm->Die();
    return static_cast<int>(enemies.size());
}

bool SummonBoss(Level_Manager& lm, GameController& gc, BossType type) {
    if (!gc.canPlay) return false;
    // The piece is placed through `lm` but success is read from `gc.bots` growing, so both must
    // hold the same roster.
    if (!lm.bots.SameAs(gc.bots)) {
        host::Log::Line("SummonBoss: the battle's roster is not the army manager's");
        return false;
    }
    // Taken before placing, as the growth of the roster is the only sign that a unit was found.
    const size_t before = gc.bots.size();
    // Behind the player's army, in the middle of its side.
    const float x = gc.minBounds.x + 0.15f * (gc.maxBounds.x - gc.minBounds.x);
    // The bounds' y is the field's depth. With bounds from (-10, -6) to (10, 6) the boss stands at
    // x = -10 + 0.15 * 20 = -7 and z = 0.
    lm.SetArmyPieceAt(BossArmy(type), {x, 0.0f, 0.5f * (gc.minBounds.y + gc.maxBounds.y)}, true);
    if (gc.bots.size() == before) {
        host::Log::Line("SummonBoss: no free unit of the kind");
        return false;
    }
    // Relies on the new unit being the last entry. The battle is already running, so this unit is
    // begun here by itself.
    BotInfo* info = gc.bots.entries().back().second;
    if (info && info->playerMovement) info->playerMovement->Begin();
    // The count is kept by hand and has to follow the unit just added.
    ++gc.allPlayerBots;
    return true;
}

// The first two aids report true even if they touched no unit; only a summon can be refused.
bool ApplyAid(Level_Manager& lm, GameController& gc, BattleAid aid) {
    switch (aid) {
        case BattleAid::HerdImmunity: HerdImmunity(gc); return true;
        case BattleAid::MassExtinction: MassExtinction(gc); return true;
        case BattleAid::SummonFireDragon: return SummonBoss(lm, gc, BossType::FireDragon);
        case BattleAid::SummonIceDragon: return SummonBoss(lm, gc, BossType::IceDragon);
        case BattleAid::SummonRider: return SummonBoss(lm, gc, BossType::Rider);
    }
    return false;
}

void HandAidsToController(Level_Manager& lm, GameController& gc) {
    // Both are captured by reference, so they must outlive the function stored in the controller.
    gc.applyAid = [&lm, &gc](BattleAid aid) { return ApplyAid(lm, gc, aid); };
}

bool BattleAids::Apply(BattleAid aid) {
    // A refused aid stops here: no tip, and the summon button does not go into its rest.
    if (!level_Manager || !gc || !ApplyAid(*level_Manager, *gc, aid)) return false;
    switch (aid) {
        case BattleAid::HerdImmunity: Tip("aid.herd"); break;
        case BattleAid::MassExtinction: Tip("aid.wipe"); break;
        default:
            // ApplyAid has just succeeded, so the last roster entry is the new boss.
            if (gc && !gc->bots.entries().empty())
                if (BotInfo* boss = gc->bots.entries().back().second; boss && boss->playerMovement)
                    summoned_.push_back(boss->playerMovement);
            // An earlier countdown is stopped first, or its end would bring the button back in the
            // middle of the new rest.
            StopRoutine("BtnWait");
            StartRoutine("BtnWait", BtnWait(summon_Btn));
            Tip("aid.summon");
            break;
    }
    return true;
}

void BattleAids::Start() {
    // Replaces any function set by HandAidsToController, so that tips and the rest follow each
    // aid.
    if (gc) gc->applyAid = [this](BattleAid aid) { return Apply(aid); };
    auto wire = [this](host::Button* b, std::function<void()> f) {
        if (!b) return;
        // The action is moved into the listener because `f` is gone once `wire` returns.
        b->onClick.AddListener([this, f = std::move(f)] {
            f();
            if (ui && ui->audio_Manager) ui->audio_Manager->MenuClick();
        });
    };
    wire(herd_Btn, [this] { VideoHerdImmunity(); });
    wire(wipe_Btn, [this] { VideoMassExtinction(); });
    wire(summon_Btn, [this] { WatchVideo(); });
}

void BattleAids::Update() {
    if (!panel || !ui) return;
    // The panel is for the player's own battles: multiplayer and watching again keep it hidden.
    const bool own = level_Manager && level_Manager->gameMode != GameMode::Multiplayer && !ui->watchingAgain;
    const bool show = own && gc && gc->canPlay && ui->game_Gui.isShown();
    if (panel->activeSelf() != show) panel->SetActive(show);
}

// DestoryBoss empties `summoned_`, so it must not be called from a Die inside this walk.
void BattleAids::DeathAll() {
    // Die can end the battle; the list stays as it is until the battle is left.
    for (PlayerMovement* pm : summoned_)
        if (pm && !pm->isDead && pm->gameObject().activeSelf()) pm->Die();
}

void BattleAids::DestoryBoss() {
    StopRoutine("BtnWait");
    if (summonRest) summonRest->SetActive(false);
    if (summon_Btn) summon_Btn->gameObject().SetActive(true);
    for (PlayerMovement* pm : summoned_)
        if (pm && pm->gameObject().activeSelf()) {
            pm->ResetEverything();
            pm->gameObject().SetActive(false);
        }
    // The units may be used again in a later battle, and a kept pointer would let DeathAll kill
    // them there.
    summoned_.clear();
}

void BattleAids::Tip(const char* key) {
    if (Constant::instance) Constant::instance->showTip(Tr(key));
}

void BattleAids::VideoHerdImmunity() {
    if (!Constant::instance || !gc) return;
    // The bridge holds one completion, so pressing another aid's button during the wait replaces
    // this aid.
    Constant::instance->openVideo([this] { gc->RequestAid(BattleAid::HerdImmunity); });
}

void BattleAids::VideoMassExtinction() {
    if (!Constant::instance || !gc) return;
    Constant::instance->openVideo([this] { gc->RequestAid(BattleAid::MassExtinction); });
}

void BattleAids::WatchVideo() {
    if (!Constant::instance || !gc || !level_Manager) return;
    // The boss type is read when the video ends, not at the press, so a choice changed meanwhile
    // counts.
    Constant::instance->openVideo([this] { gc->RequestAid(SummonAid(bossType)); });
}

host::Routine BattleAids::BtnWait(host::Button* button) {
    if (!button) co_return;
    button->gameObject().SetActive(false);
    if (summonRest) summonRest->SetActive(true);
    // The stand-in counts down whole seconds: 15 at the start, 1 in the last second.
    const double end = host::Time::time() + restSeconds;
    for (double left = restSeconds; left > 0; left = end - host::Time::time()) {
        // Rounded up, so 14.2 seconds left shows 15 and 0.3 shows 1; 0 is never shown.
        const std::string shown = std::to_string(static_cast<int>(std::ceil(left)));
        if (rest_Txt && rest_Txt->text != shown) rest_Txt->text = shown;
        co_await host::NextFrame();
    }
    if (summonRest) summonRest->SetActive(false);
    button->gameObject().SetActive(true);
}

}  // namespace game
