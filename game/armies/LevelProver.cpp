#include "game/armies/LevelProver.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "game/armies/ArmyBattleScene.h"
#include "game/armies/ArmyKinds.h"
#include "game/armies/Level_Manager.h"
#include "game/armies/SetUpPress.h"
#include "game/battle/GameController.h"
#include "host/core/Random.h"

namespace game {

namespace {
// Kinds that fight from a distance stand behind the line that holds the enemy off.
bool StandsBehind(Army k) {
    switch (k) {
        case Army::Bow: case Army::Crossbow: case Army::Musketeer: case Army::Pistol: case Army::CannonMan:
        case Army::CatapultMan: case Army::BallistaMan: case Army::RangedHorseMan: case Army::Ninja:
        case Army::Commando: case Army::M16: case Army::AxeThrower: case Army::GrenadeThrower: case Army::Mage:
            return true;
        default:
            return false;
    }
}

uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The player's cells for a list of troops: the line in front, the shooters behind it.
std::vector<EnemyArmySetUp> Formation(std::vector<Army> troops, int sides) {
    std::stable_sort(troops.begin(), troops.end(), [](Army a, Army b) { return !StandsBehind(a) && StandsBehind(b); });
    std::vector<EnemyArmySetUp> cells = FormationCells(sides, Army::None, static_cast<int>(troops.size()));
    for (size_t i = 0; i < cells.size(); ++i) cells[i].armyValue = troops[i];
    return cells;
}
}  // namespace

LevelBattle PlayLevelArmy(int index, const std::vector<EnemyArmySetUp>& army, const LevelBattleOptions& options,
                          std::string& error) {
    LevelBattle out;
    ArmyBattleScene scene;
    ArmySceneOptions so;
    so.seed = options.seed;
    if (!scene.Build(so, error)) return out;
    Level_Manager& lm = scene.manager();
    if (index < 0 || index >= static_cast<int>(lm.LevelsFiles.size())) {
        error = "no level " + std::to_string(index + 1) + " (the campaign holds " + std::to_string(lm.LevelsFiles.size()) + ")";
        return out;
    }
    const LevelFile& level = lm.LevelsFiles[static_cast<size_t>(index)];
    std::vector<int> prices, caps;
    for (int k = 0; k < kArmyKindCount; ++k) {
        const ArmyInspector* inspector = lm.ReturnArmyInspector(AllArmyKinds()[k].army);
        prices.push_back(inspector->price);
        caps.push_back(inspector->counterMax);
    }
    out.why = CheckLevelArmy(level, army, lm.sides, prices, caps);
    if (!out.why.empty()) return out;

    // The set-up screen on this level, the troops tapped on one by one.
    lm.gameMode = GameMode::Levels;
    lm.levelIndex = index;
    lm.EnsureGridCells();
    lm.ResetPlayerButtons();
    lm.GetAvailableValues();
    SetUpPress press;
    press.level_Manager = &lm;
    for (const EnemyArmySetUp& p : army) {
        lm.SetValuesArmyInspector(*lm.ReturnArmyInspector(p.armyValue));
        press.EndGesture();
        ButtonArmyValues& cell = lm.ButtonsPlayerValues[static_cast<size_t>(CellIndex(p.quadID, p.column, p.row, lm.sides))];
        if (press.ButtonsEvent(cell) != EventResultTroop::AddTroop) {
            out.why = std::string("the set-up screen refuses ") + ArmyName(p.armyValue) + " on its cell";
            return out;
        }
    }

    // The battle as the match flow starts it.
    host::Random::InitState(options.seed);
    GameController& gc = scene.controller();
    lm.SetStartMenu(false);
    lm.SetLevelDesign(level.design);
    lm.SpawnEnemyArmy(lm.ModeEnemyArmy());
    lm.SpawnPlayerArmy();
    gc.Begin();
    out.placed = gc.GetRemainingBots(true);
    out.enemies = gc.GetRemainingBots(false);
    out.outcome = RunBattle(scene.world(), gc, options.maxSeconds, options.dt);
    out.played = true;
    if (out.won())
        out.margin = static_cast<double>(out.outcome.playerLeft) / std::max(1, out.placed);
    else
        out.margin = -static_cast<double>(out.outcome.enemyLeft) / std::max(1, out.enemies);
    return out;
}

ProofSearch ProveLevel(int index, int candidates, const LevelBattleOptions& options, std::string& error,
                       const std::function<void(int, int)>& progress) {
    ProofSearch search;
    // The catalogue and the level, read once from a scene of their own that goes before the
    // battles build theirs.
    struct Offer {
        Army kind;
        int price, cap;
    };
    std::vector<Offer> offers;
    LevelFile level;
    int sides = 0;
    {
        ArmyBattleScene scene;
        ArmySceneOptions so;
        so.seed = options.seed;
        if (!scene.Build(so, error)) return search;
        Level_Manager& lm = scene.manager();
        if (index < 0 || index >= static_cast<int>(lm.LevelsFiles.size())) {
            error = "no level " + std::to_string(index + 1) + " (the campaign holds " +
                    std::to_string(lm.LevelsFiles.size()) + ")";
            return search;
        }
        level = lm.LevelsFiles[static_cast<size_t>(index)];
        sides = lm.sides;
        for (Army k : level.kinds) {
            const ArmyInspector* inspector = lm.ReturnArmyInspector(k);
            if (inspector && inspector->GO && inspector->price > 0)
                offers.push_back({k, inspector->price, inspector->counterMax});
        }
    }
    if (offers.empty()) {
        error = level.file + ": no unlocked kind can be bought";
        return search;
    }

    host::RandomGenerator rng(Mix(options.seed * 1000003ull + static_cast<uint64_t>(index)));
    for (int c = 0; c < candidates; ++c) {
        // A few kinds, each with a share of the buying; the rest of the gold on whatever still fits.
        std::vector<Offer> pick = offers;
        for (size_t i = pick.size(); i > 1; --i)
            std::swap(pick[i - 1], pick[static_cast<size_t>(rng.Range(0, static_cast<int>(i)))]);
        int kinds = std::min(static_cast<int>(pick.size()), 1 + rng.Range(0, 3));
        pick.resize(static_cast<size_t>(kinds));
        std::vector<float> weight;
        for (int i = 0; i < kinds; ++i) weight.push_back(0.2f + rng.Value());
        int gold = level.availableGold, slots = level.availableArmy;
        std::vector<int> count(pick.size(), 0);
        std::vector<Army> troops;
        for (;;) {
            float total = 0;
            for (size_t i = 0; i < pick.size(); ++i)
                if (pick[i].price <= gold && count[i] < pick[i].cap) total += weight[i];
            if (slots <= 0 || total <= 0) break;
            float roll = rng.Value() * total;
            size_t chosen = 0;
            for (size_t i = 0; i < pick.size(); ++i) {
                if (pick[i].price > gold || count[i] >= pick[i].cap) continue;
                chosen = i;
                roll -= weight[i];
                if (roll <= 0) break;
            }
            troops.push_back(pick[chosen].kind);
            gold -= pick[chosen].price;
            --slots;
            ++count[chosen];
        }
        if (troops.empty()) continue;
        std::vector<EnemyArmySetUp> army = Formation(troops, sides);
        LevelBattle b = PlayLevelArmy(index, army, options, error);
        if (!error.empty()) return search;
        ++search.tried;
        if (b.won()) {
            ++search.wins;
            if (!search.found || b.margin > search.proof.margin) {
                search.found = true;
                search.proof.present = true;
                search.proof.seed = options.seed;
                search.proof.margin = b.margin;
                search.proof.army = army;
            }
        }
        if (progress) progress(c + 1, candidates);
    }
    return search;
}

std::string PlacementsJson(const std::vector<EnemyArmySetUp>& cells) {
    nlohmann::json list = nlohmann::json::array();
    for (const EnemyArmySetUp& p : cells)
        list.push_back({{"kind", ArmyName(p.armyValue)},
                        {"quad", QuadIDNames()[static_cast<size_t>(p.quadID)].first},
                        {"column", p.column},
                        {"row", p.row}});
    return list.dump();
}

}  // namespace game
