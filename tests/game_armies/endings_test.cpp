// Every battle ends: a sample of the generated battles that tools/battle/endings.py plays over
// 200 seeds (the first two once stalled with only siege crews left), and the content armies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/armies/DevBattles.h"
#include "host/core/Resources.h"

using namespace game;

TEST(Endings, GeneratedBattlesAndContentArmiesReachAResult) {
    struct Case {
        const char* what;
        DevBattleRequest request;
    };
    std::vector<Case> cases;
    for (uint64_t seed : {3, 9, 57, 141}) {
        DevBattleRequest r;
        r.profile = true;
        r.percent = 0.5f;
        r.sides = 5;
        r.settings.seed = seed;
        cases.push_back({"profile", r});
    }
    for (const char* file : {"FireDragonRaid", "Mixed20v20"}) {
        DevBattleRequest r;
        r.armyPath = host::Resources::ContentRoot() + "/Armies/" + file + ".json";
        cases.push_back({file, r});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " seed " + std::to_string(c.request.settings.seed));
        std::string line, error;
        ASSERT_TRUE(RunDevBattle(c.request, line, error)) << error;
        EXPECT_EQ(line.find("\"result\": \"None\""), std::string::npos) << line;
    }
}
