/*
 * Finds and replays armies that win a campaign level by fighting whole battles, each in a scene of
 * its own. ProveLevel draws armies from a seeded generator, lays them out with Formation and keeps
 * the winner with the widest margin; RunLevelCommand turns that search, or the replay of a stored
 * proof, into one JSON line and an exit code. Both reach the battle through PlayLevel, which
 * checks the army, deals it through the set-up press and runs the session to its end. Scene and
 * campaign failures travel in `error`, an army's refusal in `why`.
 */
#include "game/armies/LevelProver.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/armies/ArmyBattleScene.h"
#include "game/armies/ArmyKinds.h"
#include "game/armies/Level_Manager.h"
#include "game/armies/SetUpPress.h"
#include "host/core/Random.h"

namespace game {

namespace {
// Kinds that fight from a distance stand behind the line that holds the enemy off.
bool StandsBehind(Army k) {
    // A kind not listed here counts as front line, so a new shooter has to be added or Formation
    // will put it ahead of the fighters.
    switch (k) {
        case Army::Bow: case Army::Crossbow: case Army::Musketeer: case Army::Pistol: case Army::CannonMan:
        case Army::CatapultMan: case Army::BallistaMan: case Army::RangedHorseMan: case Army::Ninja:
        case Army::Commando: case Army::M16: case Army::AxeThrower: case Army::GrenadeThrower: case Army::Mage:
            return true;
        default:
            return false;
    }
}

// An addition, then xor-shifts and odd multiplications, each reversible in 64 bits: two different
// inputs never give the same output, and neighbouring seeds end up far apart.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The player's cells for a list of troops: the line in front, the shooters behind it.
std::vector<EnemyArmySetUp> Formation(std::vector<Army> troops, int sides) {
    // The sort is stable, so troops keep their buying order within each group: Bow, Boxer, Axe
    // becomes Boxer, Axe, Bow. `troops` is a copy, so the caller's list keeps its order.
    std::stable_sort(troops.begin(), troops.end(), [](Army a, Army b) { return !StandsBehind(a) && StandsBehind(b); });
    std::vector<EnemyArmySetUp> cells = FormationCells(sides, Army::None, static_cast<int>(troops.size()));
    // Bounded by the cells, not the troops: given fewer cells than troops, the tail of the sorted
    // list is left out. It relies on FormationCells giving no more cells than were asked for.
    for (size_t i = 0; i < cells.size(); ++i) cells[i].armyValue = troops[i];
    return cells;
}

// `index` counts from 0 while the message counts from 1, so index 5 is reported as level 6. The
// level is copied out, which lets it outlive the scene that owns the manager.
bool ReadLevel(Level_Manager& lm, int index, LevelFile& out, std::string& error) {
    if (index < 0 || index >= static_cast<int>(lm.LevelsFiles.size())) {
        error = "no level " + std::to_string(index + 1) + " (the campaign holds " + std::to_string(lm.LevelsFiles.size()) +
                ")";
        return false;
    }
    out = lm.LevelsFiles[static_cast<size_t>(index)];
    return true;
}
}  // namespace

// The battle of `army` on `level`, which is level `index` of the campaign.
static LevelBattle PlayLevel(const LevelFile& level, int index, const std::vector<EnemyArmySetUp>& army,
                             const LevelBattleOptions& options, std::string& error) {
    // The defaults already describe a battle that was not played, so each early return below hands
    // back `played` false and a margin of -1.
    LevelBattle out;
    ArmyBattleScene scene;
    ArmySceneOptions so;
    so.battle.seed = options.seed;
    so.battle.maxSeconds = options.maxSeconds;
    so.battle.dt = options.dt;
    so.battle.look = level.design;
    if (!scene.Build(so, error)) return out;
    Level_Manager& lm = scene.manager();
    std::vector<int> prices, caps;
    // Filled in AllArmyKinds() order because CheckLevelArmy indexes both lists that way.
    for (int k = 0; k < kArmyKindCount; ++k) {
        const ArmyInspector* inspector = lm.ReturnArmyInspector(AllArmyKinds()[k].army);
        prices.push_back(inspector->price);
        caps.push_back(inspector->counterMax);
    }
    // This holds the army to the level's own gold and slots. The press alone could allow more:
    // Level_Manager::InitValues turns the bonuses on, and GetAvailableValues then adds 300 gold
    // and 3 slots.
    out.why = CheckLevelArmy(level, army, lm.sides, prices, caps);
    if (!out.why.empty()) return out;

    // The set-up screen on this level, the troops tapped on one by one, then the battle as the
    // match flow starts it: the level's enemy, then the player's grid.
    ArmyDeal deal = [&](Level_Manager& m, std::string& why) {
        // Mode and index come first because GetAvailableValues and ModeEnemyArmy read them. The
        // grid must exist before the loop indexes its cells, and clearing it also resets the
        // counters behind the caps.
        m.gameMode = GameMode::Levels;
        m.levelIndex = index;
        m.EnsureGridCells();
        m.ResetPlayerButtons();
        m.GetAvailableValues();
        SetUpPress press;
        press.level_Manager = &m;
        for (const EnemyArmySetUp& p : army) {
            // The press places the selected kind, so the selection changes before each tap.
            m.SetValuesArmyInspector(*m.ReturnArmyInspector(p.armyValue));
            press.EndGesture();
            ButtonArmyValues& cell =
                m.ButtonsPlayerValues[static_cast<size_t>(CellIndex(p.quadID, p.column, p.row, m.sides))];
            // The first troop that is not added ends the deal, so a battle never starts with part
            // of the army.
            if (press.ButtonsEvent(cell) != EventResultTroop::AddTroop) {
                why = std::string("the set-up screen refuses ") + ArmyName(p.armyValue) + " on its cell";
                return false;
            }
        }
        m.SetStartMenu(false);
        // The enemy has to go first: SpawnEnemyArmy empties the roster, and SpawnPlayerArmy adds
        // to it and hands it to the controller. The other way round, the player's units would be
        // dropped from the roster.
        m.SpawnEnemyArmy(m.ModeEnemyArmy());
        m.SpawnPlayerArmy();
        return true;
    };
    std::string refused;
    if (!scene.Start(deal, options.seed, refused)) {
        out.why = refused;
        return out;
    }
    BattleRecord r = scene.session().RunToEnd();
    out.played = true;
    out.finished = r.gameOver;
    out.result = r.result;
    out.seconds = r.gameOver ? r.gameOverAt : r.simSeconds;
    // Both totals are taken from the battle's record, the living plus the dead, so the margin is a
    // share of the units that really fought.
    out.placed = r.playerAlive + r.playerDeaths;
    out.enemies = r.enemyAlive + r.enemyDeaths;
    out.playerLeft = r.playerAlive;
    out.enemyLeft = r.enemyAlive;
    // A win with 5 of 8 troops standing gives 0.625; a loss with 3 of 12 enemies left gives -0.25.
    // An unfinished battle takes the negative branch too, and max(1, ...) avoids dividing by zero.
    if (out.won())
        out.margin = static_cast<double>(out.playerLeft) / std::max(1, out.placed);
    else
        out.margin = -static_cast<double>(out.enemyLeft) / std::max(1, out.enemies);
    return out;
}

LevelBattle PlayLevelArmy(int index, const std::vector<EnemyArmySetUp>& army, const LevelBattleOptions& options,
                          std::string& error) {
    // The level as the campaign's start-up reads it; its look has to be known before the
    // battle's scene is built.
    LevelFile level;
    {
        // The inner scope ends the probe scene before PlayLevel builds its own. On failure the
        // caller gets a default LevelBattle and has to look at `error`.
        ArmyBattleScene probe;
        if (!probe.Build(ArmySceneOptions{}, error) || !ReadLevel(probe.manager(), index, level, error)) return {};
    }
    return PlayLevel(level, index, army, options, error);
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
        if (!scene.Build(ArmySceneOptions{}, error)) return search;
        Level_Manager& lm = scene.manager();
        if (!ReadLevel(lm, index, level, error)) return search;
        sides = lm.sides;
        for (Army k : level.kinds) {
            const ArmyInspector* inspector = lm.ReturnArmyInspector(k);
            // A kind without a GO cannot be spawned, since AddPooledUnit returns null for it, and
            // one priced at zero or less would never use up the gold.
            if (inspector && inspector->GO && inspector->price > 0)
                offers.push_back({k, inspector->price, inspector->counterMax});
        }
    }
    if (offers.empty()) {
        error = level.file + ": no unlocked kind can be bought";
        return search;
    }

