// Determinism across builds: fixed battles end in the very same final state (every unit's
// position, turn, health, state and life, bit for bit) in the release, sanitizer and libc++
// builds alike. A change that alters how a battle plays changes these values on purpose: play the
// battles with skirmora-sim (the "state_hash" of its line) and copy the new values here.
#include <gtest/gtest.h>

#include <string>

#include "game/armies/DevBattles.h"
#include "host/core/Resources.h"

using namespace game;

namespace {

std::string Field(const std::string& line, const std::string& key) {
    size_t at = line.find("\"" + key + "\": ");
    if (at == std::string::npos) return "";
    at += key.size() + 4;
    size_t end = line.find_first_of(",}", at);
    std::string v = line.substr(at, end - at);
    if (!v.empty() && v.front() == '"') v = v.substr(1, v.size() - 2);
    return v;
}

TEST(Golden, FixedBattlesEndInTheStoredFinalState) {
    struct Case {
        const char* what;
        const char* army;  // or a profiling battle
        float percent;
        int sides;
        uint64_t seed;
        float dt;
        const char* result;
        const char* hash;
    };
    const Case cases[] = {
        {"mixed army file", "Mixed20v20", 0, 0, 1, 1.0f / 60.0f, "Defeat", "d7bc8de77a848a0a"},
        {"fire dragon raid", "FireDragonRaid", 0, 0, 2, 1.0f / 60.0f, "Win", "ba1a5da3dcd9a4a5"},
        {"profiling battle", nullptr, 0.5f, 5, 3, 1.0f / 60.0f, "Win", "0eba0867503facca"},
        {"profiling battle at 40 frames a second", nullptr, 0.3f, 6, 11, 0.025f, "Defeat", "1ce2f52b1cbabe40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DevBattleRequest r;
        if (c.army) {
            r.armyPath = host::Resources::ContentRoot() + "/Armies/" + c.army + ".json";
        } else {
            r.profile = true;
            r.percent = c.percent;
            r.sides = c.sides;
        }
        r.settings.seed = c.seed;
        r.settings.dt = c.dt;
        std::string line, error;
        ASSERT_TRUE(RunDevBattle(r, line, error)) << error;
        EXPECT_EQ(Field(line, "result"), c.result) << line.substr(0, 200);
        EXPECT_EQ(Field(line, "state_hash"), c.hash) << line.substr(0, 200);
    }
}

}  // namespace
