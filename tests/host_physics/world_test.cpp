// The physics world inside a running World: trigger entry, contacts, separation of crowds,
// sweeping of fast projectiles, bodies owning child colliders, queries and layers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/core/Host.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Shapes.h"

using namespace host;

namespace {
// The frame length Steps uses; the tests count each such frame as one physics step.
constexpr float kStep = 0.02f;

// Keeps the names of what touched its object in the order the calls came, so tests can check the
// number and the order of touches as well as the partner.
struct Hits : Component {
    std::vector<std::string> triggers, contacts;
    void OnTriggerEnter(Collider& other) override { triggers.push_back(other.gameObject().name); }
    void OnCollisionEnter(GameObject& other) override { contacts.push_back(other.name); }
};

// Moves its object forward every frame, as projectiles do.
struct Flyer : Component {
    float speed = 0.0f;
    void Update() override {
        // Sets the transform directly instead of asking the body to move, so the object jumps by
        // speed times the frame time: at speed 100 and a frame of 0.02 that is 2 units.
        transform().SetPosition(transform().position() + transform().forward() * (speed * Time::deltaTime()));
    }
};

// Each test gets a new fixture and with it a new World, so objects and recorded touches do not
// carry over between tests.
class PhysicsFixture : public ::testing::Test {
protected:
    World world;

    // A solid, movable body. The capsule is 2 high and centred 1 above the object, so it stands
    // from the given position up to y + 2; tests that aim at its middle use y = 1.
    GameObject& Unit(const std::string& name, Vector3 pos, float radius = 0.5f, float mass = 1.0f) {
        GameObject& g = world.CreateObject(name);
        g.transform().SetPosition(pos);
        auto& rb = g.AddComponent<Rigidbody>();
        rb.mass = mass;
        auto& c = g.AddComponent<CapsuleCollider>();
        c.radius = radius;
        c.height = 2.0f;
        c.center = {0, 1, 0};
        g.AddComponent<Hits>();
        return g;
    }
    // Has no Rigidbody, so it counts as static unless it is placed under an object with one. Its
    // centre is the object's position itself, not 1 above it as in Unit.
    GameObject& Ball(const std::string& name, Vector3 pos, float radius, bool trigger = true) {
        GameObject& g = world.CreateObject(name);
        g.transform().SetPosition(pos);
        auto& c = g.AddComponent<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        g.AddComponent<Hits>();
        return g;
    }
    // Dereferences without a check, so the object must still have its Hits.
    static Hits& H(GameObject& g) { return *g.GetComponent<Hits>(); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kStep);
    }
    PhysicsWorld& pw() { return world.System<PhysicsWorld>(); }
};

using Names = std::vector<std::string>;
}  // namespace

TEST_F(PhysicsFixture, TriggerEntryOncePerStartOfOverlapOnBothObjects) {
    GameObject& unit = Unit("unit", {0, 0, 0});
    GameObject& ball = Ball("ball", {3, 1, 0}, 0.3f);
    Steps(2);
    EXPECT_TRUE(H(unit).triggers.empty());

    // The axis is now 0.6 away against radii of 0.5 and 0.3, an overlap of 0.2; at x = 3 there was
    // a gap of 2.2.
    ball.transform().SetPosition({0.6f, 1, 0});
    Steps(5);  // stays inside: still the one entry
    EXPECT_EQ(H(unit).triggers, Names{"ball"});
    EXPECT_EQ(H(ball).triggers, Names{"unit"});
    EXPECT_EQ(unit.transform().position(), Vector3(0, 0, 0)) << "a trigger pushes nothing";

    // Leaving takes two steps: the first sweeps the ball's path out, which starts inside.
    ball.transform().SetPosition({3, 1, 0});
    Steps(2);
    ball.transform().SetPosition({0.6f, 1, 0});
    Steps(1);
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument
    // in two.
    EXPECT_EQ(H(unit).triggers, (Names{"ball", "ball"}));
}

