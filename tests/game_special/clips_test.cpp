// The special kinds' own clips drive their class behaviours in a real battle: the giant's club
// shakes the ground, the mage's cast charges the staff and fires its second bolt, the horse
// gallops under its rider, the dragons breathe on the ground, take off, attack from the air and
// land.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "game/battle/effects/BasicPoolManager.h"
#include "game/battle/BattleSession.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/battle/weapons/WeaponMelee.h"
#include "game/battle/weapons/WeaponRanged.h"
#include "host/anim/Animator.h"
#include "host/audio/AudioSource.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/core/World.h"
#include "host/render/ParticleSystem.h"

using namespace game;

namespace {

// Runs `kind` against a line of knights for `seconds` and returns the first unit of that kind.
PlayerMovement* FightFor(BattleSession& runner, const std::string& kind, SpecialBotType type, float enemyX,
                         double seconds = 12.0) {
    std::string error;
    ArmyFile army;
    const std::string x = std::to_string(enemyX);
    // The unit stands at x -4 and faces three knights abreast at z -3, 0 and 3. An enemyX of 4
    // leaves 8 units between the sides, and 40 leaves 44. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    EXPECT_TRUE(ArmyFile::Parse("{\"player\": [{\"kind\": \"" + kind + "\", \"x\": -4, \"z\": 0}], \"enemy\": ["
                                "{\"kind\": \"Knight\", \"x\": " + x + ", \"z\": 0}, {\"kind\": \"Knight\", \"x\": " +
                                x + ", \"z\": 3}, {\"kind\": \"Knight\", \"x\": " + x + ", \"z\": -3}]}",
                                army, error)) << error;
    BattleSettings options;
    // The time limit also decides the moment at which the caller sees the unit, since its state is
    // read after the run has ended.
    options.maxSeconds = seconds;
    EXPECT_TRUE(runner.Setup(army, options, error)) << error;
    runner.RunToEnd();
    // The unit belongs to the runner's world, so the runner must outlive the pointer. It stays
    // null when no unit of the type is found.
    PlayerMovement* found = nullptr;
    runner.world().ForEachObject([&](host::GameObject& g) {
        PlayerMovement* pm = g.GetComponent<PlayerMovement>();
        if (!found && pm && pm->specialBotType == type) found = pm;
    });
    return found;
}

// Sets up `armyJson` and steps it frame by frame for `seconds`, calling `frame` after each
// frame with the game time since the start; stops early when `frame` returns false.
void Step(BattleSession& runner, const std::string& armyJson, double seconds, const std::function<bool(double)>& frame) {
    std::string error;
    ArmyFile army;
    // A failed ASSERT leaves only this function. The calling test goes on, with whatever its
    // callback had gathered until then, and has to check that itself.
    ASSERT_TRUE(ArmyFile::Parse(armyJson, army, error)) << error;
    ASSERT_TRUE(runner.Setup(army, BattleSettings{}, error)) << error;
    // Times given to the callback count from here, whatever the world's clock shows after the
    // set-up.
    const double start = runner.world().time().time;
    while (runner.world().time().time - start < seconds) {
        runner.world().Frame(1.0f / 60.0f);
        if (!frame(runner.world().time().time - start)) return;
    }
}

// Goes through every object of the world, so the callers keep the result instead of asking again
// each frame. The units exist only after Setup, which is why tests that use Step call this from
// inside the callback.
PlayerMovement* FirstOf(BattleSession& runner, SpecialBotType type) {
    PlayerMovement* found = nullptr;
    runner.world().ForEachObject([&](host::GameObject& g) {
        PlayerMovement* pm = g.GetComponent<PlayerMovement>();
        if (!found && pm && pm->specialBotType == type) found = pm;
    });
    return found;
}

