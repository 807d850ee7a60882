// Projectiles in flight: who they hit and who they pass, when they stop, shields, blasts; and
// the pools that hand them out and take them back.
#include "RangedScene.h"

namespace ranged_test {
namespace {

class Projectiles : public RangedScene {};

// Reads m_health, the value that hits lower, and not health, which Unit sets before the unit is
// activated.
float Health(PlayerMovement& pm) { return pm.m_health; }

TEST_F(Projectiles, ShotsPassTheShooterAndItsAlliesAndHitTheEnemyBehind) {
    // Shooter at x=0 facing +x, an ally in the line of fire, the enemy behind it.
    for (Kind k : {Kind::BOW, Kind::PISTOL, Kind::CANNON, Kind::NINJA, Kind::AXE}) {
        SCOPED_TRACE(WeaponRanged::PoolTag(k));
        std::string id = std::to_string(static_cast<int>(k));
        // Each kind gets its own lane, at least 10 apart in z, so units left from earlier rounds
        // stay out of the way of later shots.
        float z = 10.0f * static_cast<float>(k);
        WeaponRanged& w = Shooter(k, "S" + id, true, Vector3(0, 0, z), 90.0f);
        PlayerMovement& shooter = *w.parent->gameObject().GetComponent<PlayerMovement>();
        PlayerMovement& ally = Unit("A" + id, true, Vector3(4, 0, z));
        PlayerMovement& enemy = Unit("E" + id, false, Vector3(8, 0, z));
        // The target point is 1.2 high like the launch point, so the line of fire is level and
        // runs through the ally at x = 4 before the enemy at x = 8.
        w.Attack(8.0f, Vector3(8, 1.2f, z), true, true);
        Run(1.0f);
        EXPECT_EQ(Health(shooter), 100.0f);
        EXPECT_EQ(Health(ally), 100.0f);
        // Damage is 10 a hit, so 90 means exactly one hit; a second contact with the same capsule
        // would show as 80.
        EXPECT_EQ(Health(enemy), 90.0f);
    }
}

TEST_F(Projectiles, BulletStopsAfterThreeSecondsOrAtTheGroundWhicheverComesFirst) {
    // Level, high above everything: only the 3 s stop ends it.
    WeaponRanged& high = Shooter(Kind::PISTOL, "High", true, Vector3(0, 0, 0), 0.0f, Vector3(0, 5, 0));
    // With speed changes off, the bullet flies at maxSpeed whatever the distance, which makes its
    // path easy to work out: 10 units a second.
    high.shouldChangeSpeed = false;
    high.maxSpeed = 10.0f;
    high.StraightAttack(10.0f, true, true);
    GameObject& a = *Pool(Kind::PISTOL).list.at(0).go;
    // The two runs bracket the stop: 174 frames end at 2.9 s, and 9 more end at 3.05 s.
    Run(2.9f);
    EXPECT_TRUE(a.activeSelf());
    Run(0.15f);
    EXPECT_FALSE(a.activeSelf());
    // At 10 units a second for 3 s the bullet covers 30 units. The tolerance of 0.5 is three
    // frames of flight.
    EXPECT_NEAR(a.transform().position().z, 30.0f, 0.5f);

    // Pointed at the ground from 1 unit up: gone on reaching it.
    WeaponRanged& low = Shooter(Kind::PISTOL, "Low", true, Vector3(20, 0, 0), 0.0f, Vector3(0, 1, 0),
                                Quaternion::Euler(45, 0, 0));
    low.shouldChangeSpeed = false;
    low.maxSpeed = 10.0f;
    // The last argument is false so that the shot keeps the 45 degrees nose-down of its start
    // transform instead of being levelled.
    low.StraightAttack(10.0f, true, false);
    GameObject& b = *Pool(Kind::PISTOL).list.at(0).go;  // the first copy is free again
    ASSERT_TRUE(b.activeSelf());
    // At 45 degrees the bullet sinks about 7 units a second, so it covers the 1 unit to the ground
    // in roughly 0.14 s, inside this run.
    Run(0.2f);
    EXPECT_FALSE(b.activeSelf());
    EXPECT_LT(b.transform().position().z, 20.0f + 1.5f);
    // A fresh flight gets a fresh 3 s.
    high.StraightAttack(10.0f, true, true);
    // The low shot left 0.2 s before this one from the same copy. Had its 3 s count carried over,
    // it would end this flight after 2.8 s, just before the check at 2.9 s.
    Run(2.9f);
    EXPECT_TRUE(b.activeSelf());
}

TEST_F(Projectiles, CannonBallRollsThroughARowOfFiveHittingEachOnce) {
    WeaponRanged& w = Shooter(Kind::CANNON, "Cannon", true, Vector3(0, 0, 0), 90.0f, Vector3(0, 1, 0.6f));
    std::vector<PlayerMovement*> row;
    // The row stands at x = 4, 6, 8, 10 and 12, and the shot is aimed past its end at x = 14.
    for (int i = 0; i < 5; ++i) row.push_back(&Unit("E" + std::to_string(i), false, Vector3(4.0f + 2.0f * i, 0, 0)));
    w.Attack(20.0f, Vector3(14, 1, 0), true, true);
    Run(2.0f);
    // Exactly 90 for each unit shows both that the ball went on after every hit and that it did
    // not hurt the same unit twice while passing through it.
    for (PlayerMovement* e : row) EXPECT_EQ(Health(*e), 90.0f) << e->gameObject().name;
    EXPECT_EQ(InFlight(Kind::CANNON), 0) << "it stops on reaching the ground";
}

TEST_F(Projectiles, ArrowsStickInAShieldWithRoomAndStillHurtTheBearerOfAFullOne) {
    WeaponRanged& w = Shooter(Kind::BOW, "Archer", true, Vector3(0, 0, 0), 90.0f);
    // Yaw 270 turns the bearer towards the archer, which puts the shield at x = 8.8 and 1.2 high,
    // right in the arrow's path. It has room for one arrow.
    PlayerMovement& bearer = ShieldBearer("Bearer", Vector3(10, 0, 0), 270.0f, 1);
    Transform& shield = bearer.specialBot_Shield.shield->transform();

    w.Attack(10.0f, Vector3(10, 1.2f, 0), true, true);
    Run(1.0f);
    EXPECT_EQ(Health(bearer), 90.0f) << "a shield does not stop the damage";
    auto& first = Pool(Kind::BOW).list.at(0);
    EXPECT_TRUE(first.arrow->stoped);
    EXPECT_TRUE(first.go->activeInHierarchy()) << "a stuck arrow stays visible";
    // The arrow leaves its pool's transform and becomes a child of the shield, so it moves, and is
    // destroyed, along with it.
    EXPECT_EQ(first.trans->parent(), &shield);
    // Its collider is off while it is stuck, so it takes no further part in contacts.
    EXPECT_FALSE(first.arrow->col->enabled());

    // The first copy is still active in the shield and so not free, which is why this shot uses
    // the second copy, at index 1.
    w.Attack(10.0f, Vector3(10, 1.2f, 0), true, true);
    Run(1.0f);
    EXPECT_EQ(Health(bearer), 80.0f) << "a full shield still lets the bearer be hurt";
    auto& second = Pool(Kind::BOW).list.at(1);
    EXPECT_FALSE(second.go->activeSelf()) << "no room: the arrow vanishes";
    // A vanished arrow stays a child of its pool, ready to be handed out again.
    EXPECT_EQ(second.trans->parent(), &Pool(Kind::BOW).transform());
}

TEST_F(Projectiles, StuckArrowsAreBackInTheirPoolAtTheNextBattleStart) {
    WeaponRanged& w = Shooter(Kind::BOW, "Archer", true, Vector3(0, 0, 0), 90.0f);
    ShieldBearer("Bearer", Vector3(10, 0, 0), 270.0f, 5);
    w.Attack(10.0f, Vector3(10, 1.2f, 0), true, true);
    Run(1.0f);
    auto& stuck = Pool(Kind::BOW).list.at(0);
    ASSERT_TRUE(stuck.arrow->stoped);

    // Recalling a stuck arrow has to undo everything sticking did: the parent, the stopped flag
    // and the disabled collider. A copy that kept one of these could not fly or hit properly on
    // its next shot.
    gc->Reset();
    gc->Begin();
    EXPECT_FALSE(stuck.go->activeSelf());
    EXPECT_EQ(stuck.trans->parent(), &Pool(Kind::BOW).transform());
    EXPECT_FALSE(stuck.arrow->stoped);
    EXPECT_TRUE(stuck.arrow->col->enabled());
    // And it is the first copy the next shot takes.
    gc->canPlay = false;
    w.Attack(10.0f, Vector3(10, 1.2f, 0), true, true);
    // One copy in the list means the recalled arrow was used again; had it still counted as busy,
    // the pool would have made a second.
    EXPECT_EQ(Pool(Kind::BOW).list.size(), 1u);
    EXPECT_TRUE(stuck.go->activeInHierarchy());
}

TEST_F(Projectiles, ArrowGoneWithADestroyedShieldBearerLeavesItsPoolWorking) {
    // A summoned boss is destroyed after its battle, arrows stuck in its shield with it.
    WeaponRanged& w = Shooter(Kind::BOW, "Archer", true, Vector3(0, 0, 0), 90.0f);
    PlayerMovement& boss = ShieldBearer("Boss", Vector3(10, 0, 0), 270.0f, 5);
    w.Attack(10.0f, Vector3(10, 1.2f, 0), true, true);
    Run(1.0f);
    ASSERT_TRUE(Pool(Kind::BOW).list.at(0).arrow->stoped);
    // The roster holds pointers to unit records, so it is emptied before the boss is destroyed.
    // Otherwise the next Begin would still find the boss listed.
    gc->bots.Clear();
    world.Destroy(boss.gameObject());
    world.Frame(kDt);
    gc->Begin();
    w.Attack(10.0f, Vector3(10, 1.2f, 0), true, true);
    ASSERT_EQ(Pool(Kind::BOW).list.size(), 2u);
    // The destroyed copy's entry stays in the list with a null object. Code that walks a pool's
    // list has to check for that, as InFlight does; the shot passes over the entry and adds a new
    // copy behind it.
    EXPECT_EQ(Pool(Kind::BOW).list[0].go, nullptr);
    EXPECT_TRUE(Pool(Kind::BOW).list[1].go->activeInHierarchy());
}

TEST_F(Projectiles, GrenadeBlastHitsEveryEnemyInItsRadiusWithFullDamageAndNoAlly) {
    // Dropped straight down onto (10, 0, 0) from 5 up, between the units.
    WeaponRanged& w = Shooter(Kind::GRENADE, "Thrower", true, Vector3(10, 0, -30), 0.0f, Vector3(0, 5, 30),
                              Quaternion::Euler(90, 0, 0));
    // The launch point is at (10, 5, 0), straight above the blast centre. These three stand 2 to
    // 2.5 from it, the far one 7, and the ally only 2, so the ally is spared for its side and not
    // for its distance.
    std::vector<PlayerMovement*> near = {&Unit("E1", false, Vector3(12, 0, 0)), &Unit("E2", false, Vector3(8, 0, 0)),
                                         &Unit("E3", false, Vector3(10, 0, 2.5f))};
    PlayerMovement& far = Unit("E4", false, Vector3(17, 0, 0));
    PlayerMovement& ally = Unit("A1", true, Vector3(10, 0, -2));
    w.StraightAttack(5.0f, true, false);
    Run(1.5f);
    // Everyone in reach loses the same 10, whether 2 or 2.5 from the centre, so damage does not
    // fall off with distance.
    for (PlayerMovement* e : near) EXPECT_EQ(Health(*e), 90.0f) << e->gameObject().name;
    EXPECT_EQ(Health(far), 100.0f);
    EXPECT_EQ(Health(ally), 100.0f);
    auto& d = Pool(Kind::GRENADE).list.at(0);
    EXPECT_FALSE(d.go->activeSelf()) << "back in the pool after its delayed stop";
}

TEST_F(Projectiles, BlastReachesEveryEnemyInItsRadiusHoweverManyStandThere) {
    WeaponRanged& w = Shooter(Kind::GRENADE, "Thrower", true, Vector3(10, 0, -30), 0.0f, Vector3(0, 5, 30),
                              Quaternion::Euler(90, 0, 0));
    std::vector<PlayerMovement*> crowd;  // 300 and more, packed inside the 4 m blast
    for (int i = 0; i < 19; ++i)
        for (int k = 0; k < 19; ++k) {
            // The grid has 19 by 19 points, 0.33 apart, reaching 2.97 from the centre along each
            // axis. Its corners lie about 4.2 away, outside the blast, so the distance test keeps
            // only points closer than 3.3.
            Vector3 p(10 + 0.33f * static_cast<float>(i - 9), 0, 0.33f * static_cast<float>(k - 9));
            if (Vector3::Distance(p, Vector3(10, 0, 0)) < 3.3f)
                crowd.push_back(&Unit("E" + std::to_string(crowd.size()), false, p));
        }
    // Guards the setup: with a thinner crowd the test would still pass, but would no longer say
    // anything about large numbers.
    ASSERT_GT(crowd.size(), 300u);
    w.StraightAttack(5.0f, true, false);
    Run(1.5f);
    int hit = 0;
    for (PlayerMovement* e : crowd) hit += Health(*e) == 90.0f;
    // A fixed limit on how many colliders one blast can take in would show up here as a count that
    // falls short.
    EXPECT_EQ(hit, static_cast<int>(crowd.size()));
}

TEST_F(Projectiles, GrenadeBurstsOnTheFirstEnemyItTouches) {
    WeaponRanged& w = Shooter(Kind::GRENADE, "Thrower", true, Vector3(0, 0, 0), 90.0f);
    w.shouldChangeSpeed = false;
    w.maxSpeed = 30.0f;
    PlayerMovement& first = Unit("E1", false, Vector3(5, 0, 0));
    // The burst happens near x = 4.5, at the front of the first capsule. This unit is then about
    // 2.5 away and caught in the blast, though it stands off the line of fire; the one at x = 15
    // is far outside.
    PlayerMovement& beside = Unit("E2", false, Vector3(6, 0, 2));
    PlayerMovement& beyond = Unit("E3", false, Vector3(15, 0, 0));
    w.Attack(5.0f, Vector3(5, 1.2f, 0), true, true);
    Run(1.5f);
    EXPECT_EQ(Health(first), 90.0f);
    EXPECT_EQ(Health(beside), 90.0f);
    EXPECT_EQ(Health(beyond), 100.0f);
}

TEST_F(Projectiles, ArrowAtATargetThatDiedFliesOnToTheEnemyBehind) {
    WeaponRanged& w = Shooter(Kind::CROSSBOW, "X", true, Vector3(0, 0, 0), 90.0f);
    PlayerMovement& target = Unit("E1", false, Vector3(6, 0, 0));
    PlayerMovement& behind = Unit("E2", false, Vector3(10, 0, 0));
    w.Attack(6.0f, Vector3(6, 1.2f, 0), true, true);
    // The target dies after the arrow has left, so the shot itself cannot have been aimed
    // elsewhere.
    target.Die();
    // Even with its collider still there (it died in this very step), the dead unit is passed.
    target.thisCollider->SetEnabled(true);
    Run(1.0f);
    // Dying does not lower m_health here, so an untouched 100 means that the arrow did no damage
    // on its way through.
    EXPECT_EQ(Health(target), 100.0f);
    EXPECT_EQ(Health(behind), 90.0f);
}

TEST_F(Projectiles, SingleTargetShotStopsAtTheFirstEnemyAndShowsItsImpact) {
    WeaponRanged& w = Shooter(Kind::MAGE1, "Mage", true, Vector3(0, 0, 0), 90.0f);
    PlayerMovement& first = Unit("E1", false, Vector3(5, 0, 0));
    PlayerMovement& second = Unit("E2", false, Vector3(8, 0, 0));
    w.Attack(5.0f, Vector3(5, 1.2f, 0), true, true);
    // This run is long enough for the hit but ends before the impact effect does, so the frozen
    // state can be seen.
    Run(0.3f);
    auto& d = Pool(Kind::MAGE1).list.at(0);
    EXPECT_EQ(Health(first), 90.0f);
    EXPECT_TRUE(d.bulletCannon->stoped) << "frozen while its impact plays";
    ASSERT_NE(d.bulletCannon->explosionParticle, nullptr);
    EXPECT_TRUE(d.bulletCannon->explosionParticle->isPlaying());
    // By the end of this second the impact is over and the copy is free again. The unit at x = 8
    // stays unhurt because the shot never resumed its flight.
    Run(1.0f);
    EXPECT_EQ(Health(second), 100.0f);
    EXPECT_FALSE(d.go->activeSelf());
}

TEST_F(Projectiles, BattleStartStocksEachPoolWithACopyPerShooterSoShotsMakeNone) {
    std::vector<WeaponRanged*> shooters;
    for (int i = 0; i < 3; ++i)
        shooters.push_back(&Shooter(Kind::BOW, "Archer" + std::to_string(i), true, Vector3(0, 0, 2.0f * i), 90.0f));
    for (int i = 0; i < 2; ++i)
        shooters.push_back(&Shooter(Kind::CROSSBOW, "Bolt" + std::to_string(i), false, Vector3(30, 0, 2.0f * i), 270.0f));
    // The pools are empty up to here, so the sizes checked next come from Begin counting the
    // shooters of each kind.
    gc->Begin();
    EXPECT_EQ(Pool(Kind::BOW).list.size(), 3u);
    EXPECT_EQ(Pool(Kind::CROSSBOW).list.size(), 2u);
    EXPECT_TRUE(Pool(Kind::NINJA).list.empty()) << "a pool no unit shoots from stays as it is";
    for (const auto& d : Pool(Kind::BOW).list) EXPECT_FALSE(d.go->activeSelf()) << "stocked copies are free";
    gc->canPlay = false;
    // The three archers were added first and are on the player's side, so i < 3 gives each shot
    // its shooter's side. With no frame between shots, no copy comes free, and each needs its own.
    for (size_t i = 0; i < shooters.size(); ++i) shooters[i]->StraightAttack(10.0f, i < 3, true);
    EXPECT_EQ(InFlight(Kind::BOW), 3);
    EXPECT_EQ(InFlight(Kind::CROSSBOW), 2);
    EXPECT_EQ(Pool(Kind::BOW).list.size(), 3u) << "every shot took a stocked copy";
    EXPECT_EQ(Pool(Kind::CROSSBOW).list.size(), 2u);
    // The next battle start finds the stock big enough.
    gc->Reset();
    gc->Begin();
    // The stock is topped up to the number of shooters, not added to, so it stays at 3 and does
    // not become 6.
    EXPECT_EQ(Pool(Kind::BOW).list.size(), 3u);
}

TEST_F(Projectiles, PoolGrowsFromNothingOneCopyAtATimeAndReusesFreedCopies) {
    BasicPoolManager& pool = Pool(Kind::NINJA);
    pool.transform().SetLocalScale(Vector3(2, 2, 2));
    ASSERT_TRUE(pool.list.empty());
    for (int i = 0; i < 3; ++i) pool.Trigger(Vector3(0, 5, 0), Quaternion::identity(), true);
    ASSERT_EQ(pool.list.size(), 3u);
    // The pool is scaled by 2, so a copy needs a local scale of 0.5 to appear at the template's
    // own size: 2 x 0.5 = 1.
    EXPECT_EQ(pool.list[0].trans->localScale(), Vector3(0.5f, 0.5f, 0.5f)) << "the template's scale over the pool's";
    EXPECT_TRUE(pool.list[0].bulletCannon->isPlayer);
    // Deactivating a copy is all it takes to free it; nothing has to be reported to the pool.
    pool.list[1].go->SetActive(false);
    auto d = pool.Trigger(Vector3(1, 5, 0), Quaternion::identity(), false);
    EXPECT_EQ(d.go, pool.list[1].go) << "the first free copy is taken";
    // The side is written anew on every hand-out. This copy last flew for the player, and a stale
    // value would make it pass the wrong units.
    EXPECT_FALSE(d.bulletCannon->isPlayer);
    EXPECT_EQ(pool.list.size(), 3u);
    // All three copies are in use again, so this request has to add a fourth.
    pool.Trigger(Vector3(2, 5, 0), Quaternion::identity(), false);
    EXPECT_EQ(pool.list.size(), 4u);
    // Copies made in one battle stay for the next.
    gc->Reset();
    gc->Begin();
    EXPECT_EQ(pool.list.size(), 4u);
}

}  // namespace
}  // namespace ranged_test