// Touches go only to the parts whose class handles them, found from the class: a handler added
// after the collider, behind parts that handle nothing, or inherited from its base still hears.
struct Quiet : Component {};
struct Counter : Component {
    int triggers = 0;
    void OnTriggerEnter(Collider&) override { ++triggers; }
};
// Declares no handler of its own, so a lookup that considered just the most derived class would
// miss it.
struct InheritedCounter : Counter {};

TEST_F(PhysicsFixture, HandlersAnywhereOnTheObjectHearTheirTouches) {
    GameObject& ball = world.CreateObject("Ball");
    auto& sphere = ball.AddComponent<SphereCollider>();
    sphere.radius = 0.5f;
    sphere.isTrigger = true;
    ball.AddComponent<Quiet>();
    InheritedCounter& inherited = ball.AddComponent<InheritedCounter>();
    // The capsule's lower core end is at (0.3, 0.5), about 0.58 from the ball's centre, well
    // within the two radii of 0.5.
    GameObject& unit = Unit("U", {0.3f, 0, 0});
    unit.AddComponent<Quiet>();
    Counter& counter = unit.AddComponent<Counter>();
    GameObject& post = world.CreateObject("Post");  // solid, touching the unit: a contact, not a trigger
    post.transform().SetPosition({0.9f, 0, 0});
    auto& box = post.AddComponent<BoxCollider>();
    // The post's near face is at x = 0.65 and the unit reaches 0.8, so they touch, while the ball
    // ends at 0.5 and stays clear of the post.
    box.size = {0.5f, 2.0f, 0.5f};
    Counter& postCounter = post.AddComponent<Counter>();
    Steps(2);
    EXPECT_EQ(inherited.triggers, 1);
    EXPECT_EQ(counter.triggers, 1);
    // A solid touch goes to OnCollisionEnter, so a part that handles just triggers hears nothing.
    EXPECT_EQ(postCounter.triggers, 0);
    EXPECT_EQ(H(unit).triggers, Names{"Ball"});
    EXPECT_EQ(H(unit).contacts, Names{"Post"});
}

namespace {
struct Tally : Component {
    int triggers = 0;
    void OnTriggerEnter(Collider&) override { ++triggers; }
};
// Takes on a new part the first time it hears a touch.
struct Recruiter : Component {
    Tally* recruit = nullptr;
    void OnTriggerEnter(Collider&) override {
        // This adds a part to the object while its touch is still being handed out, so the
        // delivery has to cope with a list of parts that grows under it.
        if (!recruit) recruit = &gameObject().AddComponent<Tally>();
    }
};
}  // namespace

TEST_F(PhysicsFixture, TouchesReachThePartsTheObjectHasWhenTheyHappen) {
    GameObject& unit = Unit("unit", {0, 0, 0});
    auto& recruiter = unit.AddComponent<Recruiter>();
    unit.AddComponent<Flyer>();  // a part with no say in touches, between those with one
    GameObject& ball = Ball("ball", {0.6f, 1, 0}, 0.3f);
    // Switching the object off ends the touch, so the step after switching it on reports a new one
    // without moving anything.
    auto again = [&] {  // a new start of the same touch
        ball.SetActive(false);
        ball.SetActive(true);
        Steps(1);
    };
    Steps(1);
    ASSERT_NE(recruiter.recruit, nullptr);
    EXPECT_EQ(recruiter.recruit->triggers, 1) << "a part added by a handler hears the touch that brought it";
    again();
    EXPECT_EQ(H(unit).triggers.size(), 2u);
    EXPECT_EQ(recruiter.recruit->triggers, 2);

    // One part goes and another comes in the same frame: as many parts as before, other ones.
    world.Destroy(H(unit));
    // Added before the old part is really gone, since Destroy takes effect at the end of the
    // frame.
    Tally& newcomer = unit.AddComponent<Tally>();
    // The ball never left, so this frame reports no entry: newcomer still stands at 0 and gets its
    // single touch from again().
    Steps(1);  // the part is gone at the frame's end
    again();
    EXPECT_EQ(unit.GetComponent<Hits>(), nullptr);
    EXPECT_EQ(newcomer.triggers, 1);
    // One touch from the first step and one from each of the two restarts.
    EXPECT_EQ(recruiter.recruit->triggers, 3);
}

