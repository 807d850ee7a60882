#include "game/shop/BattleAids.h"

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
#include "host/ui/Ui.h"

namespace game {

Army BossArmy(BossType type) {
    switch (type) {
        case BossType::FireDragon: return Army::FireDragon;
        case BossType::IceDragon: return Army::IceDragon;
        default: return Army::Rider;
    }
}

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
    if (!lm.bots.SameAs(gc.bots)) {
        host::Log::Line("SummonBoss: the battle's roster is not the army manager's");
        return false;
    }
    const size_t before = gc.bots.size();
    // Behind the player's army, in the middle of its side.
    const float x = gc.minBounds.x + 0.15f * (gc.maxBounds.x - gc.minBounds.x);
    lm.SetArmyPieceAt(BossArmy(type), {x, 0.0f, 0.5f * (gc.minBounds.y + gc.maxBounds.y)}, true);
    if (gc.bots.size() == before) {
        host::Log::Line("SummonBoss: no free unit of the kind");
        return false;
    }
    BotInfo* info = gc.bots.entries().back().second;
    if (info && info->playerMovement) info->playerMovement->Begin();
    ++gc.allPlayerBots;
    return true;
}

void BattleAids::Start() {
    auto wire = [this](host::Button* b, std::function<void()> f) {
        if (!b) return;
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
    const bool show = gc && gc->canPlay && ui->game_Gui.isShown();
    if (panel->activeSelf() != show) panel->SetActive(show);
}

void BattleAids::Tip(const char* key) {
    if (Constant::instance) Constant::instance->showTip(Tr(key));
}

void BattleAids::VideoHerdImmunity() {
    if (!Constant::instance || !gc) return;
    Constant::instance->openVideo([this] {
        HerdImmunity(*gc);
        Tip("aid.herd");
    });
}

void BattleAids::VideoMassExtinction() {
    if (!Constant::instance || !gc) return;
    Constant::instance->openVideo([this] {
        MassExtinction(*gc);
        Tip("aid.wipe");
    });
}

void BattleAids::WatchVideo() {
    if (!Constant::instance || !gc || !level_Manager) return;
    Constant::instance->openVideo([this] {
        if (!SummonBoss(*level_Manager, *gc, bossType)) return;
        StopRoutine("BtnWait");
        StartRoutine("BtnWait", BtnWait(summon_Btn));
        Tip("aid.summon");
    });
}

host::Routine BattleAids::BtnWait(host::Button* button) {
    if (!button) co_return;
    button->gameObject().SetActive(false);
    co_await host::WaitForSeconds(restSeconds);
    button->gameObject().SetActive(true);
}

}  // namespace game