// One dragon of `kind` with ten archers far behind it (enough to take off) against a block of
// knights in front and three giants far back, who keep the battle going through the flight.
std::string DragonArmy(const std::string& kind) {
    std::string player = "{\"kind\": \"" + kind + "\", \"x\": -6, \"z\": 0}";
    // The archers stand 2.5 apart, from z -12 to 10.5, 24 units behind the dragon.
    for (int i = 0; i < 10; ++i)
        player += ", {\"kind\": \"Bow\", \"x\": -30, \"z\": " + std::to_string(-12 + 2.5 * i) + "}";
    std::string enemy;
    // Three columns at x 4, 6 and 8 and four rows from z -4 to 2. Knight 7, for example, gets
    // column 7 % 3 = 1 and row 7 / 3 = 2, so it stands at x 6, z 0.
    for (int i = 0; i < 12; ++i)
        enemy += std::string(i ? ", " : "") + "{\"kind\": \"Knight\", \"x\": " + std::to_string(4 + 2 * (i % 3)) +
                 ", \"z\": " + std::to_string(-4 + 2 * (i / 3)) + "}";
    // The giants start 46 units from the dragon, at z -6, 0 and 6.
    for (int i = 0; i < 3; ++i) enemy += ", {\"kind\": \"Giant\", \"x\": 40, \"z\": " + std::to_string(-6 + 6 * i) + "}";
    return "{\"player\": [" + player + "], \"enemy\": [" + enemy + "]}";
}

// What one flight looked like, seen frame by frame until a little after the landing.
struct FlightLog {
    std::set<std::string> states;  // controller states the dragon went through
    float highest = 0.0f;
    bool tookOff = false, landed = false, battleOnAtLanding = false;
    // Means something only once landed is true.
    double landedAt = 0.0;
    host::Vector3 takeOffAt, landedWhere;
};

// Watch asks the animator about these names alone, so a state missing from the list never reaches
// the log.
const char* const kDragonStates[] = {"Idle", "Run", "WalkForward", "Attack.Breath", "Attack.SweepBreath",
                                     "TakeOff", "Fly", "FlyAttack", "Land", "Die"};

// Watches `dragon` each frame; `more` sees every frame too. Runs until 2 s after the landing.
bool Watch(PlayerMovement& dragon, FlightLog& log, double t, const std::function<void(bool airborne)>& more) {
    const GameController& gc = *dragon.gameController;
    for (const char* s : kDragonStates)
        if (dragon.animator->IsInState(s)) log.states.insert(s);
    // Flight is judged by the movement state and not by height, so the frames of rising and
    // sinking count as airborne for as long as that state lasts.
    const bool airborne = dragon.currentMovementState == MovementState::START_FLYING;
    // Only the first take-off is kept; a later one would move the point the landing is measured
    // against.
    if (airborne && !log.tookOff) {
        log.tookOff = true;
        log.takeOffAt = dragon.transform().position();
    }
    log.highest = std::max(log.highest, dragon.transform().position().y);
    // The landing is the first frame out of the flying state after a take-off. Without the tookOff
    // test, the dragon standing on the ground at the start would count as landed.
    if (log.tookOff && !airborne && !log.landed) {
        log.landed = true;
        log.landedAt = t;
        log.landedWhere = dragon.transform().position();
        // The end of a battle might bring the dragon down too, so the log notes whether the fight
        // was still going on in this very frame.
        log.battleOnAtLanding = gc.canPlay && gc.gameOverCalls == 0;
    }
    // Called after the log is up to date, so that on the landing frame the callback already finds
    // landed set and landedAt equal to its own time.
    more(airborne);
    // States go on being collected for these two seconds. After a landing at 20 s, the first frame
    // past 22 s ends the run.
    return !(log.landed && t - log.landedAt > 2.0);
}

// The ASSERTs end only this helper, and the calling test still runs its own checks afterwards.
// They come first because the height, place and states say nothing about a flight that did not
// happen.
void ExpectAWholeFlight(const FlightLog& log) {
    ASSERT_TRUE(log.tookOff);
    ASSERT_TRUE(log.landed) << "the loop ends within the battle";
    EXPECT_TRUE(log.battleOnAtLanding) << "it landed at the end of its loop, not at the battle's end";
    EXPECT_GT(log.highest, 4.0f) << "it flew at the loop's height";
    // The distance is taken in all three axes, so the dragon also has to be back at the height it
    // left from.
    EXPECT_LT(host::Vector3::Distance(log.landedWhere, log.takeOffAt), 0.5f) << "it lands where it took off";
    for (const char* s : {"TakeOff", "FlyAttack", "Land"}) EXPECT_TRUE(log.states.count(s)) << s;
    // Either breath will do, as the test does not depend on which of the two the dragon picks.
    EXPECT_TRUE(log.states.count("Attack.Breath") || log.states.count("Attack.SweepBreath")) << "breathes on the ground";
}