TEST_F(PhysicsFixture, ReenablingMakesANewStart) {
    GameObject& unit = Unit("unit", {0, 0, 0});
    GameObject& ball = Ball("ball", {0.6f, 1, 0}, 0.3f);
    Steps(1);
    ASSERT_EQ(H(unit).triggers.size(), 1u);

    // Off and on again between two steps still counts.
    ball.GetComponent<SphereCollider>()->SetEnabled(false);
    // No step sees the collider disabled, so comparing the touching pairs of two steps is not
    // enough: the re-enabling itself has to end the old touch.
    ball.GetComponent<SphereCollider>()->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(H(unit).triggers.size(), 2u);

    ball.SetActive(false);
    Steps(2);
    EXPECT_EQ(H(unit).triggers.size(), 2u) << "an inactive object touches nothing";
    ball.SetActive(true);
    Steps(1);
    EXPECT_EQ(H(unit).triggers.size(), 3u);
    EXPECT_EQ(H(ball).triggers.size(), 3u);
}

TEST_F(PhysicsFixture, CollidersOfOneBodyNeverReportEachOther) {
    GameObject& unit = Unit("unit", {0, 0, 0});
    // The blade sits two objects below the body, so its collider has to find its Rigidbody further
    // up than the direct parent.
    GameObject& arm = world.CreateObject("arm", &unit.transform());
    GameObject& blade = world.CreateObject("blade", &arm.transform());
    blade.transform().SetLocalPosition({0, 1, 0.6f});
    auto& vol = blade.AddComponent<BoxCollider>();
    vol.isTrigger = true;
    // Centred at z = 0.6 and 1 long, the box covers z 0.1 to 1.1: it lies partly inside its own
    // unit's capsule and reaches 0.1 into the enemy, whose front is at z = 1.0. The two capsules
    // themselves stay 0.5 apart.
    vol.size = {0.2f, 0.2f, 1.0f};
    blade.AddComponent<Hits>();
    EXPECT_EQ(vol.attachedRigidbody(), unit.GetComponent<Rigidbody>());

    GameObject& enemy = Unit("enemy", {0, 0, 1.5f});
    Steps(3);
    EXPECT_EQ(H(blade).triggers, Names{"enemy"});
    EXPECT_EQ(H(enemy).triggers, Names{"blade"});
    // A touch is told to the object holding the collider, not to the owner of the body, so the
    // unit hears nothing of its blade's touch.
    EXPECT_TRUE(H(unit).triggers.empty());
}

TEST_F(PhysicsFixture, ContactOnceWhenSolidsStartTouchingAndStayingTouching) {
    GameObject& a = Unit("a", {0, 0, 0});
    GameObject& b = Unit("b", {3, 0, 0});
    Ball("wall", {-1.4f, 1, 0}, 0.5f, false);  // static: touches a once pushed there
    Steps(1);
    EXPECT_TRUE(H(a).contacts.empty());
    // b walks into a and keeps pressing for a while.
    auto* rb = b.GetComponent<Rigidbody>();
    // b has 2 units of free way before the capsules meet, which takes about 20 steps of 0.1; the
    // remaining steps press a to the left until it reaches the wall, 0.4 away.
    for (int i = 0; i < 40; ++i) {
        // The target starts from where the last step left the body, so pushes from a are kept and
        // b does not build up a distance to catch up on.
        rb->MovePosition(rb->position() + Vector3(-0.1f, 0, 0));
        Steps(1);
    }
    EXPECT_EQ(H(b).contacts, Names{"a"});
    // The order shows the course of events: b arrives first and then shoves a into the wall.
    // Continued pressing adds no further entries.
    EXPECT_EQ(H(a).contacts, (Names{"b", "wall"}));
    // The radii add up to 1.0, so at most 0.01 of overlap may remain under steady pressure.
    EXPECT_GT(b.transform().position().x - a.transform().position().x, 1.0f - 0.01f);
}

