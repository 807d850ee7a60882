// The ranged troop kinds as authored: each shoots through its own clips' events and hits from
// within its reach; mixed battles run to a result, the same way every time.
#include "RangedScene.h"
#include "game/battle/BattleSession.h"

namespace ranged_test {
namespace {

struct Run1v1 {
    BattleSession runner;
    PlayerMovement* shooter = nullptr;
    PlayerMovement* target = nullptr;
};

// One unit of `kind` at the origin facing a knight `distance` away that holds still.
void Setup1v1(Run1v1& r, const std::string& kind, float distance, double seconds) {
    ArmyFile army;
    std::string error;
    std::string text = R"({"player": [{"kind": ")" + kind + R"(", "x": 0, "z": 0}], "enemy": [{"kind": "Knight", "x": )" +
                       std::to_string(distance) + R"(, "z": 0}]})";
    ASSERT_TRUE(ArmyFile::Parse(text, army, error)) << error;
    BattleSettings o;
    o.maxSeconds = seconds;
    ASSERT_TRUE(r.runner.Setup(army, o, error)) << error;
    for (auto& e : r.runner.controller().bots) (e.second->isPlayer ? r.shooter : r.target) = e.second->playerMovement;
    ASSERT_TRUE(r.shooter && r.target);
    r.target->stay = true;
}

TEST(RangedUnits, EveryRangedKindHitsAStandingEnemyFromAfar) {
    const std::pair<const char*, Kind> kinds[] = {
        {"Bow", Kind::BOW}, {"Crossbow", Kind::CROSSBOW}, {"Pistol", Kind::PISTOL}, {"Musketeer", Kind::PISTOL},
        {"M16", Kind::M16}, {"AxeThrower", Kind::AXE},    {"GrenadeThrower", Kind::GRENADE}, {"Ninja", Kind::NINJA},
        {"Commando", Kind::M16}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.first);
        Run1v1 r;
        Setup1v1(r, k.first, 10.0f, 6.0);
        if (HasFatalFailure()) return;
        ASSERT_NE(r.shooter->weaponRanged, nullptr);
        EXPECT_EQ(r.shooter->weaponRanged->rangedWeaponType, k.second);
        EXPECT_GE(r.shooter->hitDistance, 10.0f);
        r.runner.RunToEnd();
        EXPECT_LT(r.target->m_health, r.target->health) << "no shot reached the knight";
        Vector3 p = r.shooter->transform().position();
        EXPECT_LT(Vector3::Distance(p, Vector3::zero()), 1.0f) << "a shooter in reach stands and shoots";
        auto* pool = GameObject::FindWithTag(WeaponRanged::PoolTag(k.second))->GetComponent<BasicPoolManager>();
        EXPECT_FALSE(pool->list.empty());
    }
}

TEST(RangedUnits, MixedBattlesEndAndReplayExactly) {
    for (const char* file : {"Armies/Mixed20v20", "Armies/ArchersAndKnights"}) {
        SCOPED_TRACE(file);
        auto text = Resources::ReadFile(file, {".json"}, "army file");
        ASSERT_TRUE(text.has_value());
        std::string lines[2];
        for (std::string& line : lines) {
            ArmyFile army;
            std::string error;
            ASSERT_TRUE(ArmyFile::Parse(*text, army, error)) << error;
            BattleSession runner;
            ASSERT_TRUE(runner.Setup(army, BattleSettings(), error)) << error;
            BattleRecord res = runner.RunToEnd();
            EXPECT_TRUE(res.gameOver);
            res.wallMs = 0.0;
            line = res.ToJsonLine();
        }
        EXPECT_EQ(lines[0], lines[1]);
    }
}

}  // namespace
}  // namespace ranged_test
