/*
 * Counts what each side did in a battle and how many units stood over time. Each update looks for
 * a new begin time, which restarts the sampling, then takes the samples that are due until the
 * battle ends. At the end it stores a last count and adds up the units' tallies once; other code
 * may ask for that sum at any time.
 */
#include "game/watch/BattleStatistics.h"

#include "game/armies/ArmyKinds.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"

namespace game {

Army KindOfUnitName(const std::string& name) {
    // Cuts at the first space or underscore: "Knight 3" has one at 6 and gives "Knight". A name
    // with neither is looked up whole.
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
}

void BattleStatistics::BeginBattle() {
    aliveOverTime.clear();
    aliveOverTime.reserve(512);
    battleSeconds = 0.0f;
    ended_ = false;
    if (!gameController) return;
    seenBegin_ = gameController->beginTime;
    nextSample_ = gameController->beginTime;
    Sample();
}

void BattleStatistics::Collect() {
    // Starts from empty sides, so repeated calls do not count a unit twice.
    sides = {};
    if (!gameController) return;
    for (const auto& e : gameController->bots) {
        const PlayerMovement* pm = e.second ? e.second->playerMovement : nullptr;
        if (!pm) continue;
        SideStatistics& s = sides[pm->isPlayer ? 0 : 1];
        Army kind = KindOfUnitName(pm->gameObject().name);
        KindStatistics* k = nullptr;
        for (KindStatistics& x : s.kinds)
            if (x.kind == kind) k = &x;
        if (!k) {
            s.kinds.push_back({});
            k = &s.kinds.back();
            k->kind = kind;
        }
        ++k->fielded;
        k->kills += pm->tally.kills;
        k->damage += pm->tally.damageDealt;
        if (pm->isDead) {
            ++k->losses;
            k->goldLost += priceOf ? priceOf(kind) : 0;
        }
    }
    for (SideStatistics& s : sides)
        for (const KindStatistics& k : s.kinds) {
            s.fielded += k.fielded;
            s.kills += k.kills;
            s.damage += k.damage;
            s.losses += k.losses;
            s.goldLost += k.goldLost;
        }
    // With 10 losses and 8 enemy kills, 2 units fell by their own side's doing. Both totals must
    // be complete first.
    sides[0].selfLosses = sides[0].losses - sides[1].kills;
    sides[1].selfLosses = sides[1].losses - sides[0].kills;
}

void BattleStatistics::Sample() {
    if (!gameController) return;
    aliveOverTime.push_back({gameController->GetRemainingBots(true), gameController->GetRemainingBots(false)});
    // Steps from the planned time and not from the current one, so late frames cause no drift.
    // sampleEvery must be above zero, or the loop in Update would not end.
    nextSample_ += sampleEvery;
}

void BattleStatistics::Update() {
    if (!gameController) return;
    if (gameController->beginTime >= 0.0f && gameController->beginTime != seenBegin_) BeginBattle();
    if (seenBegin_ < 0.0f || ended_) return;
    float now = host::Time::time();
    // A long frame may owe several samples, which the loop below catches up; its small tolerance
    // accepts a time just short of the mark through rounding.
    battleSeconds = now - seenBegin_;
    while (now + 1e-4f >= nextSample_) Sample();
    if (gameController->gameOverCalls > 0 || !gameController->canPlay) {
        // The last count: how the battle ended.
        std::array<int, 2> last = {gameController->GetRemainingBots(true), gameController->GetRemainingBots(false)};
        // Skipped when the last sample already holds these counts.
        if (aliveOverTime.empty() || aliveOverTime.back() != last) aliveOverTime.push_back(last);
        ended_ = true;
        Collect();
    }
}

}  // namespace game
