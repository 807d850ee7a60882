/*
 * Sets up developer battles from a request and reports each outcome as one line of text.
 * RunDevBattle checks the request, then either fights an army file of plain positions through
 * TemplateArmies or builds an ArmyBattleScene and starts it with a deal. A deal is a closure that
 * owns its input and spawns both armies into the Level_Manager, so the scene can call it again for
 * another seed. RunMatchup works on the same scene but starts a fresh cell deal for each run and
 * adds up the results.
 */
#include "game/armies/DevBattles.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "game/armies/ArmyKinds.h"
#include "game/armies/BattlefieldLayout.h"
#include "game/armies/Level_Manager.h"
#include "game/battle/GameController.h"
#include "host/core/Random.h"
#include "host/core/Resources.h"
#include "host/core/World.h"

namespace game {

namespace {
// The battlefield's usable half extents and the gap between the front lines.
constexpr float kHalfWidth = 56.0f, kHalfDepth = 36.0f, kFrontGap = 12.0f, kMaxSpacing = 1.5f;

// Spacing is worked out from the manager's own offsetQuad, which LayOutQuads also uses for the
// quad size, so the two agree on how much room the grid takes.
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

// Picks the smallest square quads, at least 2 by 2, whose four grids hold the wanted units, then
// the share of cells to fill. For 50 units, sqrt(12.5) rounds up to 4 sides and 64 cells, and the
// share is 50.5 / 64, about 0.789. For 100 units, 5 sides give exactly 100 cells and the share is
// held at 1.
ProfileSize ProfileSizeFor(int unitsPerSide) {
    ProfileSize s;
    s.sides = std::max(2, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(unitsPerSide) / 4.0))));
    int cells = 4 * s.sides * s.sides;
    // A hair over the exact share so the float product does not drop below the wanted count.
    s.percent = std::min(1.0f, (static_cast<float>(unitsPerSide) + 0.5f) / static_cast<float>(cells));
    return s;
}

// Troops is overwritten from kinds on each call, so a deal played again starts from the same list.
// The default list takes troops only; a boss fights here only when kinds names it.
void StartProfileBattle(Level_Manager& lm, float percent, int sides, const std::vector<Army>& kinds) {
    lm.IsProfile = true;
    lm.armyPecernt = percent;
    lm.Troops = kinds;
    // By default every troop kind that has a unit template, so the army is as big as asked.
    if (lm.Troops.empty())
        for (int k = 0; k < kTroopKindCount; ++k)
            if (lm.ReturnArmyInspector(AllArmyKinds()[k].army)->GO) lm.Troops.push_back(AllArmyKinds()[k].army);
    // Laying out clears and rebuilds the cell lists, so it is done when the size changes or there
    // are no cells yet. It must come before ProfileArmy, which needs the grid at its new size.
    if (sides != lm.sides || lm.ButtonsPlayerValues.empty()) Resize(lm, sides);
    lm.SetStartMenu(false);
    lm.ProfileArmy();
    lm.SetLevelDesign(LevelDesign::Ruins);
}

// Reads lines such as "player: Knight Bow Bow", where a repeated name is a further unit and
// several lines for one side add up in order. Blank lines and lines starting with # are skipped
// but still counted, so errors give the line number an editor shows. On failure the lists may hold
// the units read so far.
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
                error = "line " + std::to_string(number) + ": no troop kind \"" + host::Echo(name) + "\"";
                return false;
            }
            // Checked before the push, so a side may hold exactly kMaxArmyFileUnits and the next
            // name is refused.
            if (list->size() >= kMaxArmyFileUnits) {
                error = "line " + std::to_string(number) + ": more than " + std::to_string(kMaxArmyFileUnits) +
                        " units on one side";
                return false;
            }
            list->push_back(a);
        }
    }
    // An empty side would be a battle over before it starts, reported as a draw.
    if (player.empty() || enemy.empty()) {
        error = std::string("no units on the ") + (player.empty() ? "player's" : "enemy's") +
                " side (lines \"player: Kind ...\" and \"enemy: Kind ...\")";
        return false;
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

// Parses a line such as "player Knight FrontTop 3 0". Columns and rows count from 0, so with 5
// sides the highest is 4. Words after the row are not looked at. The output is filled in as the
// checks pass, so it may be half written when this returns false.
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

// The enemy goes in as one list through SpawnEnemyArmy, the player piece by piece. Their order
// within a side is kept, but the mix of sides in the list does not matter. The roster is handed to
// the controller last, once both armies stand.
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
    lm.HandRosterToController();
}