TEST(SpecialClips, TheGiantsClubShakesTheGround) {
    BattleSession runner;
    PlayerMovement* giant = FightFor(runner, "Giant", SpecialBotType::GIANT, 4.0f);
    ASSERT_NE(giant, nullptr);
    EXPECT_GT(giant->lastTime_HittedTarget, 0.0f) << "a blow of its attack clip hit the ground";
}

TEST(SpecialClips, TheMageFiresBothOfItsWeapons) {
    BattleSession runner;
    PlayerMovement* mage = FightFor(runner, "Mage", SpecialBotType::MAGE, 12.0f);
    ASSERT_NE(mage, nullptr);
    ASSERT_NE(mage->weaponRanged, nullptr);
    ASSERT_NE(mage->weaponRanged2, nullptr);
    // A bolt's speed serves as the sign that it was fired; the staff test below relies on it being
    // zero until then.
    EXPECT_GT(mage->weaponRanged->speed, 0.0f) << "the first bolt left";
    EXPECT_GT(mage->weaponRanged2->speed, 0.0f) << "the second bolt left";
}

TEST(SpecialClips, TheHorseGallopsUnderItsChargingRider) {
    BattleSession runner;
    // With 44 units to cover and only 1.5 s to run, the rider is looked at while still on his way
    // to the knights.
    PlayerMovement* rider = FightFor(runner, "HorseMan", SpecialBotType::HORSE, 40.0f, 1.5);
    ASSERT_NE(rider, nullptr);
    host::Animator* horse = rider->specialBot_Horse.animator;
    ASSERT_NE(horse, nullptr) << "the rider drives its horse's controller";
    // Were both the same animator, the state checked next could be the rider's own.
    EXPECT_NE(horse, rider->animator);
    EXPECT_TRUE(horse->IsInState("Gallop"));
}

TEST(SpecialClips, TheMagesStaffChargesUntilTheFirstBoltLeaves) {
    BattleSession runner;
    PlayerMovement* mage = nullptr;
    bool charged = false, stoppedAfterCharging = false;
    float firstBoltSpeed = 0.0f;
    Step(runner, "{\"player\": [{\"kind\": \"Mage\", \"x\": -4, \"z\": 0}], \"enemy\": [{\"kind\": \"Knight\", "
                 "\"x\": 12, \"z\": 0}]}",
         6.0, [&](double) {
             if (!mage) mage = FirstOf(runner, SpecialBotType::MAGE);
             host::ParticleSystem* charge = mage ? mage->specialBot_Mage.chargeParticle : nullptr;
             // Ends the run at once when there is no mage or no effect; the ASSERTs after the loop
             // then report which of them is missing.
             if (!charge) return false;
             if (charge->isPlaying()) {
                 charged = true;
                 EXPECT_EQ(mage->weaponRanged->speed, 0.0f) << "no bolt has left while the staff charges";
             } else if (charged && !stoppedAfterCharging) {
                 stoppedAfterCharging = true;
                 // Read in that same frame, and the loop stops with it, so a bolt fired later
                 // cannot pass for the first one.
                 firstBoltSpeed = mage->weaponRanged->speed;
             }
             return !stoppedAfterCharging;
         });
    ASSERT_NE(mage, nullptr);
    ASSERT_NE(mage->specialBot_Mage.chargeParticle, nullptr) << "the mage has a charge effect on its staff";
    EXPECT_TRUE(charged) << "the cast's charge event plays it";
    EXPECT_TRUE(stoppedAfterCharging);
    EXPECT_GT(firstBoltSpeed, 0.0f) << "it stops as the first bolt leaves";
}

