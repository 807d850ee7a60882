#include "game/armies/DevBattles.h"

#include <cmath>
#include <sstream>

#include "game/armies/ArmyKinds.h"
#include "game/armies/BattlefieldLayout.h"
#include "game/armies/Level_Manager.h"
#include "game/battle/GameController.h"
#include "host/core/Random.h"
#include "host/core/World.h"

namespace game {

namespace {
// The battlefield's usable half extents and the gap between the front lines.
constexpr float kHalfWidth = 56.0f, kHalfDepth = 36.0f, kFrontGap = 12.0f, kMaxSpacing = 1.5f;

void Resize(Level_Manager& lm, int sides) {
    float spacing = FittingSpacing(sides, lm.offsetQuad, kFrontGap, kHalfWidth, kHalfDepth, kMaxSpacing);
    LayOutQuads(lm, sides, spacing, kFrontGap);
}

bool KindByName(const std::string& name, Army& out) {
    const ArmyKind* k = FindArmyKindByName(name);
    if (!k) return false;
    out = k->army;
    return true;
}
}  // namespace

ProfileSize ProfileSizeFor(int unitsPerSide) {
    ProfileSize s;
    s.sides = std::max(2, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(unitsPerSide) / 4.0))));
    int cells = 4 * s.sides * s.sides;
    // A hair over the exact share so the float product does not drop below the wanted count.
    s.percent = std::min(1.0f, (static_cast<float>(unitsPerSide) + 0.5f) / static_cast<float>(cells));
    return s;
}

void StartProfileBattle(Level_Manager& lm, float percent, int sides, const std::vector<Army>& kinds) {
    lm.IsProfile = true;
    lm.armyPecernt = percent;
    lm.Troops = kinds;
    // By default every troop kind that has a unit template, so the army is as big as asked.
    if (lm.Troops.empty())
        for (int k = 0; k < kTroopKindCount; ++k)
            if (lm.ReturnArmyInspector(AllArmyKinds()[k].army)->GO) lm.Troops.push_back(AllArmyKinds()[k].army);
    if (sides != lm.sides || lm.ButtonsPlayerValues.empty()) Resize(lm, sides);
    lm.SetStartMenu(false);
    lm.ProfileArmy();
    lm.SetLevelDesign(LevelDesign::Ruins);
}

void RestartProfileBattle(Level_Manager& lm, GameController& gc) {
    gc.Reset();
    std::vector<Army> kinds = lm.Troops;
    StartProfileBattle(lm, lm.armyPecernt, lm.sides, kinds);
}

bool ParseBalanceFile(const std::string& text, std::vector<Army>& player, std::vector<Army>& enemy,
                      std::string& error) {
    player.clear();
    enemy.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line);
        std::string head;
        if (!(words >> head) || head[0] == '#') continue;
        std::vector<Army>* list = head == "player:" ? &player : head == "enemy:" ? &enemy : nullptr;
        if (!list) {
            error = "line " + std::to_string(number) + ": expected \"player:\" or \"enemy:\"";
            return false;
        }
        std::string name;
        while (words >> name) {
            Army a;
            if (!KindByName(name, a)) {
                error = "line " + std::to_string(number) + ": no troop kind \"" + name + "\"";
                return false;
            }
            list->push_back(a);
        }
    }
    return true;
}

void StartBalanceBattle(Level_Manager& lm, const std::vector<Army>& player, const std::vector<Army>& enemy) {
    lm.IsBalance = true;
    lm.ButtonsPlayerValuesBalance = player;
    lm.EnemyArmySetUpBalance = enemy;
    lm.SetStartMenu(false);
    lm.SpawnEnemyArmyBalance();
    lm.SpawnPlayerArmyBalance();
    lm.SetLevelDesign(LevelDesign::Ruins);
}

bool ParseCellPlacement(const std::string& line, int sides, CellPlacement& out, std::string& error) {
    std::istringstream words(line);
    std::string side, kind, quad;
    int column = -1, row = -1;
    if (!(words >> side >> kind >> quad >> column >> row)) {
        error = "expected: player|enemy <kind> <quad> <column> <row>";
        return false;
    }
    if (side != "player" && side != "enemy") {
        error = "side must be player or enemy, not \"" + side + "\"";
        return false;
    }
    out.isPlayer = side == "player";
    if (!KindByName(kind, out.cell.armyValue)) {
        error = "no troop kind \"" + kind + "\"";
        return false;
    }
    if (!QuadIDFromName(quad, out.cell.quadID)) {
        error = "no quad \"" + quad + "\" (BackTop, BackBottom, FrontTop, FrontBottom)";
        return false;
    }
    if (column < 0 || column >= sides || row < 0 || row >= sides) {
        error = "cell " + std::to_string(column) + "," + std::to_string(row) + " outside a " + std::to_string(sides) +
                " x " + std::to_string(sides) + " quad";
        return false;
    }
    out.cell.column = column;
    out.cell.row = row;
    return true;
}