// With 1000 gold and a price of 150 this gives 6, as the division drops the rest. The grid caps it
// too: 5 sides have 4 * 25 = 100 cells, however much gold there is. A kind without a record or
// with no positive price gives 0.
int AffordableUnits(Level_Manager& lm, Army kind, int gold) {
    ArmyInspector* inspector = lm.ReturnArmyInspector(kind);
    if (!inspector || inspector->price <= 0 || gold <= 0) return 0;
    int units = std::min(gold / inspector->price, 4 * lm.sides * lm.sides);
    // One of each boss a side, however much gold is left over.
    return IsBoss(kind) ? std::min(units, 1) : units;
}

// With 5 sides and a count of 7, column 4 of FrontTop fills rows 0 to 4 and column 4 of
// FrontBottom takes rows 0 and 1. Back quads are used once both front quads are full. A count
// above 4 * sides * sides gives just the cells there are.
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

// Everything is captured by value: the deal outlives this call and may be played more than once,
// so it must not refer to the caller's variables. The same holds for the other deals below.
ArmyDeal ProfileDeal(float percent, int sides, std::vector<Army> kinds) {
    return [=](Level_Manager& lm, std::string&) {
        StartProfileBattle(lm, percent, sides, kinds);
        return true;
    };
}

ArmyDeal BalanceDeal(std::vector<Army> player, std::vector<Army> enemy) {
    return [=](Level_Manager& lm, std::string&) {
        StartBalanceBattle(lm, player, enemy);
        return true;
    };
}

ArmyDeal CellDeal(std::vector<CellPlacement> placements) {
    return [placements = std::move(placements)](Level_Manager& lm, std::string&) {
        SpawnCellArmies(lm, placements);
        return true;
    };
}

// The whole file is checked before the first unit is spawned, so a refused deal leaves no
// half-built army behind. Grid cells are checked here because the limit is the manager's current
// sides, known only when the deal runs. Positions are checked only when the manager has a
// controller to give the bounds.
ArmyDeal ArmyFileDeal(ArmyFile army) {
    return [army = std::move(army)](Level_Manager& lm, std::string& error) {
        for (bool isPlayer : {false, true})
            for (const ArmyFileUnit& u : isPlayer ? army.player : army.enemy)
                if (u.onGrid && (u.column >= lm.sides || u.row >= lm.sides)) {
                    error = "army file: cell " + std::to_string(u.column) + "," + std::to_string(u.row) +
                            " outside a " + std::to_string(lm.sides) + " x " + std::to_string(lm.sides) + " quad";
                    return false;
                } else if (!u.onGrid && lm.gc) {
                    // A unit outside the battlefield would never meet the other army.
                    const host::Vector2 lo = lm.gc->minBounds, hi = lm.gc->maxBounds;
                    // The bounds are two-dimensional, so their y is the field's z. The test is
                    // written as "not inside" so that a NaN coordinate, which fails each
                    // comparison, is refused too.
                    if (!(u.x >= lo.x && u.x <= hi.x && u.z >= lo.y && u.z <= hi.y)) {
                        error = "army file: a unit at " + std::to_string(u.x) + ", " + std::to_string(u.z) +
                                " is outside the battlefield";
                        return false;
                    }
                }
        lm.SetStartMenu(false);
        lm.SpawnEnemyArmy({});
        for (bool isPlayer : {false, true})
            for (const ArmyFileUnit& u : isPlayer ? army.player : army.enemy) {
                if (!u.onGrid) {
                    lm.SetArmyPieceAt(u.kind, {u.x, 0.0f, u.z}, isPlayer);
                    continue;
                }
                QuadValues* quad = isPlayer ? lm.ReturnPlayerQuadValue(u.quad) : lm.ReturnEnemyQuadValue(u.quad);
                if (quad) lm.SetArmyPiece(u.kind, *quad, u.column, u.row, isPlayer);
            }
        lm.HandRosterToController();
        return true;
    };
}