TEST(SpecialClips, TheFireDragonBreathesFireOnTheGroundAndFromTheAirAndLandsWithItsFlameOut) {
    BattleSession runner;
    PlayerMovement* dragon = nullptr;
    FlightLog log;
    int flamesInTheAir = 0, flamesOutInTheAir = 0, soundsInTheAir = 0;
    // The two landing flags start as true, so a dragon that never lands fails the checks instead
    // of passing them untested.
    bool burning = false, flameOnAtLanding = true, soundOnAtLanding = true, armedInTheAir = false;
    float longestFlame = 0.0f;
    Step(runner, DragonArmy("FireDragon"), 40.0, [&](double t) {
        if (!dragon) dragon = FirstOf(runner, SpecialBotType::DRAGON);
        SpecialBot_Dragon& fire = dragon->specialBot_Dragon;
        if (!fire.particle || !fire.fireAudio || !fire.weapon) return false;
        return Watch(*dragon, log, t, [&](bool airborne) {
            const bool nowBurning = fire.particle->isPlaying();
            // Measured on the ground as well as in the air; the flame's length is the z scale of
            // its weapon.
            longestFlame = std::max(longestFlame, fire.weapon->localScale().z);
            if (airborne) {
                // Counts changes, not frames: a flame that is off, on, on, off, on adds two
                // lightings and one going out.
                flamesInTheAir += nowBurning && !burning;
                flamesOutInTheAir += burning && !nowBurning;
                // This one counts the frames in which the sound plays, so the check asks only for
                // more than none.
                soundsInTheAir += fire.fireAudio->isPlaying();
                armedInTheAir = armedInTheAir || dragon->weaponMelee->canAttack;
            } else if (log.landed && t == log.landedAt) {
                flameOnAtLanding = nowBurning;
                soundOnAtLanding = fire.fireAudio->isPlaying();
            }
            // Kept on ground frames too, and last, so a flame already burning at take-off is not
            // counted as lit in the air.
            burning = nowBurning;
        });
    });
    ASSERT_NE(dragon, nullptr);
    ASSERT_NE(dragon->specialBot_Dragon.particle, nullptr) << "the flame has its fire";
    ASSERT_NE(dragon->specialBot_Dragon.fireAudio, nullptr) << "and its sound";
    ExpectAWholeFlight(log);
    // More than one, since a single lighting could not show that the dragon breathes repeatedly.
    EXPECT_GT(flamesInTheAir, 1) << "breath after breath from the air";
    EXPECT_GT(flamesOutInTheAir, 0) << "each breath ends";
    EXPECT_GT(soundsInTheAir, 0);
    EXPECT_TRUE(armedInTheAir);
    EXPECT_NEAR(longestFlame, 10.0f, 0.5f) << "the flame grows to its full length";
    EXPECT_FALSE(flameOnAtLanding) << "the landing puts the flame out";
    EXPECT_FALSE(soundOnAtLanding);
}

TEST(SpecialClips, ABreathCutShortByTheTargetsDeathPutsTheFlameOut) {
    BattleSession runner;
    PlayerMovement *dragon = nullptr, *knight = nullptr;
    // Negative stands for not dead yet, as zero is a possible time.
    double diedAt = -1.0;
    bool burningWhenItDied = false;
    Step(runner, "{\"player\": [{\"kind\": \"FireDragon\", \"x\": -4, \"z\": 0}], \"enemy\": [{\"kind\": "
                 "\"Knight\", \"x\": 4, \"z\": 0}]}",
         20.0, [&](double t) {
             if (!dragon) dragon = FirstOf(runner, SpecialBotType::DRAGON);
             // The plain knight carries the type NOTHING, and he is the only such unit in this
             // battle.
             if (!knight) knight = FirstOf(runner, SpecialBotType::NOTHING);
             if (!dragon->specialBot_Dragon.particle) return false;
             // The second condition holds the first moment of death; without it diedAt would move
             // on every frame and the run would last to its limit.
             if (knight->isDead && diedAt < 0) {
                 diedAt = t;
                 burningWhenItDied = dragon->specialBot_Dragon.particle->isPlaying();
             }
             // Half a second more gives the flame time to go out: after a death at 6 s, the state
             // checked below is that of about 6.5 s.
             return diedAt < 0 || t - diedAt < 0.5;
         });
    ASSERT_NE(dragon->specialBot_Dragon.particle, nullptr);
    ASSERT_GE(diedAt, 0.0) << "the dragon burns the knight";
    EXPECT_TRUE(burningWhenItDied) << "it died in the flame";
    EXPECT_FALSE(dragon->specialBot_Dragon.particle->isPlaying()) << "no fire without a target";
    EXPECT_FALSE(dragon->weaponMelee->canAttack);
    // The flame has to shrink back as well as stop playing, or its weapon would keep its reach.
    EXPECT_LT(dragon->specialBot_Dragon.weapon->localScale().z, 0.01f);
}

