// Fights at arm's length. A unit within its walkBackDistance of its target spends 0.1 s stepping
// back for every decision it attacks, so it never plays an attack clip far enough to land a
// blow or loose a shot; and a fighter whose target keeps backing off to just beyond its reach
// breaks off every swing as it runs after it. So a kind may step back only from an enemy that
// is already within that enemy's reach: then the two settle between the two distances and fight.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/battle/BattleSession.h"
#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/common/GameTypes.h"
#include "game/battle/units/PlayerMovement.h"

using namespace game;

namespace {

struct Duel {
    const char* what;
    const char* army;
};

TEST(CloseQuarters, DuelsThatCloseInLandBlowsOnBothSidesAndEnd) {
    const Duel duels[] = {
        {"a mage with two knights running at it",
         R"({"player": [{"kind": "Mage", "x": -3, "z": 0}],
             "enemy": [{"kind": "Knight", "x": 3, "z": 0}, {"kind": "Knight", "x": 3, "z": 1.5}]})"},
        {"a boxer at a spearman",
         R"({"player": [{"kind": "Boxer", "x": -1.5, "z": 0}], "enemy": [{"kind": "Spear", "x": 1.5, "z": 0}]})"},
        {"a boxer at a ninja",
         R"({"player": [{"kind": "Boxer", "x": -1.5, "z": 0}], "enemy": [{"kind": "Ninja", "x": 1.5, "z": 0}]})"},
        {"a boxer at a club giant",
         R"({"player": [{"kind": "Boxer", "x": -1.5, "z": 0}], "enemy": [{"kind": "GiantClub", "x": 1.5, "z": 0}]})"},
    };
    for (const Duel& d : duels) {
        SCOPED_TRACE(d.what);
        ArmyFile army;
        std::string error;
        ASSERT_TRUE(ArmyFile::Parse(d.army, army, error)) << error;
        BattleSettings options;
        options.maxSeconds = 20.0;
        BattleSession runner;
        ASSERT_TRUE(runner.Setup(army, options, error)) << error;
        BattleRecord r = runner.RunToEnd();
        EXPECT_TRUE(r.gameOver) << r.ToJsonLine();
        float lost[2] = {0.0f, 0.0f};  // enemy, player
        for (auto& e : runner.controller().bots) {
            PlayerMovement& pm = *e.second->playerMovement;
            lost[e.second->isPlayer ? 1 : 0] += pm.health - pm.m_health;
        }
        EXPECT_GT(lost[1], 0.0f) << "the enemy's blows land";
        EXPECT_GT(lost[0], 0.0f) << "the player's blows land";
    }
}

TEST(CloseQuarters, NoKindStepsBackFromAFighterThatCannotReachItYet) {
    std::ostringstream player;
    int n = 0;
    for (const auto& [name, id] : ArmyNames()) {
        if (id == 0) continue;
        player << (n ? ", " : "") << R"({"kind": ")" << name << R"(", "x": )" << -10 - 3 * (n % 8)
               << R"(, "z": )" << -15 + 5 * (n / 8) << "}";
        ++n;
    }
    ArmyFile army;
    std::string error;
    ASSERT_TRUE(ArmyFile::Parse(R"({"player": [)" + player.str() + R"(], "enemy": [{"kind": "Knight", "x": 10, "z": 0}]})",
                                army, error))
        << error;
    BattleSession runner;
    ASSERT_TRUE(runner.Setup(army, BattleSettings{}, error)) << error;
    std::vector<const PlayerMovement*> kinds;
    for (auto& e : runner.controller().bots)
        if (e.second->isPlayer) kinds.push_back(e.second->playerMovement);
    ASSERT_EQ(kinds.size(), static_cast<size_t>(n));
    for (const PlayerMovement* fighter : kinds) {
        // Nobody steps back from riders, and a bomber's fuse is lit by touch, not by a clip.
        if (fighter->IsRider() || fighter->weaponBomb) continue;
        for (const PlayerMovement* target : kinds)
            EXPECT_LT(target->walkBackDistance, fighter->hitDistance)
                << target->gameObject().name << " steps back from " << fighter->gameObject().name
                << " before its blows can reach";
    }
}

}  // namespace
