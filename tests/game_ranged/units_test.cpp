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

// Every kind that shoots or throws, the siege crews, the ranged horseman, the mage and both
// dragons included: placed well beyond its reach from a knight that holds still, it closes in
// to its own firing distance and kills the knight within the time given.
TEST(RangedUnits, EveryRangedKindKillsAStandingKnightFromItsFiringDistance) {
    const struct {
        const char* kind;
        double seconds;  // bound on the kill
    } kinds[] = {{"Bow", 20},         {"Crossbow", 20},     {"Pistol", 20},      {"Musketeer", 20},
                 {"M16", 20},         {"AxeThrower", 20},   {"GrenadeThrower", 20}, {"Ninja", 20},
                 {"Commando", 20},    {"CannonMan", 30},    {"CatapultMan", 30}, {"BallistaMan", 30},
                 {"RangedHorseMan", 45}, {"Mage", 30},      {"FireDragon", 30},  {"IceDragon", 30}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        Run1v1 r;
        Setup1v1(r, k.kind, 40.0f, k.seconds);
        if (HasFatalFailure()) return;
        float firstHitAt = -1.0f;  // the shooter's distance when the knight first lost health
        while (r.runner.Step() && !r.target->isDead)
            if (firstHitAt < 0.0f && r.target->m_health < r.target->health)
                firstHitAt = Vector3::Distance(r.shooter->transform().position(), r.target->transform().position());
        EXPECT_TRUE(r.target->isDead) << "the knight still has " << r.target->m_health << " after " << k.seconds
                                      << " s; first hit from " << firstHitAt;
        if (r.shooter->specialBotType != SpecialBotType::DRAGON)  // the dragons breathe fire from close by
            EXPECT_GT(firstHitAt, 5.0f) << "hit from afar, not at arm's length";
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