// The breath comes down under the dragon's long neck: a man standing in front of its chest is
// as much in the fire as one at the far end of its reach, from the first breath on.
TEST(SpecialClips, TheFireDragonsBreathBurnsAManStandingCloseInFront) {
    struct Case {
        const char* what;
        float ahead, aside;  // where the man stands, from the dragon's centre along its facing
    };
    const Case cases[] = {
        {"against its chest", 3.5f, 0.0f},
        {"a little aside of its chest", 3.6f, 0.6f},
        {"under its mouth", 4.2f, 0.0f},
        {"at its reach", 5.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArmyFile army;
        std::string error;
        // The dragon stands at x -4, so 3.5 ahead puts the man at x -0.5 and 5.5 ahead at x 1.5.
        ASSERT_TRUE(ArmyFile::Parse("{\"player\": [{\"kind\": \"FireDragon\", \"x\": -4, \"z\": 0}], \"enemy\": "
                                    "[{\"kind\": \"Sword2H\", \"x\": " + std::to_string(-4.0f + c.ahead) +
                                        ", \"z\": " + std::to_string(c.aside) + "}]}",
                                    army, error))
            << error;
        // A new battle for each case, so that neither burns nor positions carry over from the one
        // before.
        BattleSession runner;
        ASSERT_TRUE(runner.Setup(army, BattleSettings{}, error)) << error;
        PlayerMovement* dragon = FirstOf(runner, SpecialBotType::DRAGON);
        PlayerMovement* man = FirstOf(runner, SpecialBotType::NOTHING);
        ASSERT_NE(dragon, nullptr);
        ASSERT_NE(man, nullptr);
        man->stay = true;  // he stands where he is and lets the dragon come to him
        double firstBurnAt = -1.0, diedAt = -1.0;
        const double start = runner.world().time().time;
        // Stops at the man's death or after 8 s, whichever comes first. Stepped here and not
        // through Step because the man has to be told to stay before the first frame.
        while (diedAt < 0.0 && runner.world().time().time - start < 8.0) {
            runner.world().Frame(1.0f / 60.0f);
            const double t = runner.world().time().time - start;
            // The first frame with health below the full value; later losses do not move it.
            if (firstBurnAt < 0.0 && man->m_health < man->health) firstBurnAt = t;
            if (man->isDead) diedAt = t;
        }
        EXPECT_GE(firstBurnAt, 0.0) << "the flame never touched him";
        // A man never touched keeps -1 and would pass this line, so it means something only
        // together with the check above it.
        EXPECT_LT(firstBurnAt, 3.0) << "the first breath burns him";
        EXPECT_GE(diedAt, 0.0) << "he went on burning";
        // Without a death there is no time to measure, and the check above has already reported
        // it.
        if (diedAt >= 0.0) {
            EXPECT_LT(diedAt - firstBurnAt, 2.0) << "the flame's hit and its burn every half second kill him";
        }
    }
}

TEST(SpecialClips, TheIceDragonShootsFromTheAirAndLands) {
    BattleSession runner;
    PlayerMovement* dragon = nullptr;
    FlightLog log;
    // The ice shots are looked for in this pool, found by its tag, and not through the dragon.
    BasicPoolManager* pool = nullptr;
    bool shotInTheAir = false;
    Step(runner, DragonArmy("IceDragon"), 40.0, [&](double t) {
        if (!dragon) dragon = FirstOf(runner, SpecialBotType::DRAGON_PROJECTILE);
        if (!pool)
            if (host::GameObject* g = host::GameObject::FindWithTag("PoolManager_BulletIceDragon"))
                pool = g->GetComponent<BasicPoolManager>();
        // A missing pool ends the run on its first frame, and the test then fails for want of a
        // take-off.
        if (!dragon || !pool) return false;
        return Watch(*dragon, log, t, [&](bool airborne) {
            if (!airborne) return;
            // A shot from the ground stays low; one high above it left the flying dragon's mouth.
            for (const BasicPoolManager::PoolData& d : pool->list)
                shotInTheAir = shotInTheAir || (d.go->activeInHierarchy() && d.trans->position().y > 3.0f);
        });
    });
    ASSERT_NE(dragon, nullptr);
    ExpectAWholeFlight(log);
    EXPECT_TRUE(shotInTheAir) << "ice shots leave while it flies";
}

}  // namespace