// The kinds swap sides each run, a being the player on even runs, so an even number of runs
// cancels any advantage of a side. Each run adds its number to the seed read at the start, which
// makes the battles differ yet repeatable. If a run fails to start, the loop ends and the report
// covers the runs already finished.
MatchupReport RunMatchup(ArmyBattleScene& scene, Army a, Army b, int gold, int runs) {
    Level_Manager& lm = scene.manager();
    BattleSession& session = scene.session();
    const uint64_t seed = session.settings().seed;
    MatchupReport rep;
    rep.a = a;
    rep.b = b;
    rep.unitsA = AffordableUnits(lm, a, gold);
    rep.unitsB = AffordableUnits(lm, b, gold);
    for (int run = 0; run < runs; ++run) {
        bool aIsPlayer = run % 2 == 0;
        Army playerKind = aIsPlayer ? a : b, enemyKind = aIsPlayer ? b : a;
        int playerCount = aIsPlayer ? rep.unitsA : rep.unitsB, enemyCount = aIsPlayer ? rep.unitsB : rep.unitsA;
        std::vector<CellPlacement> placements;
        for (const EnemyArmySetUp& c : FormationCells(lm.sides, enemyKind, enemyCount)) {
            EnemyArmySetUp mirrored = c;
            // With 5 sides, the player's front column 4 becomes the enemy's column 0.
            mirrored.column = MirrorColumn(c.column, lm.sides);  // the enemy's front faces the middle with column 0
            placements.push_back({false, mirrored});
        }
        for (const EnemyArmySetUp& c : FormationCells(lm.sides, playerKind, playerCount))
            placements.push_back({true, c});
        std::string error;
        if (!scene.Start(CellDeal(std::move(placements)), seed + static_cast<uint64_t>(run), error)) break;
        BattleRecord o = session.RunToEnd();
        ++rep.runs;
        int leftA = aIsPlayer ? o.playerAlive : o.enemyAlive, leftB = aIsPlayer ? o.enemyAlive : o.playerAlive;
        rep.meanLeftA += leftA;
        rep.meanLeftB += leftB;
        // A battle that ended counts up to its end; one that did not counts all the time
        // simulated, so unfinished runs are part of the mean as well.
        rep.meanSeconds += o.gameOver ? o.gameOverAt : o.simSeconds;
        if (!o.gameOver) {
            ++rep.unfinished;
        } else if (o.result == BattleResult::Draw) {
            ++rep.draws;
        } else {
            // The result is told from the player's side, so it is turned back into a or b. When b
            // is the player and loses, playerWon and aIsPlayer are both false, they are equal, and
            // the win goes to a.
            bool playerWon = o.result == BattleResult::Win;
            (playerWon == aIsPlayer ? rep.winsA : rep.winsB)++;
        }
    }
    scene.controller().Reset();
    // The means still hold sums here. They are divided by the runs actually played, not the runs
    // asked for, and stay as they are when none was.
    if (rep.runs > 0) {
        rep.meanSeconds /= rep.runs;
        rep.meanLeftA /= rep.runs;
        rep.meanLeftB /= rep.runs;
    }
    return rep;
}

namespace {
// "Sword2H, Bow, ..." for an error that lists them.
std::string KnownKinds() {
    std::string list;
    for (int k = 0; k < kArmyKindCount; ++k) list += (k ? ", " : "") + std::string(AllArmyKinds()[k].name);
    return list;
}

// Writes one JSON object. The buffer bounds the line: snprintf would cut a longer one instead of
// writing past the end.
std::string MatchupLine(const MatchupReport& m, int gold) {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "{\"a\": \"%s\", \"b\": \"%s\", \"gold\": %d, \"units_a\": %d, \"units_b\": %d, \"runs\": %d, "
                  "\"wins_a\": %d, \"draws\": %d, \"wins_b\": %d, \"unfinished\": %d, \"mean_seconds\": %.2f, "
                  "\"mean_left_a\": %.2f, \"mean_left_b\": %.2f}",
                  ArmyName(m.a), ArmyName(m.b), gold, m.unitsA, m.unitsB, m.runs, m.winsA, m.draws, m.winsB,
                  m.unfinished, m.meanSeconds, m.meanLeftA, m.meanLeftB);
    return buf;
}
}  // namespace