TEST_F(PhysicsFixture, MovesHappenInTheStepNotBefore) {
    GameObject& a = Unit("a", {0, 0, 0});
    auto* rb = a.GetComponent<Rigidbody>();
    rb->MovePosition({2, 0, 0});
    rb->MoveRotation(Quaternion::Euler(0, 90, 0));
    // The request is merely noted; reading the position before the step still gives the old place.
    EXPECT_EQ(rb->position(), Vector3(0, 0, 0));
    Steps(1);
    EXPECT_EQ(rb->position(), Vector3(2, 0, 0));
    // A turn of 90 degrees about y takes forward from +z to +x.
    EXPECT_EQ(a.transform().forward(), Vector3(1, 0, 0));
}

TEST_F(PhysicsFixture, FastProjectileDoesNotPassThroughAThinUnit) {
    // 100 units per second covers 2 units per step, far more than the unit is wide.
    GameObject& unit = Unit("unit", {0, 0, 0}, 0.4f);
    // One frame is shorter and one longer than the 0.02 of a step, so frames and steps do not line
    // up and the sweep has to work across both.
    for (float frame : {1.0f / 60.0f, 1.0f / 30.0f}) {
        // The unit is shared by both rounds, so the first shot's entry must be cleared.
        H(unit).triggers.clear();
        GameObject& shot = Ball("shot", {-10, 1, 0.1f}, 0.05f);
        shot.transform().SetForward({1, 0, 0});
        shot.AddComponent<Flyer>().speed = 100.0f;
        for (int i = 0; i < 20; ++i) world.Frame(frame);
        // Makes sure the shot really came out on the far side; otherwise one that stopped at the
        // unit would pass as well.
        EXPECT_GT(shot.transform().position().x, 5.0f);
        EXPECT_EQ(H(unit).triggers, Names{"shot"}) << "frame " << frame;
        world.DestroyImmediate(shot);
    }
}

TEST_F(PhysicsFixture, HeavierPushesLighterMoreAndKinematicIsNeverPushed) {
    GameObject& light = Unit("light", {0, 0, 0}, 0.5f, 1.0f);
    GameObject& heavy = Unit("heavy", {0.6f, 0, 0}, 0.5f, 3.0f);
    Steps(1);
    // The units start 0.6 apart with radii adding up to 1.0, so 0.4 has to be made up. It is
    // shared in inverse proportion to mass: with 1 against 3, the light one moves 0.3 and the
    // heavy one 0.1.
    float moveLight = -light.transform().position().x, moveHeavy = heavy.transform().position().x - 0.6f;
    EXPECT_NEAR(moveLight + moveHeavy, 0.4f, 1e-3f);
    EXPECT_NEAR(moveLight, 3.0f * moveHeavy, 1e-3f);

    GameObject& wall = Unit("dead", {5, 0, 0});
    wall.GetComponent<Rigidbody>()->isKinematic = true;
    // Starts 0.5 too close and must give way by the whole 0.5 to x = 6, although it is a thousand
    // times heavier: a kinematic body takes no share of the push.
    GameObject& pusher = Unit("pusher", {5.5f, 0, 0}, 0.5f, 1000.0f);
    Steps(3);
    EXPECT_EQ(wall.transform().position(), Vector3(5, 0, 0));
    EXPECT_NEAR(pusher.transform().position().x, 6.0f, 1e-3f);
}