    // The same seed and level always give the same candidates in the same order. The factor keeps
    // pairs apart that a plain sum would merge: seed 1 with index 2 and seed 2 with index 1 both
    // add up to 3.
    host::RandomGenerator rng(Mix(options.seed * 1000003ull + static_cast<uint64_t>(index)));
    for (int c = 0; c < candidates; ++c) {
        // A few kinds, each with a share of the buying; the rest of the gold on whatever still fits.
        std::vector<Offer> pick = offers;
        // A Fisher-Yates shuffle, after which the first few offers are a random choice without
        // repeats. It needs Range to exclude its upper bound, as does the count below, which then
        // comes to 1 to 3 kinds.
        for (size_t i = pick.size(); i > 1; --i)
            std::swap(pick[i - 1], pick[static_cast<size_t>(rng.Range(0, static_cast<int>(i)))]);
        int kinds = std::min(static_cast<int>(pick.size()), 1 + rng.Range(0, 3));
        pick.resize(static_cast<size_t>(kinds));
        std::vector<float> weight;
        // The 0.2 keeps a chosen kind in the running even when the draw is 0.
        for (int i = 0; i < kinds; ++i) weight.push_back(0.2f + rng.Value());
        int gold = level.availableGold, slots = level.availableArmy;
        std::vector<int> count(pick.size(), 0);
        std::vector<Army> troops;
        // Buys one troop a round, weighing only kinds that are affordable and under their cap.
        // With 100 gold and prices 60 and 30, buying the first leaves 40, so only the second still
        // counts; after it 10 is left, the total is 0 and the loop ends.
        for (;;) {
            float total = 0;
            for (size_t i = 0; i < pick.size(); ++i)
                if (pick[i].price <= gold && count[i] < pick[i].cap) total += weight[i];
            if (slots <= 0 || total <= 0) break;
            float roll = rng.Value() * total;
            size_t chosen = 0;
            // Walks the weights until the roll is used up: with weights 0.5 and 1.0, a roll of 0.7
            // leaves 0.2 after the first and lands on the second. `chosen` is set before the
            // subtraction, so a rounding remainder falls to the last kind that can be bought.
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
        // Nothing was affordable: no battle is played, and neither `tried` nor `progress` moves.
        if (troops.empty()) continue;
        std::vector<EnemyArmySetUp> army = Formation(troops, sides);
        LevelBattle b = PlayLevel(level, index, army, options, error);
        // `error` itself is the test, so it must come in empty. An army that is merely refused
        // leaves it empty and still counts as tried.
        if (!error.empty()) return search;
        ++search.tried;
        if (b.won()) {
            ++search.wins;
            // Strictly greater, so the earlier of two equal margins is kept.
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
    // Starting from an array makes an empty army print as [] and not null. Each entry becomes an
    // object whose keys nlohmann::json prints in alphabetical order.
    nlohmann::json list = nlohmann::json::array();
    for (const EnemyArmySetUp& p : cells)
        list.push_back({{"kind", ArmyName(p.armyValue)},
                        {"quad", QuadIDNames()[static_cast<size_t>(p.quadID)].first},
                        {"column", p.column},
                        {"row", p.row}});
    return list.dump();
}

namespace {
const char* ResultName(const LevelBattle& b) {
    // `result` defaults to Draw, so these two tests must come first or a battle that never ran
    // would be reported as a draw.
    if (!b.played) return "Refused";
    if (!b.finished) return "Unfinished";
    return b.result == BattleResult::Win ? "Win" : b.result == BattleResult::Defeat ? "Defeat" : "Draw";
}
}  // namespace

bool RunLevelCommand(int proveLevel, int replayLevel, int candidates, const BattleSettings& settings,
                     std::string& line, int& exitCode, std::string& error) {
    const bool prove = proveLevel > 0;
    // The two sides are equal both when neither level is given and when both are.
    if ((proveLevel > 0) == (replayLevel > 0)) {
        error = "give one of --prove-level and --replay-level";
        return false;
    }
    const int index = (prove ? proveLevel : replayLevel) - 1;
    LevelBattleOptions options;
    options.seed = settings.seed;
    options.maxSeconds = static_cast<float>(settings.maxSeconds);
    options.dt = settings.dt;
    char buf[512];
    if (prove) {
        ProofSearch s = ProveLevel(index, candidates, options, error);
        if (!error.empty()) return false;
        // Without a win the seed is LevelProof's default and the margin prints as -1. The army is
        // appended as a string afterwards, so its length is not bound by `buf`.
        std::snprintf(buf, sizeof buf, "{\"level\": %d, \"found\": %s, \"tried\": %d, \"wins\": %d, \"seed\": %llu, \"margin\": %.4f, \"army\": ",
                      index + 1, s.found ? "true" : "false", s.tried, s.wins,
                      static_cast<unsigned long long>(s.proof.seed), s.found ? s.proof.margin : -1.0);
        line = buf + PlacementsJson(s.proof.army) + "}";
        exitCode = s.found ? 0 : 1;
        return true;
    }
    LevelProof proof;
    {
        ArmyBattleScene scene;
        LevelFile level;
        if (!scene.Build(ArmySceneOptions{}, error) || !ReadLevel(scene.manager(), index, level, error)) return false;
        proof = level.proof;
    }
    // A missing proof is an answer and not a bad request: the call returns true, with exit code 1.
    if (!proof.present) {
        std::snprintf(buf, sizeof buf, "{\"level\": %d, \"ok\": false, \"why\": \"no proof stored\"}", index + 1);
        line = buf;
        exitCode = 1;
        return true;
    }
    // Only the seed comes from the proof. The time step and limit are still the caller's, so they
    // have to match those of the search for the margin to come out again.
    options.seed = proof.seed;
    LevelBattle b = PlayLevelArmy(index, proof.army, options, error);
    if (!error.empty()) return false;
    // Battles are exact: a stored margin that no longer comes out means the level or the
    // battle changed under the proof.
    const bool same = std::abs(b.margin - proof.margin) < 5e-4;
    // The first reason that applies wins, and an empty one means the proof holds. The tolerance
    // absorbs the four printed decimals: 2 of 3 left is stored as 0.6667, about 0.00003 off.
    std::string why = !b.played ? b.why : !b.won() ? "the proof army does not win" : !same ? "the margin changed" : "";
    std::snprintf(buf, sizeof buf,
                  "{\"level\": %d, \"ok\": %s, \"result\": \"%s\", \"margin\": %.4f, \"stored_margin\": %.4f, "
                  "\"seconds\": %.2f, \"placed\": %d, \"enemies\": %d, \"why\": \"%s\"}",
                  index + 1, why.empty() ? "true" : "false", ResultName(b), b.margin, proof.margin, b.seconds, b.placed,
                  b.enemies, why.c_str());
    line = buf;
    exitCode = why.empty() ? 0 : 1;
    return true;
}

}  // namespace game
