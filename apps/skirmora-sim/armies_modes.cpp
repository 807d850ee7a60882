// skirmora-sim's army-manager modes: battles spawned through the army manager's pools.
//
//   skirmora-sim --profile --percent P [--sides S] [--kinds K1,K2,...]   profiling battle
//   skirmora-sim --balance FILE                                          balance lines
//   skirmora-sim --matchup A B --gold G [--runs R]                       gold-for-gold matchup
//   skirmora-sim --prove-level N [--candidates K]                         search a winning army
//   skirmora-sim --replay-level N                                         replay a level's proof
//   skirmora-sim --army FILE   (with units given by "quad", "column", "row")
// Common: [--seed N] [--max-seconds S] [--dt F]. One JSON line out; exit 2 on bad input.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/armies/ArmyBattleScene.h"
#include "game/armies/ArmyKinds.h"
#include "game/armies/DevBattles.h"
#include "game/armies/LevelProver.h"
#include "game/armies/Level_Manager.h"
#include "game/battle/BattleRunner.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "host/core/Log.h"
#include "host/platform/Loop.h"

namespace game::sim {

namespace {
// Returns the exit code for bad input, so a caller can report and leave in one statement. The
// message goes to standard error, which keeps standard output for the JSON line.
int Fail(const std::string& message) {
    std::fprintf(stderr, "skirmora-sim: %s\n", message.c_str());
    return 2;
}

// Accepts the text only when strtod used all of it: "1e3" gives 1000, while "10x" stops at the 'x'
// and an empty string moves end nowhere, so both fail. "nan" and "inf" do pass, which the range
// checks further down have to allow for. out is written even on failure.
bool Number(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && end != s.c_str();
}

// False means the file could not be opened, and out is then unchanged. An empty file is a success
// with empty text.
bool ReadText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// On an unknown name out keeps its old value, so callers must test the return before using it.
bool Kind(const std::string& name, Army& out) {
    const ArmyKind* k = FindArmyKindByName(name);
    if (!k) return false;
    out = k->army;
    return true;
}

// Frames until the first game over or the limit, then the runner's result line.
const char* BattleResultName(const BattleOutcome& o) {
    // Tested first because the result says nothing about a battle that was stopped by the time
    // limit.
    if (!o.finished) return "Unfinished";
    return o.result == BattleResult::Win ? "Win" : o.result == BattleResult::Defeat ? "Defeat" : "Draw";
}

// Expects a battle that has already been set going in the scene, and drives it frame by frame. The
// limit is tested before each frame, so the last frame may carry the time a little past
// maxSeconds.
BattleRunResult RunToResult(ArmyBattleScene& scene, double maxSeconds, float dt) {
    GameController& gc = scene.controller();
    host::World& world = scene.world();
    BattleRunResult r;
    auto t0 = std::chrono::steady_clock::now();
    // The limit counts from here, so time the world ran before this call is not charged to the
    // battle.
    double start = world.time().time;
    // The small slack absorbs rounding in the summed frame times: an elapsed 299.9999999999 counts
    // as 300 and does not cost one more frame.
    while (gc.gameOverCalls == 0 && world.time().time - start < maxSeconds - 1e-9) {
        world.Frame(dt);
        ++r.frames;
    }
    r.ReadOutcome(gc);
    r.simSeconds = world.time().time - start;
    // Real time spent, as opposed to simSeconds, which is time inside the battle. It differs from
    // run to run even when the battle itself is identical.
    r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return r;
}
}  // namespace

// "Sword2H, Bow, ..." for an error that lists them.
std::string KnownKinds() {
    std::string list;
    for (int k = 0; k < kArmyKindCount; ++k) list += (k ? ", " : "") + std::string(AllArmyKinds()[k].name);
    return list;
}

// --prove-level N: searches armies for level N and prints the best win as a JSON line
// (exit 1 when none of the candidates wins). --replay-level N: plays the level's stored proof
// and prints its outcome (exit 1 when the proof is missing, refused or does not win).
int LevelModes(double proveLevel, double replayLevel, double candidates, double seed, double maxSeconds, double dt) {
    // A negative level means the option was not given. When both are given, proving wins and the
    // replay level is ignored.
    bool prove = proveLevel >= 0;
    double n = prove ? proveLevel : replayLevel;
    // The round trip through int refuses fractions: 3.5 becomes 3 and no longer matches, while 3
    // passes.
    if (n < 1 || n != static_cast<double>(static_cast<int>(n))) return Fail("--prove-level and --replay-level need a level number from 1");
    if (!(candidates >= 1)) return Fail("--candidates needs at least 1");
    host::Application::SetHeadless(true);
    host::Log::SetEcho(std::getenv("SKIRMORA_SIM_LOG") != nullptr);
    // Levels are numbered from 1 on the command line and in the output but from 0 in the campaign,
    // so level 1 is index 0. The printouts add the 1 back.
    int index = static_cast<int>(n) - 1;
    LevelBattleOptions options;
    options.seed = static_cast<uint64_t>(seed);
    options.maxSeconds = static_cast<float>(maxSeconds);
    options.dt = static_cast<float>(dt);
    std::string error;
    if (prove) {
        ProofSearch s = ProveLevel(index, static_cast<int>(candidates), options, error);
        // An error means the search could not be carried out and exits with 2. A search that ran
        // but found no win still prints its line below and exits with 1.
        if (!error.empty()) return Fail(error);
        // A margin of -1 marks a search without a win. The seed is cast because %llu needs exactly
        // that type, whatever uint64_t is on the platform.
        std::printf("{\"level\": %d, \"found\": %s, \"tried\": %d, \"wins\": %d, \"seed\": %llu, \"margin\": %.4f, \"army\": %s}\n",
                    index + 1, s.found ? "true" : "false", s.tried, s.wins,
                    static_cast<unsigned long long>(s.proof.seed), s.found ? s.proof.margin : -1.0,
                    PlacementsJson(s.proof.army).c_str());
        return s.found ? 0 : 1;
    }
    // The proof as stored, read through a scene's campaign.
    LevelProof proof;
    {
        // This scene serves only to load the campaign and is gone at the closing brace, so the
        // proof is copied out of it.
        ArmyBattleScene scene;
        if (!scene.Build(ArmySceneOptions{}, error)) return Fail(error);
        Level_Manager& lm = scene.manager();
        // With a campaign of 10 levels, level 11 has index 10 and is refused here, before the list
        // is indexed with it.
        if (index >= static_cast<int>(lm.LevelsFiles.size()))
            return Fail("no level " + std::to_string(index + 1) + " (the campaign holds " + std::to_string(lm.LevelsFiles.size()) + ")");
        proof = lm.LevelsFiles[static_cast<size_t>(index)].proof;
    }
    if (!proof.present) {
        std::printf("{\"level\": %d, \"ok\": false, \"why\": \"no proof stored\"}\n", index + 1);
        return 1;
    }
    // The stored seed replaces --seed, since the battle can only be compared with its proof when
    // played from the same seed. --dt and --max-seconds still come from the command line, and
    // changing them can change the outcome.
    options.seed = proof.seed;
    LevelBattle b = PlayLevelArmy(index, proof.army, options, error);
    if (!error.empty()) return Fail(error);
    // Battles are exact: a stored margin that no longer comes out means the level changed under it.
    bool same = std::abs(b.margin - proof.margin) < 5e-4;
    // Picks the first reason that applies, in the order refused, not won, margin moved; an empty
    // reason is what makes the replay ok. The margin may differ by less than 0.0005: against a
    // stored 0.2500, 0.2504 is the same and 0.2506 is a change.
    std::string why = !b.played ? b.why : !b.won() ? "the proof army does not win" : !same ? "the margin changed" : "";
    std::printf("{\"level\": %d, \"ok\": %s, \"result\": \"%s\", \"margin\": %.4f, \"stored_margin\": %.4f, "
                "\"seconds\": %.2f, \"placed\": %d, \"enemies\": %d, \"why\": \"%s\"}\n",
                index + 1, why.empty() ? "true" : "false", b.played ? BattleResultName(b.outcome) : "Refused", b.margin,
                proof.margin, b.outcome.seconds, b.placed, b.enemies, why.c_str());
    return why.empty() ? 0 : 1;
}

// Handles the command line when it asks for one of these modes; false leaves it to the plain runner.
bool ArmiesModes(int argc, char** argv, int& exitCode) {
    // The order of the tests below decides which mode runs when several are given: the level
    // modes, then profile, balance, matchup, and last an army file with grid cells. exitCode is
    // written only when the function returns true.
    std::vector<std::string> args(argv + 1, argv + argc);
    bool profile = false, grid = false;
    std::string balancePath, armyPath, matchA, matchB, kinds;
    // -1 stands for an option that was not given, because 0 is a valid --percent.
    double percent = -1, sides = -1, gold = -1, runs = 10, seed = 1, maxSeconds = 300, dt = 1.0 / 60.0;
    double proveLevel = -1, replayLevel = -1, candidates = 48;
    bool matchup = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like and moves i past it, so a value is not
        // read as an option later. It fails only at the end of the line.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        auto numberValue = [&](double& out) {
            std::string v;
            return value(v) && Number(v, out);
        };
        // Stays true for an option this chain does not name, so such options pass through silently
        // here. --trace is named only so that its value is skipped along with it.
        bool ok = true;
        if (a == "--profile") profile = true;
        else if (a == "--percent") ok = numberValue(percent);
        else if (a == "--sides") ok = numberValue(sides);
        else if (a == "--kinds") ok = value(kinds);
        else if (a == "--balance") ok = value(balancePath);
        else if (a == "--matchup") { matchup = true; ok = value(matchA) && value(matchB); }
        else if (a == "--gold") ok = numberValue(gold);
        else if (a == "--runs") ok = numberValue(runs);
        else if (a == "--seed") ok = numberValue(seed);
        else if (a == "--max-seconds") ok = numberValue(maxSeconds);
        else if (a == "--dt") ok = numberValue(dt);
        else if (a == "--army") ok = value(armyPath);
        else if (a == "--prove-level") ok = numberValue(proveLevel);
        else if (a == "--replay-level") ok = numberValue(replayLevel);
        else if (a == "--candidates") ok = numberValue(candidates);
        else if (a == "--trace") { std::string ignored; ok = value(ignored); }
        if (!ok) {
            exitCode = Fail("bad or missing value after " + a);
            return true;
        }
    }
    // A plain army file goes to the plain runner unless it places units by grid cell.
    ArmyFile army;
    // Handled before the scene below is built, because LevelModes makes its own arrangements and
    // needs none of it.
    if (proveLevel >= 0 || replayLevel >= 0) {
        exitCode = LevelModes(proveLevel, replayLevel, candidates, seed, maxSeconds, dt);
        return true;
    }
    if (!profile && !matchup && balancePath.empty()) {
        if (armyPath.empty()) return false;
        std::string text, error;
        // Returning false on an unreadable or malformed file leaves one place, the plain runner,
        // to word the error.
        if (!ReadText(armyPath, text) || !ArmyFile::Parse(text, army, error)) return false;  // the runner reports it
        // One unit with a grid cell, on either side, is enough to bring the whole file here; its
        // other units may still give plain positions.
        for (const auto* side : {&army.player, &army.enemy})
            for (const ArmyFileUnit& u : *side) grid = grid || u.onGrid;
        if (!grid) return false;
    }
    // The negated comparisons also catch NaN, which Number lets through.
    if (seed < 0 || !(maxSeconds > 0) || !(dt > 0) || dt > 1) {
        exitCode = Fail("--seed, --max-seconds or --dt out of range");
        return true;
    }

    host::Application::SetHeadless(true);
    host::Log::SetEcho(std::getenv("SKIRMORA_SIM_LOG") != nullptr);
    ArmyBattleScene scene;
    ArmySceneOptions options;
    // The fraction is cut off, so --seed 2.7 plays as seed 2.
    options.seed = static_cast<uint64_t>(seed);
    std::string error;
    if (!scene.Build(options, error)) {
        exitCode = Fail(error);
        return true;
    }
    Level_Manager& lm = scene.manager();
    exitCode = 0;

    if (profile) {
        // Also catches a missing --percent, which is still -1. The value is a fraction: a quarter
        // is 0.25, not 25.
        if (!(percent >= 0 && percent <= 1)) {
            exitCode = Fail("--profile needs --percent from 0 to 1");
            return true;
        }
        std::vector<Army> list;
        std::stringstream names(kinds);
        std::string name;
        // Names are cut at commas and looked up as they are, spaces included, so "Bow, Sword2H"
        // looks up " Sword2H" with its space. Without --kinds the list stays empty and is passed
        // on that way.
        while (std::getline(names, name, ',')) {
            Army k;
            if (!Kind(name, k)) {
                exitCode = Fail("--kinds: no troop kind \"" + name + "\"");
                return true;
            }
            list.push_back(k);
        }
        // A negative value, the default included, means the manager's own grid size. Fractions are
        // cut off before the test, so 2.9 plays as 2 and 1.9 is refused.
        int s = sides < 0 ? lm.sides : static_cast<int>(sides);
        if (s < 2) {
            exitCode = Fail("--sides needs at least 2");
            return true;
        }
        StartProfileBattle(lm, static_cast<float>(percent), s, list);
        std::printf("%s\n", RunToResult(scene, maxSeconds, static_cast<float>(dt)).ToJsonLine().c_str());
        return true;
    }
    if (!balancePath.empty()) {
        std::string text;
        std::vector<Army> player, enemy;
        if (!ReadText(balancePath, text)) {
            exitCode = Fail("cannot read balance file " + balancePath);
            return true;
        }
        if (!ParseBalanceFile(text, player, enemy, error)) {
            exitCode = Fail("balance file: " + error);
            return true;
        }
        // Starts the battle from the two parsed lists; RunToResult then only has to drive and
        // report it, as in the profile mode.
        StartBalanceBattle(lm, player, enemy);
        std::printf("%s\n", RunToResult(scene, maxSeconds, static_cast<float>(dt)).ToJsonLine().c_str());
        return true;
    }
    if (matchup) {
        Army a, b;
        for (const std::string* name : {&matchA, &matchB})
            if (!Kind(*name, *name == matchA ? a : b)) {
                exitCode = Fail("--matchup: no troop kind \"" + *name + "\"; the kinds are " + KnownKinds());
                return true;
            }
        if (!(gold > 0) || !(runs >= 1)) {
            exitCode = Fail("--matchup needs --gold above 0 and --runs of at least 1");
            return true;
        }
        for (Army k : {a, b}) {
            const ArmyInspector* inspector = lm.ReturnArmyInspector(k);
            // Stops a matchup in which the gold does not buy a single unit. Gold is cut to whole
            // numbers here, in the message and in the matchup itself, so 99.9 counts as 99
            // throughout.
            if (AffordableUnits(lm, k, static_cast<int>(gold)) == 0) {
                exitCode = Fail(std::string("--matchup: ") + ArmyName(k) + " costs " +
                                std::to_string(inspector ? inspector->price : 0) + " gold, more than --gold " +
                                std::to_string(static_cast<int>(gold)) + " buys");
                return true;
            }
        }
        // Unlike the other modes, this one does not go through RunToResult: RunMatchup gets the
        // world, manager and controller and returns totals over its runs.
        MatchupReport m = RunMatchup(scene.world(), lm, scene.controller(), a, b, static_cast<int>(gold),
                                     static_cast<int>(runs), static_cast<uint64_t>(seed), static_cast<float>(maxSeconds),
                                     static_cast<float>(dt));
        std::printf(
            "{\"a\": \"%s\", \"b\": \"%s\", \"gold\": %d, \"units_a\": %d, \"units_b\": %d, \"runs\": %d, "
            "\"wins_a\": %d, \"draws\": %d, \"wins_b\": %d, \"unfinished\": %d, \"mean_seconds\": %.2f, "
            "\"mean_left_a\": %.2f, \"mean_left_b\": %.2f}\n",
            ArmyName(a), ArmyName(b), static_cast<int>(gold), m.unitsA, m.unitsB, m.runs, m.winsA, m.draws, m.winsB,
            m.unfinished, m.meanSeconds, m.meanLeftA, m.meanLeftB);
        return true;
    }

    // An army file with grid cells: every unit through the army manager's pools, the enemy's
    // first (a fresh roster) and then the player's, each side in file order, on the battle look.
    lm.SetStartMenu(false);
    lm.SpawnEnemyArmy({});
    // Side 0 is the enemy and side 1 the player, which gives the spawning order described above.
    for (int side = 0; side < 2; ++side) {
        bool isPlayer = side == 1;
        for (const ArmyFileUnit& u : isPlayer ? army.player : army.enemy) {
            if (!u.onGrid) {
                lm.SetArmyPieceAt(u.kind, {u.x, 0.0f, u.z}, isPlayer);
                continue;
            }
            // Cells count from 0, so on an 8 x 8 quad column 7 is the last and 8 is refused. Units
            // placed before the bad cell do not matter, as no battle is started and the scene goes
            // away on return.
            if (u.column < 0 || u.column >= lm.sides || u.row < 0 || u.row >= lm.sides) {
                exitCode = Fail("army file: cell " + std::to_string(u.column) + "," + std::to_string(u.row) +
                                " outside a " + std::to_string(lm.sides) + " x " + std::to_string(lm.sides) + " quad");
                return true;
            }
            QuadValues* quad = isPlayer ? lm.ReturnPlayerQuadValue(u.quad) : lm.ReturnEnemyQuadValue(u.quad);
            // When the lookup gives no quad for the number, the unit is left out and the rest of
            // the army is still placed.
            if (quad) lm.SetArmyPiece(u.kind, *quad, u.column, u.row, isPlayer);
        }
    }
    // The roster is handed over after the last unit is placed and before Begin, so the controller
    // starts with both armies complete.
    scene.controller().bots = lm.bots;
    scene.controller().Begin();
    std::printf("%s\n", RunToResult(scene, maxSeconds, static_cast<float>(dt)).ToJsonLine().c_str());
    return true;
}

}  // namespace game::sim