// Returns false with error set for a bad request or a battle that cannot start. The result line is
// stored before the trace is finished, so a failure there returns false with line already filled.
bool RunDevBattle(const DevBattleRequest& request, std::string& line, std::string& error) {
    int modes = (request.armyPath.empty() ? 0 : 1) + (request.profile ? 1 : 0) +
                (request.balancePath.empty() ? 0 : 1) + (request.matchup.empty() ? 0 : 1);
    if (modes != 1) {
        error = modes == 0 ? "give one of --army, --profile, --balance or --matchup"
                           : "--army, --profile, --balance and --matchup do not go together";
        return false;
    }
    // Everything the request names is checked before any battle is built.
    ArmyFile army;
    if (!request.armyPath.empty() && !ArmyFile::Load(request.armyPath, army, error)) return false;
    std::vector<Army> kinds, player, enemy;
    if (request.profile) {
        // Written as a negated range so that NaN is refused along with values outside 0 to 1.
        if (!(request.percent >= 0 && request.percent <= 1)) {
            error = "--profile needs --percent from 0 to 1";
            return false;
        }
        // Names are split at commas and not trimmed, so "Knight,Bow" gives two kinds while
        // "Knight, Bow" fails on the name with the leading space. An empty string gives no kinds,
        // which StartProfileBattle takes as its default list.
        std::stringstream names(request.kinds);
        std::string name;
        while (std::getline(names, name, ',')) {
            Army k;
            if (!KindByName(name, k)) {
                error = "--kinds: no troop kind \"" + name + "\"";
                return false;
            }
            kinds.push_back(k);
        }
    }
    if (!request.balancePath.empty()) {
        std::string text;
        if (!host::ReadRegularFile(request.balancePath, kMaxArmyFileBytes, text, error)) {
            error = "balance file " + host::Echo(request.balancePath, 200) + " " + error;
            return false;
        }
        if (!ParseBalanceFile(text, player, enemy, error)) {
            error = "balance file " + host::Echo(request.balancePath, 200) + ": " + error;
            return false;
        }
    }
    Army a = Army::None, b = Army::None;
    if (!request.matchup.empty()) {
        if (request.matchup.size() != 2) {
            error = "--matchup needs two troop kinds";
            return false;
        }
        for (int i = 0; i < 2; ++i)
            if (!KindByName(request.matchup[static_cast<size_t>(i)], i == 0 ? a : b)) {
                error = "--matchup: no troop kind \"" + request.matchup[static_cast<size_t>(i)] + "\"; the kinds are " +
                        KnownKinds();
                return false;
            }
        if (request.gold <= 0 || request.runs < 1) {
            error = "--matchup needs --gold above 0 and --runs of at least 1";
            return false;
        }
    }

    // Units by position only: straight from their templates.
    if (!request.armyPath.empty() && !army.UsesGrid()) {
        // No manager or grid is built on this path. One grid unit in the file is enough to send
        // the whole army through the scene below, whose deal handles both sorts.
        TemplateArmies armies(army);
        BattleSession session;
        if (!session.Setup(armies, request.settings, error)) return false;
        line = session.RunToEnd().ToJsonLine();
        return session.FinishTrace(error);
    }

    ArmyBattleScene scene;
    ArmySceneOptions options;
    options.battle = request.settings;
    if (!scene.Build(options, error)) return false;
    if (!request.matchup.empty()) {
        // A kind the gold cannot buy once would fight with nobody on its side.
        for (Army k : {a, b})
            if (AffordableUnits(scene.manager(), k, request.gold) == 0) {
                const ArmyInspector* inspector = scene.manager().ReturnArmyInspector(k);
                error = std::string("--matchup: ") + ArmyName(k) + " costs " +
                        std::to_string(inspector ? inspector->price : 0) + " gold, more than --gold " +
                        std::to_string(request.gold) + " buys";
                return false;
            }
        line = MatchupLine(RunMatchup(scene, a, b, request.gold, request.runs), request.gold);
        return scene.session().FinishTrace(error);
    }
    ArmyDeal deal;
    if (request.profile) {
        // A negative value means not given and keeps the manager's own size; 0 and 1 are refused.
        // This check waits until here because that size is known only once the scene is built.
        int sides = request.sides < 0 ? scene.manager().sides : request.sides;
        if (sides < 2) {
            error = "--sides needs at least 2";
            return false;
        }
        deal = ProfileDeal(request.percent, sides, kinds);
    } else if (!request.balancePath.empty()) {
        deal = BalanceDeal(player, enemy);
    } else {
        deal = ArmyFileDeal(army);
    }
    if (!scene.Start(std::move(deal), error)) return false;
    line = scene.session().RunToEnd().ToJsonLine();
    return scene.session().FinishTrace(error);
}

}  // namespace game