TEST_F(PhysicsFixture, CrowdPacksWithoutInterpenetrating) {
    // 200 units dropped into a small square, heavily overlapping, with mixed masses.
    world.random().Seed(7);
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 200; ++i)
        crowd.push_back(&Unit("u" + std::to_string(i), {world.random().Range(-4.0f, 4.0f), 0, world.random().Range(-4.0f, 4.0f)},
                              0.4f, world.random().Range(1.0f, 3.0f)));
    // The units cover about 100 square units of ground but start on 64, so the crowd has to spread
    // outwards, and pushes need many steps to travel from the middle to the rim.
    Steps(60);
    float worst = 0.0f;
    for (size_t i = 0; i < crowd.size(); ++i)
        for (size_t j = i + 1; j < crowd.size(); ++j) {
            Vector3 d = crowd[i]->transform().position() - crowd[j]->transform().position();
            // Two radii of 0.4 less the distance between the centres: positive means overlap, and
            // pairs standing apart leave worst unchanged.
            worst = Mathf::Max(worst, 0.8f - d.magnitude());
        }
    EXPECT_LT(worst, 0.01f);
    // Compared exactly: pushes between upright capsules on the same ground must stay level and
    // lift nobody.
    for (GameObject* g : crowd) EXPECT_EQ(g->transform().position().y, 0.0f);
}

TEST_F(PhysicsFixture, SameStartsGiveTheSameBattle) {
    // Each run builds its own World with the same seed, so nothing but the starting state can be
    // shared between the two.
    auto run = [](std::vector<Vector3>& out, std::vector<uint32_t>& events) {
        World w;
        w.random().Seed(3);
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 150; ++i) {
            GameObject& g = w.CreateObject("u");
            g.transform().SetPosition({w.random().Range(-3.0f, 3.0f), 0, w.random().Range(-3.0f, 3.0f)});
            bodies.push_back(&g.AddComponent<Rigidbody>());
            g.AddComponent<CapsuleCollider>().radius = 0.4f;
        }
        for (int s = 0; s < 30; ++s) {
            // Draws each body 3 percent closer to the origin every step, which keeps the crowd
            // pressing and new touches coming.
            for (Rigidbody* rb : bodies) rb->MovePosition(rb->position() * 0.97f);
            w.Frame(kStep);
            // Folds a pair into one number that depends on which id comes first: (2, 5) gives
            // 15843 and (5, 2) gives 39597. Overflow wraps, as unsigned arithmetic does, and
            // equally in both runs.
            for (auto& e : w.System<PhysicsWorld>().lastEvents()) events.push_back(e.idA * 7919u + e.idB);
        }
        for (Rigidbody* rb : bodies) out.push_back(rb->position());
    };
    std::vector<Vector3> a, b;
    std::vector<uint32_t> ea, eb;
    run(a, ea);
    run(b, eb);
    ASSERT_EQ(a.size(), b.size());
    // Exact equality is intended, not a tolerance: a tiny difference grows from step to step into
    // another battle.
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].z, b[i].z);
    }
    EXPECT_EQ(ea, eb);
    // Two runs without any event would also compare equal.
    EXPECT_FALSE(ea.empty());
}

TEST_F(PhysicsFixture, OverlapSphereHonoursLayerMaskAndTriggers) {
    GameObject& a = Unit("a", {0, 0, 0});
    GameObject& b = Unit("b", {1.5f, 0, 0});
    GameObject& far = Unit("far", {9, 0, 0});
    GameObject& shot = Ball("shot", {-1, 1, 0}, 0.2f);
    b.layer = 8;
    Steps(1);
    // Keeps the order of the query's result, so the comparisons below also pin that order: the one
    // in which the objects were created.
    auto names = [](const std::vector<Collider*>& v) {
        Names n;
        for (Collider* c : v) n.push_back(c->gameObject().name);
        return n;
    };
    // From the centre at x = 0.5, b's surface is 0.5 away and the shot's 1.3, both within 2, while
    // far's is 8 away.
    EXPECT_EQ(names(Physics::OverlapSphere({0.5f, 1, 0}, 2.0f)), (Names{"a", "b", "shot"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0.5f, 1, 0}, 2.0f, LayerMask::Bit(8))), Names{"b"});
    // The mask drops b and the false drops triggers, which takes out the shot; a is left.
    EXPECT_EQ(names(Physics::OverlapSphere({0.5f, 1, 0}, 2.0f, ~LayerMask::Bit(8), false)), Names{"a"});
    EXPECT_TRUE(Physics::OverlapSphere({0.5f, 1, 0}, 2.0f, 0).empty());
    // A collider enabled after the step is found too.
    Ball("late", {0.5f, 3.2f, 0}, 0.5f);
    // The ball's centre is 2.2 above the query's and its radius 0.5 brings it within reach. No
    // step has run since it was created, so the query cannot rely on what the last step gathered.
    EXPECT_EQ(names(Physics::OverlapSphere({0.5f, 1, 0}, 2.0f)), (Names{"a", "b", "shot", "late"}));

    Collider* out[2];
    // Four colliders match but the array holds two: the call stops there and returns the number
    // written, not the number of matches.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0.5f, 1, 0}, 2.0f, out, 2), 2);
    EXPECT_EQ(out[0]->gameObject().name, "a");
    (void)far;
    (void)shot;
}