void SpawnCellArmies(Level_Manager& lm, const std::vector<CellPlacement>& placements) {
    lm.SetStartMenu(false);  // the battle look: the menu stage and its duel go
    std::vector<EnemyArmySetUp> enemy;
    for (const CellPlacement& p : placements)
        if (!p.isPlayer) enemy.push_back(p.cell);
    lm.SpawnEnemyArmy(enemy);
    for (const CellPlacement& p : placements) {
        if (!p.isPlayer) continue;
        QuadValues* quad = lm.ReturnPlayerQuadValue(p.cell.quadID);
        if (quad) lm.SetArmyPiece(p.cell.armyValue, *quad, p.cell.column, p.cell.row, true);
    }
    if (lm.gc) lm.gc->bots = lm.bots;
}

int AffordableUnits(Level_Manager& lm, Army kind, int gold) {
    ArmyInspector* inspector = lm.ReturnArmyInspector(kind);
    if (!inspector || inspector->price <= 0 || gold <= 0) return 0;
    int units = std::min(gold / inspector->price, 4 * lm.sides * lm.sides);
    // One of each boss a side, however much gold is left over.
    return IsBoss(kind) ? std::min(units, 1) : units;
}

std::vector<EnemyArmySetUp> FormationCells(int sides, Army kind, int count) {
    // Each side's front quads face the middle with their high columns (player) or low columns
    // (enemy); listing by distance from the middle needs the side, so the caller mirrors: this
    // gives the player's order, and the enemy's is the same with columns flipped.
    std::vector<EnemyArmySetUp> cells;
    const QuadID fronts[2] = {QuadID::FrontTop, QuadID::FrontBottom};
    const QuadID backs[2] = {QuadID::BackTop, QuadID::BackBottom};
    for (const QuadID* pair : {fronts, backs})
        for (int rank = 0; rank < sides; ++rank)
            for (int q = 0; q < 2; ++q)
                for (int row = 0; row < sides; ++row) {
                    if (static_cast<int>(cells.size()) >= count) return cells;
                    cells.push_back({kind, pair[q], sides - 1 - rank, row});
                }
    return cells;
}

BattleOutcome RunBattle(host::World& world, GameController& gc, float maxSeconds, float dt) {
    BattleOutcome out;
    int before = gc.gameOverCalls;
    float t = 0;
    while (t < maxSeconds && gc.gameOverCalls == before) {
        world.Frame(dt);
        t += dt;
    }
    out.finished = gc.gameOverCalls != before;
    out.seconds = t;
    out.playerLeft = gc.GetRemainingBots(true);
    out.enemyLeft = gc.GetRemainingBots(false);
    // The controller decides from the same counts: an empty enemy side (and a living player
    // side) is a win, an empty player side a defeat, both empty a draw.
    if (out.finished)
        out.result = out.enemyLeft == 0 ? (out.playerLeft > 0 ? BattleResult::Win : BattleResult::Draw)
                                        : out.playerLeft == 0 ? BattleResult::Defeat : BattleResult::Draw;
    return out;
}

MatchupReport RunMatchup(host::World& world, Level_Manager& lm, GameController& gc, Army a, Army b, int gold,
                         int runs, uint64_t seed, float maxSeconds, float dt) {
    MatchupReport rep;
    rep.a = a;
    rep.b = b;
    rep.unitsA = AffordableUnits(lm, a, gold);
    rep.unitsB = AffordableUnits(lm, b, gold);
    for (int run = 0; run < runs; ++run) {
        host::Random::InitState(seed + static_cast<uint64_t>(run));
        bool aIsPlayer = run % 2 == 0;
        Army playerKind = aIsPlayer ? a : b, enemyKind = aIsPlayer ? b : a;
        int playerCount = aIsPlayer ? rep.unitsA : rep.unitsB, enemyCount = aIsPlayer ? rep.unitsB : rep.unitsA;
        std::vector<CellPlacement> placements;
        for (const EnemyArmySetUp& c : FormationCells(lm.sides, enemyKind, enemyCount)) {
            EnemyArmySetUp mirrored = c;
            mirrored.column = MirrorColumn(c.column, lm.sides);  // the enemy's front faces the middle with column 0
            placements.push_back({false, mirrored});
        }
        for (const EnemyArmySetUp& c : FormationCells(lm.sides, playerKind, playerCount))
            placements.push_back({true, c});
        gc.Reset();
        SpawnCellArmies(lm, placements);
        gc.Begin();
        BattleOutcome o = RunBattle(world, gc, maxSeconds, dt);
        ++rep.runs;
        int leftA = aIsPlayer ? o.playerLeft : o.enemyLeft, leftB = aIsPlayer ? o.enemyLeft : o.playerLeft;
        rep.meanLeftA += leftA;
        rep.meanLeftB += leftB;
        rep.meanSeconds += o.seconds;
        if (!o.finished) {
            ++rep.unfinished;
        } else if (o.result == BattleResult::Draw) {
            ++rep.draws;
        } else {
            bool playerWon = o.result == BattleResult::Win;
            (playerWon == aIsPlayer ? rep.winsA : rep.winsB)++;
        }
    }
    gc.Reset();
    if (rep.runs > 0) {
        rep.meanSeconds /= rep.runs;
        rep.meanLeftA /= rep.runs;
        rep.meanLeftB /= rep.runs;
    }
    return rep;
}

}  // namespace game
