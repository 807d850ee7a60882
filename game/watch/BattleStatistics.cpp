#include "game/watch/BattleStatistics.h"

#include "game/armies/ArmyKinds.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"

namespace game {

Army KindOfUnitName(const std::string& name) {
    size_t end = name.find_first_of(" _");
    const ArmyKind* k = FindArmyKindByName(std::string_view(name).substr(0, end));
    return k ? k->army : Army::None;
}

Army SideStatistics::BestKind() const {
    const KindStatistics* best = nullptr;
    for (const KindStatistics& k : kinds)
        if (!best || k.kills > best->kills || (k.kills == best->kills && k.damage > best->damage)) best = &k;
    return best ? best->kind : Army::None;
}

const KindStatistics* SideStatistics::Find(Army kind) const {
    for (const KindStatistics& k : kinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

void BattleStatistics::Awake() {
    if (!gameController)
        if (host::GameObject* g = host::GameObject::FindWithTag("GameController"))
            gameController = g->GetComponent<GameController>();
    if (gameController) gameController->observer = this;
}

void BattleStatistics::OnDestroy() {
    if (gameController && gameController->observer == this) gameController->observer = nullptr;
}

void BattleStatistics::BeginBattle() {
    sides = {};
    units_.clear();
    aliveOverTime.clear();
    battleSeconds = 0.0f;
    ended_ = false;
    if (!gameController) return;
    seenBegin_ = gameController->beginTime;
    for (const auto& e : gameController->bots) {
        const PlayerMovement* pm = e.second ? e.second->playerMovement : nullptr;
        if (!pm) continue;
        int side = pm->isPlayer ? 0 : 1;
        SideStatistics& s = sides[static_cast<size_t>(side)];
        Army kind = KindOfUnitName(pm->gameObject().name);
        int index = -1;
        for (size_t i = 0; i < s.kinds.size(); ++i)
            if (s.kinds[i].kind == kind) index = static_cast<int>(i);
        if (index < 0) {
            index = static_cast<int>(s.kinds.size());
            s.kinds.push_back({});
            s.kinds.back().kind = kind;
        }
        ++s.kinds[static_cast<size_t>(index)].fielded;
        ++s.fielded;
        units_[&pm->transform()] = {side, index};
    }
    aliveOverTime.reserve(512);
    nextSample_ = gameController->beginTime;
    Sample();
}

void BattleStatistics::Sync() {
    // The first blows of a battle can land in its first physics step, before this Update.
    if (gameController && gameController->beginTime >= 0.0f && gameController->beginTime != seenBegin_) BeginBattle();
}

const BattleStatistics::Unit* BattleStatistics::UnitOf(const host::Transform* t) const {
    if (!t) return nullptr;
    auto it = units_.find(t);
    return it == units_.end() ? nullptr : &it->second;
}

void BattleStatistics::OnDamage(const PlayerMovement& victim, float dealt, const host::Transform* attacker) {
    Sync();
    const Unit* a = UnitOf(attacker);
    const Unit* v = UnitOf(&victim.transform());
    if (!a || !v || a->side == v->side) return;
    SideStatistics& s = sides[static_cast<size_t>(a->side)];
    s.kinds[static_cast<size_t>(a->kind)].damage += dealt;
    s.damage += dealt;
}

void BattleStatistics::OnDeath(const PlayerMovement& victim, const host::Transform* killer) {
    Sync();
    const Unit* v = UnitOf(&victim.transform());
    if (!v) return;
    SideStatistics& lost = sides[static_cast<size_t>(v->side)];
    KindStatistics& k = lost.kinds[static_cast<size_t>(v->kind)];
    int gold = priceOf ? priceOf(k.kind) : 0;
    ++k.losses;
    k.goldLost += gold;
    ++lost.losses;
    lost.goldLost += gold;
    const Unit* a = UnitOf(killer);
    if (a && a->side != v->side) {
        SideStatistics& won = sides[static_cast<size_t>(a->side)];
        ++won.kinds[static_cast<size_t>(a->kind)].kills;
        ++won.kills;
    } else {
        ++lost.selfLosses;
    }
}

void BattleStatistics::Sample() {
    if (!gameController) return;
    std::array<int, 2> alive = {gameController->GetRemainingBots(true), gameController->GetRemainingBots(false)};
    aliveOverTime.push_back(alive);
    nextSample_ += sampleEvery;
}

void BattleStatistics::Update() {
    Sync();
    if (!gameController || seenBegin_ < 0.0f || ended_) return;
    float now = host::Time::time();
    battleSeconds = now - seenBegin_;
    while (now + 1e-4f >= nextSample_) Sample();
    if (gameController->gameOverCalls > 0 || !gameController->canPlay) {
        // The last count: how the battle ended.
        if (aliveOverTime.empty() || aliveOverTime.back()[0] != gameController->GetRemainingBots(true) ||
            aliveOverTime.back()[1] != gameController->GetRemainingBots(false))
            aliveOverTime.push_back({gameController->GetRemainingBots(true), gameController->GetRemainingBots(false)});
        ended_ = true;
    }
}

}  // namespace game