TEST_F(PhysicsFixture, IgnoredLayersNeitherTriggerNorPush) {
    Physics::IgnoreLayerCollision(3, 4);
    // Asked with the layers swapped, since the setting applies to the pair and not to a direction.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 3));
    GameObject& a = Unit("a", {0, 0, 0});
    GameObject& b = Unit("b", {0.5f, 0, 0});
    GameObject& ball = Ball("ball", {0, 1, 0}, 0.3f);
    a.layer = 3;
    b.layer = 4;
    ball.layer = 4;
    Steps(2);
    EXPECT_EQ(a.transform().position(), Vector3(0, 0, 0));
    EXPECT_TRUE(H(a).triggers.empty());
    EXPECT_TRUE(H(a).contacts.empty());
    // b and the ball share layer 4, and ignoring 3 against 4 does not affect touches within 4.
    EXPECT_EQ(H(b).triggers, Names{"ball"});
    Physics::IgnoreLayerCollision(3, 4, false);
    Steps(1);
    // The two overlapped all along, but while their layers were ignored it was no touch, so
    // lifting the rule counts as a new start.
    EXPECT_EQ(H(a).triggers, Names{"ball"});
    EXPECT_GT(b.transform().position().x - a.transform().position().x, 0.99f);
}

TEST_F(PhysicsFixture, RaycastFindsTheNearestColliderOnTheMask) {
    GameObject& a = Unit("a", {0, 0, 0});
    GameObject& b = Unit("b", {0, 0, 5});
    a.layer = 2;
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, -10}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "a");
    // The ray starts at z = -10 and a's surface is at z = -0.5.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
    // Leaving out layer 2 makes the ray pass through a and reach b behind it.
    ASSERT_TRUE(Physics::Raycast({0, 1, -10}, {0, 0, 1}, hit, 100.0f, ~LayerMask::Bit(2)));
    EXPECT_EQ(hit.collider, b.GetComponent<Collider>());
    // The nearest surface is 9.5 away, beyond a reach of 5.
    EXPECT_FALSE(Physics::Raycast({0, 1, -10}, {0, 0, 1}, 5.0f));
}

TEST_F(PhysicsFixture, DestroyedBodyAndCollidersLeaveTheWorld) {
    GameObject& a = Unit("a", {0, 0, 0});
    GameObject& b = Unit("b", {0.5f, 0, 0});
    GameObject& child = world.CreateObject("child", &b.transform());
    child.AddComponent<SphereCollider>().radius = 0.2f;
    Steps(1);
    ASSERT_EQ(pw().colliderCount(), 3u);
    // Removes just the body, at the end of the frame; the object, its capsule and the child stay.
    Destroy(*b.GetComponent<Rigidbody>());
    Steps(1);
    // The child's collider is static now; b's capsule too. a still gets pushed out of both.
    EXPECT_EQ(child.GetComponent<Collider>()->attachedRigidbody(), nullptr);
    // Takes the child along with b, so two of the three colliders go at once.
    world.DestroyImmediate(b);
    Steps(1);
    EXPECT_EQ(pw().colliderCount(), 1u);
    // The first overlap pushed a to the left, out of reach of this query, so anything found here
    // would be a collider that no longer exists.
    EXPECT_TRUE(Physics::OverlapSphere({0.5f, 1, 0}, 0.1f).empty());
    (void)a;
}

