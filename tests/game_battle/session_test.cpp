// The battle session: one record per battle (per-kind tallies, the state hash), progress, and
// the stalemate rule that ends a battle nobody can win.
#include <gtest/gtest.h>

#include <string>

#include "game/battle/BattleSession.h"
#include "game/battle/units/PlayerMovement.h"
#include "host/core/Resources.h"

using namespace game;

namespace {

// Plays battles through BattleSession and checks what the resulting BattleRecord says. Army text
// is parsed, given to Setup, and then driven either in one go by RunToEnd or frame by frame by
// Step, with Progress read in between. The record's per-kind tallies have to add up to its side
// totals, and a battle in which nobody is hurt has to end by itself.
ArmyFile Load(const std::string& text) {
    ArmyFile army;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so works only in void
    // functions.
    EXPECT_TRUE(ArmyFile::Parse(text, army, error)) << error;
    return army;
}

// The path carries no extension; ReadFile is given the list of those to use.
ArmyFile Content(const char* path) {
    auto text = host::Resources::ReadFile(path, {".json"}, "army file");
    EXPECT_TRUE(text.has_value()) << path;
    // With no file, the text falls back to an object without its two lists, which Parse refuses,
    // so the empty optional is never read.
    return Load(text.value_or("{}"));
}

TEST(Session, RecordTalliesEveryKindAndCreditsEveryKill) {
    BattleSession session;
    std::string error;
    ASSERT_TRUE(session.Setup(Content("Armies/Melee20v20"), BattleSettings{}, error)) << error;
    BattleRecord r = session.RunToEnd();
    ASSERT_TRUE(r.gameOver);
    // Index 1 is the player's side and index 0 the enemy's, in all four tallies.
    int units[2] = {0, 0}, left[2] = {0, 0}, kills[2] = {0, 0};
    double damage[2] = {0, 0};
    for (const KindRecord& k : r.kinds) {
        int side = k.isPlayer ? 1 : 0;
        EXPECT_EQ(k.units, k.left + k.lost) << ArmyName(k.kind);
        units[side] += k.units;
        left[side] += k.left;
        kills[side] += k.kills;
        damage[side] += k.damage;
    }
    EXPECT_EQ(units[1], 20);
    EXPECT_EQ(units[0], 20);
    EXPECT_EQ(left[1], r.playerAlive);
    EXPECT_EQ(left[0], r.enemyAlive);
    // Melee only: every death is some enemy's blow.
    EXPECT_EQ(kills[1], r.enemyDeaths);
    EXPECT_EQ(kills[0], r.playerDeaths);
    EXPECT_GT(damage[0], 0.0);
    EXPECT_GT(damage[1], 0.0);
    EXPECT_NE(r.ToJsonLine().find("\"state_hash\": \""), std::string::npos);
    const std::string line = r.ToJsonLine();
    EXPECT_EQ(line.find("\"wall_ms\""), line.rfind("\"wall_ms\"")) << "once";
    // The search starts one past the key's opening quote and finds its closing quote. If that is
    // the last quote in the line, no other key or string follows.
    EXPECT_EQ(line.find('"', line.find("\"wall_ms\"") + 1), line.rfind('"')) << "wall_ms comes last";
}

TEST(Session, StepsReportProgressAndStopAtTheGameOver) {
    BattleSession session;
    std::string error;
    BattleSettings settings;
    settings.maxSeconds = 100.0;
    ASSERT_TRUE(session.Setup(Content("Armies/Melee20v20"), settings, error)) << error;
    EXPECT_EQ(session.Progress(), 0.0);
    double last = 0.0;
    long frames = 0;
    while (session.Step()) {
        // Counts only the steps that returned true. The step that ends the battle returns false
        // but still plays its frame, hence the + 1 below, and the further call after the end adds
        // none.
        ++frames;
        ASSERT_GE(session.Progress(), last);
        last = session.Progress();
    }
    EXPECT_EQ(session.Progress(), 1.0);
    EXPECT_FALSE(session.Step()) << "an ended battle takes no more frames";
    EXPECT_EQ(session.Record().frames, frames + 1);
}

TEST(Session, ABattleWithoutDamageEndsInADrawAfterTheStalemateWait) {
    // Two knights told to stay where they are, far apart: nobody ever loses health.
    BattleSession session;
    std::string error;
    ASSERT_TRUE(session.Setup(Load(R"({"player": [{"kind": "Knight", "x": -30, "z": 0}],
                                       "enemy": [{"kind": "Knight", "x": 30, "z": 0}]})"),
                              BattleSettings{}, error))
        << error;
    // The units exist only after Setup, and the flag must be set before the first frame or they
    // would start walking.
    for (const auto& e : session.controller().bots) e.second->playerMovement->stay = true;
    BattleRecord r = session.RunToEnd();
    ASSERT_TRUE(r.gameOver) << r.ToJsonLine();
    EXPECT_EQ(r.result, BattleResult::Draw);
    // The tolerance of 0.05 seconds is three frames at 60 a second.
    EXPECT_NEAR(r.gameOverAt, session.controller().stalemateSeconds, 0.05);
    // Both knights survive, so the draw comes from the wait and not from both sides dying.
    EXPECT_EQ(r.playerAlive + r.enemyAlive, 2);
}

}  // namespace
