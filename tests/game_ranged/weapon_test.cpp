// Ranged weapons: each kind fires from its own pool with its own projectile, plays its effect
// or hides the projectile in hand until the reload event; straight and aimed shots; the pitch a
// shot leaves with.
#include "RangedScene.h"

namespace ranged_test {
namespace {

// Brings an Euler x angle from 0..360 into a signed range, so tests can compare it with small
// tilts: 335 becomes -25 and 40 stays 40. Positive is nose-down, negative is nose-up.
float PitchOf(Quaternion q) {
    float x = q.eulerAngles().x;
    return x > 180.0f ? x - 360.0f : x;
}

class Weapons : public RangedScene {};

TEST_F(Weapons, EveryKindFiresItsProjectileAndHidesOrReloadsAsItsKindDoes) {
    // The order matters: each value is the index of its particle set in `sets` below, with None at
    // the empty slot 0.
    enum Fx { None, Pistol, Cannon, Muzzle };
    struct Case {
        Kind kind;
        const char* projectile;
        Fx effect;
        // `hidden` means the object at the launch point is inactive right after the shot;
        // `shownByReload` means Reload() brings it back. The second has no effect on the
        // expectations when the first is false.
        bool hidden, shownByReload;
    };
    const Case cases[] = {
        {Kind::BOW, "Arrow", None, false, false},
        {Kind::CROSSBOW, "Arrow", None, false, false},
        {Kind::PISTOL, "Bullet", Pistol, false, false},
        {Kind::CANNON, "Bullet_Cannon", Cannon, false, false},
        {Kind::CATAPULT, "Bullet_Cannon", None, true, true},
        {Kind::BALLISTA, "Bullet_Cannon", None, true, true},
        {Kind::RANGED_HORSEMAN, "Bullet_Cannon", None, true, true},
        {Kind::MAGE1, "Bullet_Cannon", None, true, false},
        {Kind::NINJA, "Bullet_Cannon", None, true, false},
        {Kind::ICE_DRAGON, "Bullet_Explosion", None, true, false},
        {Kind::M16, "Bullet", Muzzle, false, false},
        {Kind::AXE, "Arrow", None, true, true},
        {Kind::GRENADE, "Bullet_Explosion", None, true, true},
    };
    float x = 0.0f;
    // All rows run in one scene, so whatever an earlier kind spawned or started is still there
    // when the next one fires.
    for (const Case& c : cases) {
        SCOPED_TRACE(WeaponRanged::PoolTag(c.kind));
        ASSERT_NE(Pool(c.kind).item, nullptr) << "no template " << TemplateOf(c.kind);
        // Moves each shooter 10 units along x from the last, so they don't stand on one spot.
        x += 10.0f;
        WeaponRanged& w = Shooter(c.kind, "S" + std::to_string(static_cast<int>(c.kind)), true, Vector3(x, 0, -40));
        w.damage = 7.0f;
        w.Attack(25.0f, Vector3(x, 1.2f, 0), true, true);
        // Exactly one entry after one shot also shows that no earlier row fired from this pool.
        ASSERT_EQ(Pool(c.kind).list.size(), 1u);
        GameObject& shot = *Pool(c.kind).list[0].go;
        EXPECT_TRUE(shot.activeInHierarchy());
        bool found = false;
        for (auto& comp : shot.components())
            if (comp->type().name == c.projectile) found = true;
        EXPECT_TRUE(found) << "expected a " << c.projectile;
        // The hand-over: speed from the band (25 of 20..30 -> 30), damage, shooter.
        auto& d = Pool(c.kind).list[0];
        // The pool entry holds one pointer per projectile type and the first that is set gets
        // read. bulletExplosion is the unchecked fallback, so a further projectile type would need
        // its own branch here and in the damage chain.
        float speed = d.arrow ? d.arrow->speed : d.bullet ? d.bullet->speed : d.bulletCannon ? d.bulletCannon->speed
                                                                                               : d.bulletExplosion->speed;
        float damage = d.arrow ? d.arrow->damage : d.bullet ? d.bullet->damage : d.bulletCannon ? d.bulletCannon->damage
                                                                                                  : d.bulletExplosion->damage;
        EXPECT_FLOAT_EQ(speed, 30.0f);
        EXPECT_FLOAT_EQ(damage, 7.0f);
        // Exact equality works because no frame has run since Attack, so the shot has not yet
        // moved.
        EXPECT_EQ(shot.transform().position(), w.projectileStartTransform->position());

        GameObject& hand = w.projectileStartTransform->gameObject();
        EXPECT_EQ(hand.activeSelf(), !c.hidden);
        w.Reload();
        // Bow: active before and after. Catapult: inactive, then active again. Mage: inactive both
        // times, since its reload does not restore the object.
        EXPECT_EQ(hand.activeSelf(), !c.hidden || c.shownByReload);

        const std::vector<ParticlesValues>* sets[] = {nullptr, &effects->RifleParticlesValues,
                                                      &effects->CannonParticleValues, &effects->MuzzleParticlesValues};
        // Starts at 1 because slot 0 is null. For a kind with effect None, all three sets must be
        // silent.
        for (int s = 1; s <= 3; ++s) {
            bool playing = (*sets[s])[0].thisParticle->isPlaying();
            EXPECT_EQ(playing, c.effect == s) << "effect set " << s;
            if (playing) {
                EXPECT_EQ((*sets[s])[0].thisTransform->position(), w.projectileStartTransform->position());
            }
        }
        // Without this wait, a Pistol effect still playing would fail the next row, which expects
        // only the Cannon set to play.
        Run(0.7f);  // let effects end before the next kind
        for (auto* set : sets)
            if (set) {
                EXPECT_FALSE((*set)[0].thisParticle->isPlaying());
            }
    }
}

TEST_F(Weapons, StraightShotOfAUnitNotFacingItsTargetFliesAlongTheWeapon) {
    WeaponRanged& w = Shooter(Kind::CROSSBOW, "A", true, Vector3(0, 0, 0), 0.0f);  // faces +z
    PlayerMovement& shooter = *w.parent->gameObject().GetComponent<PlayerMovement>();
    PlayerMovement& beside = Unit("E1", false, Vector3(15, 0, 0));
    shooter.targetEnemy = beside.playerBotInfo;
    // The target stands 90 degrees to the right, at +x, yet the shot is expected to leave along
    // +z.
    shooter.AttackRanged(false, false);
    auto& d = Pool(Kind::CROSSBOW).list.at(0);
    EXPECT_NEAR(Vector3::Angle(d.trans->forward(), Vector3::forward()), 0.0f, 0.01f);
    // A straight shot is aimed at a point the target's distance ahead: same speed band.
    EXPECT_FLOAT_EQ(d.arrow->speed, 20.0f);

    // Facing it, the shot goes at the target instead.
    w.parent->gameObject().transform().SetRotation(Quaternion::Euler(0, 90, 0));
    // Same arguments as the first shot, so the shooter's facing alone accounts for the different
    // direction.
    shooter.AttackRanged(false, false);
    auto& d2 = Pool(Kind::CROSSBOW).list.at(1);
    EXPECT_LT(Vector3::Angle(d2.trans->forward(), Vector3::right()), 5.0f);
    EXPECT_NEAR(PitchOf(d2.trans->rotation()), 0.0f, 1e-3f) << "aimed shots still leave level";
}

TEST_F(Weapons, FlyingIceDragonKeepsTheLaunchPitchWhileOtherShotsLeaveLevel) {
    // Launch point tilted 40 degrees nose-down, as a dragon's head in flight.
    WeaponRanged& w = Shooter(Kind::ICE_DRAGON, "Dragon", true, Vector3(0, 0, 0), 0.0f, Vector3(0, 6, 1),
                              Quaternion::Euler(40, 0, 0));
    PlayerMovement& dragon = *w.parent->gameObject().GetComponent<PlayerMovement>();
    dragon.specialBotType = SpecialBotType::DRAGON_PROJECTILE;
    dragon.targetEnemy = Unit("E1", false, Vector3(0, 0, 10)).playerBotInfo;

    // Between the two shots only the movement state changes; the launch point stays tilted by 40
    // degrees. The pitch is therefore 40 while flying and 0 when idle.
    dragon.ChangeState(MovementState::START_FLYING);
    dragon.AttackRanged(true, false);
    EXPECT_NEAR(PitchOf(Pool(Kind::ICE_DRAGON).list.at(0).trans->rotation()), 40.0f, 0.01f);

    dragon.ChangeState(MovementState::IDLE);
    dragon.AttackRanged(true, false);
    EXPECT_NEAR(PitchOf(Pool(Kind::ICE_DRAGON).list.at(1).trans->rotation()), 0.0f, 0.01f);
}

TEST_F(Weapons, ABandOfPitchesLobsFartherShotsHigher) {
    WeaponRanged& w = Shooter(Kind::BOW, "A", true, Vector3(0, 0, -40));
    // With this set, distance decides the pitch: 10 units gives -10 degrees and 40 units gives
    // -25, both nose-up.
    w.shouldRotate = true;
    w.Attack(10.0f, Vector3(0, 1.2f, -30), true, true);
    w.Attack(40.0f, Vector3(0, 1.2f, 0), true, true);
    EXPECT_NEAR(PitchOf(Pool(Kind::BOW).list.at(0).trans->rotation()), -10.0f, 0.01f);
    EXPECT_NEAR(PitchOf(Pool(Kind::BOW).list.at(1).trans->rotation()), -25.0f, 0.01f);
    // Read after the second shot, so the 2 belongs to the distance of 40.
    EXPECT_FLOAT_EQ(w.t, 2.0f) << "the weapon keeps the raw parameter of its last shot";
}

TEST_F(Weapons, AKindWithoutItsPoolFiresNothing) {
    WeaponRanged& w = Shooter(Kind::NINJA, "N", true, Vector3(0, 0, 0));
    // Clears only this weapon's pointer; the scene's pool is still read below to show that nothing
    // was spawned.
    w.poolManager_BulletNinja = nullptr;  // as in a scene lacking that pool
    w.Attack(10.0f, Vector3(0, 1, 10), true, true);
    EXPECT_TRUE(Pool(Kind::NINJA).list.empty());
    // A ninja's shot normally hides this object, as the table above expects, so finding it active
    // shows that the failed attack left the hand untouched.
    EXPECT_TRUE(w.projectileStartTransform->gameObject().activeSelf());
}

}  // namespace
}  // namespace ranged_test