TEST_F(PhysicsFixture, CollidersLeavingMidBattleLeaveNoStalePairs) {
    // A row of units pushing into each other, each holding a trigger ball in a hand below an arm
    // (a collider two objects under its body, overlapping its own body's capsule).
    std::vector<GameObject*> row;
    for (int i = 0; i < 24; ++i) {
        // Neighbours stand 0.9 apart with radii of 0.5, so each touches the next by 0.1 from the
        // start.
        GameObject& u = Unit("u" + std::to_string(i), {0.9f * static_cast<float>(i), 0, 0});
        GameObject& arm = world.CreateObject("arm" + std::to_string(i), &u.transform());
        GameObject& hand = world.CreateObject("hand" + std::to_string(i), &arm.transform());
        hand.transform().SetLocalPosition({0, 1, 0.5f});
        auto& ball = hand.AddComponent<SphereCollider>();
        ball.radius = 0.15f;
        ball.isTrigger = true;
        row.push_back(&u);
    }
    Steps(2);
    // A unit destroyed with its parts at once, another's body switched off (its colliders stand
    // still now, and the other bodies change places), a third's hand disabled.
    world.DestroyImmediate(*row[5]);
    row[9]->GetComponent<Rigidbody>()->SetEnabled(false);
    row[14]->transform().Find("arm14/hand14")->gameObject().GetComponent<Collider>()->SetEnabled(false);
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        Steps(1);
        std::vector<PhysicsWorld::PairEvent> found;
        pw().TouchingNow(found);
        std::set<std::pair<const Collider*, const Collider*>> got, want;
        // Sorts each pair by address, so the same two colliders compare equal whichever of them
        // was reported first.
        for (const auto& e : found) got.insert(std::minmax<const Collider*>(e.a, e.b));
        std::vector<const Collider*> live;
        // row[5] points to a destroyed object, so it may be compared as a pointer but not looked
        // into. The others give their capsule and their hand: the name u7 leads to arm7/hand7.
        for (GameObject* u : row)
            if (u != row[5])
                for (Transform* t : {&u->transform(), u->transform().Find("arm" + u->name.substr(1) + "/hand" + u->name.substr(1))})
                    if (auto* c = t->gameObject().GetComponent<Collider>(); c && c->enabled()) live.push_back(c);
        for (size_t i = 0; i < live.size(); ++i)
            for (size_t j = i + 1; j < live.size(); ++j) {
                const Collider* a = live[i];
                const Collider* b = live[j];
                // Skips two colliders of the same body and, as both are null then, two that have
                // none.
                if (a->attachedRigidbody() == b->attachedRigidbody()) continue;
                physics::Shape sa = a->WorldShape(), sb = b->WorldShape();
                // Triggers touch when they really overlap, solids already when closer than the
                // contact offset; the expected set has to use the same rule as the world.
                bool touching = a->isTrigger || b->isTrigger ? physics::Overlapping(sa, sb)
                                                             : physics::Distance(sa, sb).distance < pw().contactOffset;
                if (touching) want.insert(std::minmax(a, b));
            }
        // Guards against a comparison of two nearly empty sets.
        EXPECT_GT(want.size(), 20u);
        EXPECT_EQ(got, want);
    }
    // 24 units with two colliders each make 48; the destroyed unit takes two and the disabled hand
    // one. Switching off a body removes no collider.
    EXPECT_EQ(pw().colliderCount(), 45u);
}

TEST_F(PhysicsFixture, ReparentingMovesAColliderToItsNewBody) {
    GameObject& a = Unit("a", {0, 0, 0});
    GameObject& b = Unit("b", {5, 0, 0});
    GameObject& spear = Ball("spear", {0.2f, 1, 0.4f}, 0.1f);
    Steps(1);
    EXPECT_EQ(H(spear).triggers, Names{"a"});
    // a stands unturned at the origin, so the spear's position is the same relative to a as in the
    // world.
    spear.transform().SetParent(&a.transform());
    // Puts b's axis 0.5 from the spear, within the radii of 0.5 and 0.1.
    b.transform().SetPosition({0.2f, 0, 0.9f});
    Steps(1);
    // Part of a now: it never reports a again; b, arriving, is a new touch for both.
    EXPECT_EQ(H(spear).triggers, (Names{"a", "b"}));
}

TEST_F(PhysicsFixture, ColliderShapeFollowsCentreRotationAndScale) {
    // A rider's long capsule: along z, turned to face +x, on an object scaled by 2.
    GameObject& horse = world.CreateObject("horse");
    horse.transform().SetPosition({10, 0, 5});
    horse.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    horse.transform().SetLocalScale({2, 2, 2});
    auto& c = horse.AddComponent<CapsuleCollider>();
    // Direction 2 lays the capsule along the object's local z axis.
    c.direction = 2;
    c.radius = 0.5f;
    c.height = 3.0f;
    c.center = {0, 0.5f, 0.25f};
    Bounds b = c.bounds();
    // The local centre (0, 0.5, 0.25) doubles to (0, 1, 0.5), the turn makes it (0.5, 1, 0), and
    // the position (10, 0, 5) is added. Height 6 and radius 1 after scaling give 3 along x and 1
    // across. No step has run, so the bounds come straight from the transform.
    EXPECT_EQ(b.center, Vector3(10.5f, 1, 5));
    EXPECT_EQ(b.extents, Vector3(3, 1, 1));
    EXPECT_EQ(c.ClosestPoint({20, 1, 5}), Vector3(13.5f, 1, 5));
    EXPECT_EQ(c.ClosestPoint({11, 1, 5}), Vector3(11, 1, 5)) << "a point inside is its own closest point";

    auto& box = horse.AddComponent<BoxCollider>();
    box.size = {1, 2, 4};
    // Half of (1, 2, 4) doubled is (1, 2, 4) again, and the quarter turn swaps x and z.
    EXPECT_EQ(box.bounds().extents, Vector3(4, 2, 1));
}

TEST_F(PhysicsFixture, CollidersWithoutABodyNeverMeetEachOther) {
    // Two flying shots crossing, or a shot in a static wall: neither side belongs to a body.
    GameObject& shot = Ball("shot", {0, 1, 0}, 0.3f);
    // The spheres overlap by 0.6, so distance is not what keeps them from touching.
    GameObject& wall = Ball("wall", {0.2f, 1, 0}, 0.5f, false);
    Steps(2);
    EXPECT_TRUE(H(shot).triggers.empty());
    EXPECT_TRUE(H(wall).triggers.empty());
}

TEST_F(PhysicsFixture, LayerMasksByName) {
    LayerMask::SetLayerName(8, "Bot");
    LayerMask::SetLayerName(9, "Weapon");
    EXPECT_EQ(LayerMask::NameToLayer("Bot"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Nothing"), -1);
    EXPECT_EQ(LayerMask::LayerToName(9), "Weapon");
    // The unknown name adds no bit, although NameToLayer gives -1 for it, which could not be used
    // as a shift.
    EXPECT_EQ(LayerMask::GetMask({"Bot", "Weapon", "Nothing"}), (1 << 8) | (1 << 9));
    GameObject& bot = Unit("bot", {0, 0, 0});
    bot.layer = LayerMask::NameToLayer("Bot");
    // Lies within the query's reach as well, 0.2 from its centre, so the mask alone keeps it out.
    Unit("other", {1.2f, 0, 0});
    Steps(1);
    auto found = Physics::OverlapSphere({0.5f, 1, 0}, 1.0f, LayerMask::GetMask({"Bot"}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->gameObject(), &bot);
}
