// Physics scenarios: two blocks of unit capsules march into each other and melee (each unit
// swinging one weapon trigger volume), with projectile triggers in flight and sphere queries
// every step. The same scenario runs on the host's physics world and on Bullet (rigid capsules,
// ghost objects for the triggers). A third, untimed run replays the host's battle in a Bullet
// collision world step by step, to check both find the same trigger-entry and contact pairs.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Bench.h"
#include "host/core/Host.h"
#include "host/physics/PhysicsWorld.h"

namespace {
using namespace host;

constexpr float kDt = 0.02f;
constexpr int kSteps = 500;
constexpr int kProjectiles = 500;
constexpr int kQueries = 50;
constexpr float kRadius = 0.4f, kHeight = 2.0f;
constexpr float kMarch = 0.04f;  // distance per step
constexpr float kShotSpeed = 25.0f;
constexpr float kShotHalf[3] = {0.3f, 0.05f, 0.05f};
constexpr float kBladeHalf[3] = {0.05f, 0.05f, 0.4f};
constexpr float kBladeReach = 0.8f, kPivotHeight = 1.2f;
constexpr float kQueryRadius = 2.0f;
constexpr int kUnitLayer = 8, kWeaponLayer = 9, kShotLayer = 10;
constexpr float kContact = 0.01f;

// The fixed, seeded scenario both engines play.
struct Scenario {
    int perSide = 0;
    float halfWidth = 0, fieldX = 0;
    std::vector<Vector3> unitStart;  // on the ground
    std::vector<float> mass, phase;
    std::vector<Vector3> shotStart;
    std::vector<float> shotDir;  // +1 or -1 along x
    std::vector<Vector3> queries;  // kSteps * kQueries centres

    explicit Scenario(int n) : perSide(n) {
        RandomGenerator rng(20261222);
        int width = std::max(10, static_cast<int>(std::lround(std::sqrt(static_cast<double>(n) * 1.6))));
        int depth = (n + width - 1) / width;
        halfWidth = width * 0.5f;
        fieldX = 4.0f + depth;
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < n; ++i) {
                int row = i / width, col = i % width;
                float sx = side == 0 ? -1.0f : 1.0f;
                unitStart.push_back({sx * (2.0f + row * 1.0f) + rng.Range(-0.1f, 0.1f), 0.0f,
                                     (col - width * 0.5f) * 1.0f + rng.Range(-0.1f, 0.1f)});
                mass.push_back(rng.Range(1.0f, 2.0f));
                phase.push_back(rng.Range(0.0f, 6.283f));
            }
        for (int i = 0; i < kProjectiles; ++i) {
            shotStart.push_back({rng.Range(-fieldX, fieldX), rng.Range(0.3f, 2.2f), rng.Range(-halfWidth, halfWidth)});
            shotDir.push_back(i % 2 ? 1.0f : -1.0f);
        }
        for (int i = 0; i < kSteps * kQueries; ++i)
            queries.push_back({rng.Range(-fieldX * 0.5f, fieldX * 0.5f), 1.0f, rng.Range(-halfWidth, halfWidth)});
    }
    int units() const { return 2 * perSide; }
    float Forward(int unit) const { return unit < perSide ? 1.0f : -1.0f; }
    float SwingDegrees(int unit, int step) const { return 50.0f * std::sin(step * 0.3f + phase[static_cast<size_t>(unit)]); }
    // Where a shot is at a step, with its wrap back to the far end (a fresh launch) when it leaves.
    bool ShotAt(int i, int step, Vector3& pos) const {
        float span = 2.0f * fieldX;
        Vector3 s = shotStart[static_cast<size_t>(i)];
        float x = s.x + shotDir[static_cast<size_t>(i)] * kShotSpeed * kDt * static_cast<float>(step) + fieldX;
        float wraps = std::floor(x / span);
        x -= wraps * span;
        pos = {x - fieldX, s.y, s.z};
        float prevX = s.x + shotDir[static_cast<size_t>(i)] * kShotSpeed * kDt * static_cast<float>(step - 1) + fieldX;
        return std::floor(prevX / span) != wraps;  // relaunched this step
    }
};

// Object indices shared by both engines: units, then weapons, then shots.
inline uint64_t Key(int a, int b, bool trigger) {
    if (a > b) std::swap(a, b);
    return (uint64_t(uint32_t(a)) << 33) | (uint64_t(uint32_t(b)) << 1) | (trigger ? 1u : 0u);
}

// Pairs that started touching: in `now` but not in `before` (both sorted).
size_t Starts(const std::vector<uint64_t>& before, const std::vector<uint64_t>& now, std::vector<uint64_t>* out) {
    size_t n = 0, i = 0;
    for (uint64_t k : now) {
        while (i < before.size() && before[i] < k) ++i;
        if (i < before.size() && before[i] == k) continue;
        ++n;
        if (out) out->push_back(k);
    }
    return n;
}

// ---------------------------------------------------------------- the host's world

struct OursBattle {
    const Scenario& sc;
    World world;
    PhysicsWorld* pw = nullptr;
    std::vector<Rigidbody*> bodies;
    std::vector<Transform*> weapons;
    std::vector<GameObject*> shots;
    std::unordered_map<const Collider*, int> index;
    std::vector<Collider*> found;
    long long queryHits = 0;

    explicit OursBattle(const Scenario& s) : sc(s) {
        pw = &world.System<PhysicsWorld>();
        int n = sc.units();
        for (int i = 0; i < n; ++i) {
            GameObject& g = world.CreateObject("unit");
            g.layer = kUnitLayer;
            g.transform().SetPosition(sc.unitStart[static_cast<size_t>(i)]);
            g.transform().SetForward({sc.Forward(i), 0, 0});
            auto& rb = g.AddComponent<Rigidbody>();
            rb.mass = sc.mass[static_cast<size_t>(i)];
            auto& c = g.AddComponent<CapsuleCollider>();
            c.radius = kRadius;
            c.height = kHeight;
            c.center = {0, kHeight * 0.5f, 0};
            bodies.push_back(&rb);
            index[&c] = i;
        }
        for (int i = 0; i < n; ++i) {
            GameObject& w = world.CreateObject("weapon", &bodies[static_cast<size_t>(i)]->transform());
            w.layer = kWeaponLayer;
            w.transform().SetLocalPosition({0, kPivotHeight, 0});
            auto& b = w.AddComponent<BoxCollider>();
            b.isTrigger = true;
            b.size = {kBladeHalf[0] * 2, kBladeHalf[1] * 2, kBladeHalf[2] * 2};
            b.center = {0, 0, kBladeReach};
            weapons.push_back(&w.transform());
            index[&b] = n + i;
        }
        for (int i = 0; i < kProjectiles; ++i) {
            GameObject& g = world.CreateObject("shot");
            g.layer = kShotLayer;
            Vector3 p;
            sc.ShotAt(i, 0, p);
            g.transform().SetPosition(p);
            auto& b = g.AddComponent<BoxCollider>();
            b.isTrigger = true;
            b.size = {kShotHalf[0] * 2, kShotHalf[1] * 2, kShotHalf[2] * 2};
            shots.push_back(&g);
            index[&b] = 2 * n + i;
        }
        found.reserve(1024);
        world.Frame(0.0f);  // runs creation; no physics step yet
    }

    // The game's part of a step: marching, swinging, flying.
    void Drive(int step) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            Rigidbody& rb = *bodies[i];
            Vector3 p = rb.position();
            p.x += sc.Forward(static_cast<int>(i)) * kMarch;
            p.y = 0.0f;
            rb.MovePosition(p);
            weapons[i]->SetLocalRotation(Quaternion::Euler(0, sc.SwingDegrees(static_cast<int>(i), step), 0));
        }
        for (int i = 0; i < kProjectiles; ++i) {
            Vector3 p;
            bool relaunch = sc.ShotAt(i, step, p);
            GameObject& g = *shots[static_cast<size_t>(i)];
            if (relaunch) g.SetActive(false);
            g.transform().SetPosition(p);
            if (relaunch) g.SetActive(true);
        }
    }
    void Physics(int step) {
        pw->PhysicsStep(kDt);
        int mask = LayerMask::Bit(kUnitLayer);
        for (int q = 0; q < kQueries; ++q)
            queryHits += pw->OverlapSphere(sc.queries[static_cast<size_t>(step * kQueries + q)], kQueryRadius, mask, true,
                                           found);
    }
    void Touching(std::vector<uint64_t>& out) {
        static std::vector<PhysicsWorld::PairEvent> pairs;
        pw->TouchingNow(pairs);
        out.clear();
        for (auto& e : pairs)
            out.push_back(Key(index.at(e.a), index.at(e.b), e.kind == PhysicsWorld::PairKind::Trigger));
        std::sort(out.begin(), out.end());
    }
};

// ---------------------------------------------------------------- Bullet

btTransform ToBt(const physics::Shape& s) {
    btTransform t;
    t.setIdentity();
    if (s.kind == physics::ShapeKind::Box) {
        t.setOrigin({s.center.x, s.center.y, s.center.z});
        t.setBasis(btMatrix3x3(s.axis[0].x, s.axis[1].x, s.axis[2].x, s.axis[0].y, s.axis[1].y, s.axis[2].y, s.axis[0].z,
                               s.axis[1].z, s.axis[2].z));
    } else {
        Vector3 c = s.Center();
        t.setOrigin({c.x, c.y, c.z});
    }
    return t;
}

enum Group : int { kGroupUnit = 1, kGroupWeapon = 2, kGroupShot = 4 };

struct BulletBattle {
    const Scenario& sc;
    bool dynamic;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btCollisionWorld> world;
    btDiscreteDynamicsWorld* dyn = nullptr;
    btCapsuleShape capsule{kRadius, kHeight - 2 * kRadius};
    btBoxShape blade{btVector3(kBladeHalf[0], kBladeHalf[1], kBladeHalf[2])};
    btBoxShape shotBox{btVector3(kShotHalf[0], kShotHalf[1], kShotHalf[2])};
    btSphereShape querySphere{kQueryRadius};
    btCollisionObject query;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btCollisionObject>> objects;  // units, weapons, shots
    std::vector<uint64_t> keys;
    std::vector<uint32_t> seen;
    uint32_t seenStamp = 0;
    long long queryHits = 0;

    BulletBattle(const Scenario& s, bool dynamics) : sc(s), dynamic(dynamics) {
        if (dynamic) {
            dyn = new btDiscreteDynamicsWorld(&dispatcher, &broadphase, &solver, &config);
            dyn->setGravity({0, 0, 0});
            world.reset(dyn);
        } else {
            world = std::make_unique<btCollisionWorld>(&dispatcher, &broadphase, &config);
        }
        int n = sc.units();
        for (int i = 0; i < n; ++i) {
            Vector3 p = sc.unitStart[static_cast<size_t>(i)];
            btTransform t;
            t.setIdentity();
            t.setOrigin({p.x, p.y + kHeight * 0.5f, p.z});
            if (dynamic) {
                float m = sc.mass[static_cast<size_t>(i)];
                btVector3 inertia(0, 0, 0);
                motions.push_back(std::make_unique<btDefaultMotionState>(t));
                btRigidBody::btRigidBodyConstructionInfo info(m, motions.back().get(), &capsule, inertia);
                info.m_friction = 0;
                info.m_restitution = 0;
                auto* rb = new btRigidBody(info);
                rb->setLinearFactor({1, 0, 1});
                rb->setAngularFactor(0);
                rb->setActivationState(DISABLE_DEACTIVATION);
                objects.emplace_back(rb);
                dyn->addRigidBody(rb, kGroupUnit, kGroupUnit | kGroupWeapon | kGroupShot);
            } else {
                auto* o = new btCollisionObject();
                o->setCollisionShape(&capsule);
                o->setWorldTransform(t);
                objects.emplace_back(o);
                world->addCollisionObject(o, kGroupUnit, kGroupUnit | kGroupWeapon | kGroupShot);
            }
            objects.back()->setUserIndex(i);
        }
        for (int i = 0; i < n; ++i) {
            auto* g = new btGhostObject();
            g->setCollisionShape(&blade);
            g->setCollisionFlags(g->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            g->setIgnoreCollisionCheck(objects[static_cast<size_t>(i)].get(), true);
            objects[static_cast<size_t>(i)]->setIgnoreCollisionCheck(g, true);
            g->setUserIndex(n + i);
            objects.emplace_back(g);
            world->addCollisionObject(g, kGroupWeapon, kGroupUnit | kGroupWeapon | kGroupShot);
        }
        for (int i = 0; i < kProjectiles; ++i) {
            auto* g = new btGhostObject();
            g->setCollisionShape(&shotBox);
            g->setCollisionFlags(g->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            g->setUserIndex(2 * n + i);
            objects.emplace_back(g);
            world->addCollisionObject(g, kGroupShot, kGroupUnit | kGroupWeapon);
        }
        query.setCollisionShape(&querySphere);
        seen.assign(objects.size(), 0);
        keys.reserve(65536);
    }
    ~BulletBattle() {
        for (auto& o : objects) world->removeCollisionObject(o.get());
    }

    btTransform WeaponTransform(int i, int step) const {
        btTransform unit = objects[static_cast<size_t>(i)]->getWorldTransform();
        btVector3 ground = unit.getOrigin() - btVector3(0, kHeight * 0.5f, 0);
        // Facing +x or -x, then the swing about the vertical, as the host's hierarchy does.
        float yaw = (sc.Forward(i) > 0 ? 90.0f : 270.0f) + sc.SwingDegrees(i, step);
        float rad = yaw * 3.14159265f / 180.0f;
        btVector3 fwd(std::sin(rad), 0, std::cos(rad));  // left-handed yaw: +90 faces +x
        btVector3 right(std::cos(rad), 0, -std::sin(rad));
        btTransform t;
        t.setBasis(btMatrix3x3(right.x(), 0, fwd.x(), right.y(), 1, fwd.y(), right.z(), 0, fwd.z()));
        t.setOrigin(ground + btVector3(0, kPivotHeight, 0) + fwd * kBladeReach);
        return t;
    }

    void Drive(int step) {
        int n = sc.units();
        if (dynamic)
            for (int i = 0; i < n; ++i) {
                auto* rb = static_cast<btRigidBody*>(objects[static_cast<size_t>(i)].get());
                rb->setLinearVelocity({sc.Forward(i) * kMarch / kDt, 0, 0});
            }
        for (int i = 0; i < kProjectiles; ++i) {
            Vector3 p;
            sc.ShotAt(i, step, p);
            btTransform t;
            t.setIdentity();
            t.setOrigin({p.x, p.y, p.z});
            objects[static_cast<size_t>(2 * n + i)]->setWorldTransform(t);
        }
    }
    // Places the weapons from where the units stand, after the units have moved.
    void PlaceWeapons(int step) {
        int n = sc.units();
        for (int i = 0; i < n; ++i) objects[static_cast<size_t>(n + i)]->setWorldTransform(WeaponTransform(i, step));
    }

    // The pairs touching after the narrow phase: triggers overlapping, solids within kContact.
    void Collect(std::vector<uint64_t>& out) {
        out.clear();
        int m = dispatcher.getNumManifolds();
        for (int k = 0; k < m; ++k) {
            btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(k);
            const btCollisionObject* a = pm->getBody0();
            const btCollisionObject* b = pm->getBody1();
            bool trigger = (a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
            float limit = trigger ? 0.0f : kContact;
            bool touching = false;
            for (int p = 0; p < pm->getNumContacts() && !touching; ++p)
                touching = trigger ? pm->getContactPoint(p).getDistance() <= limit
                                   : pm->getContactPoint(p).getDistance() < limit;
            if (touching) out.push_back(Key(a->getUserIndex(), b->getUserIndex(), trigger));
        }
        std::sort(out.begin(), out.end());
    }

    struct QueryHits : btCollisionWorld::ContactResultCallback {
        BulletBattle* self = nullptr;
        long long hits = 0;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            if (cp.getDistance() > 0) return 0;
            const btCollisionObject* o = a->getCollisionObject() == &self->query ? b->getCollisionObject()
                                                                                  : a->getCollisionObject();
            uint32_t& s = self->seen[static_cast<size_t>(o->getUserIndex())];
            if (s != self->seenStamp) {
                s = self->seenStamp;
                ++hits;
            }
            return 0;
        }
    };

    void Physics(int step) {
        PlaceWeapons(step);
        if (dyn)
            dyn->stepSimulation(kDt, 0, kDt);
        else
            world->performDiscreteCollisionDetection();
        QueryHits cb;
        cb.self = this;
        cb.m_collisionFilterGroup = kGroupShot;
        cb.m_collisionFilterMask = kGroupUnit;
        for (int q = 0; q < kQueries; ++q) {
            Vector3 c = sc.queries[static_cast<size_t>(step * kQueries + q)];
            btTransform t;
            t.setIdentity();
            t.setOrigin({c.x, c.y, c.z});
            query.setWorldTransform(t);
            ++seenStamp;
            world->contactTest(&query, cb);
        }
        queryHits += cb.hits;
    }
};

// ---------------------------------------------------------------- runs

struct Timed {
    double msPerStep = 0;
    long long starts = 0;
    long long queryHits = 0;
    long long allocations = 0;  // during the second half of the run
};

Timed RunOurs(const Scenario& sc) {
    OursBattle b(sc);
    Timed r;
    double total = 0;
    long long alloc0 = 0;
    for (int s = 1; s <= kSteps; ++s) {
        if (s == kSteps / 2) alloc0 = bench::AllocationCount();
        b.Drive(s);
        double t0 = bench::NowMs();
        b.Physics(s);
        total += bench::NowMs() - t0;
        r.starts += static_cast<long long>(b.pw->lastEvents().size());
    }
    r.allocations = bench::AllocationCount() - alloc0;
    r.msPerStep = total / kSteps;
    r.queryHits = b.queryHits;
    return r;
}

Timed RunBullet(const Scenario& sc) {
    BulletBattle b(sc, true);
    Timed r;
    double total = 0;
    std::vector<uint64_t> before, now;
    before.reserve(65536);
    now.reserve(65536);
    for (int s = 1; s <= kSteps; ++s) {
        b.Drive(s);
        double t0 = bench::NowMs();
        b.Physics(s);
        b.Collect(now);
        r.starts += static_cast<long long>(Starts(before, now, nullptr));
        std::swap(before, now);
        total += bench::NowMs() - t0;
    }
    r.msPerStep = total / kSteps;
    r.queryHits = b.queryHits;
    return r;
}

struct Agreement {
    long long ours = 0, bullet = 0, both = 0;
    double fraction = 0;
};

// The host's battle, replayed into a Bullet collision world after every step.
Agreement Compare(const Scenario& sc) {
    OursBattle ours(sc);
    BulletBattle bt(sc, false);
    Agreement a;
    std::vector<uint64_t> oBefore, oNow, bBefore, bNow, oStart, bStart;
    int n = sc.units();
    for (int s = 1; s <= kSteps; ++s) {
        ours.Drive(s);
        ours.Physics(s);
        ours.Touching(oNow);
        for (auto& [col, i] : ours.index) {
            if (!col->isActiveAndEnabled()) continue;
            bt.objects[static_cast<size_t>(i)]->setWorldTransform(ToBt(col->WorldShape()));
        }
        bt.world->performDiscreteCollisionDetection();
        bt.Collect(bNow);
        oStart.clear();
        bStart.clear();
        Starts(oBefore, oNow, &oStart);
        Starts(bBefore, bNow, &bStart);
        std::sort(oStart.begin(), oStart.end());
        std::sort(bStart.begin(), bStart.end());
        std::vector<uint64_t> common;
        std::set_intersection(oStart.begin(), oStart.end(), bStart.begin(), bStart.end(), std::back_inserter(common));
        a.ours += static_cast<long long>(oStart.size());
        a.bullet += static_cast<long long>(bStart.size());
        a.both += static_cast<long long>(common.size());
        std::swap(oBefore, oNow);
        std::swap(bBefore, bNow);
    }
    (void)n;
    long long most = std::max(a.ours, a.bullet);
    a.fraction = most ? static_cast<double>(a.both) / static_cast<double>(most) : 1.0;
    return a;
}

constexpr double kAgreeTolerance = 0.02;  // at most 2% of the pair starts may differ

}  // namespace

SKIRMORA_BENCH(physics_melee) {
    Scenario sc(1000);
    Timed ours, bullet;
    ours.msPerStep = bullet.msPerStep = 1e300;
    for (int r = 0; r < bench::Runs(); ++r) {
        Timed o = RunOurs(sc);
        if (o.msPerStep < ours.msPerStep) ours = o;
        Timed b = RunBullet(sc);
        if (b.msPerStep < bullet.msPerStep) bullet = b;
    }
    Agreement ag = Compare(sc);
    bench::Report("physics_melee")
        .integer("units_per_side", sc.perSide)
        .integer("steps", kSteps)
        .num("ours_ms_per_step", ours.msPerStep)
        .num("bullet_ms_per_step", bullet.msPerStep)
        .num("ratio", bullet.msPerStep / ours.msPerStep)
        .integer("pairs_ours", ag.ours)
        .integer("pairs_bullet", ag.bullet)
        .integer("pairs_common", ag.both)
        .num("pairs_agreement", ag.fraction)
        .num("pairs_tolerance", kAgreeTolerance)
        .boolean("pairs_agree", ag.fraction >= 1.0 - kAgreeTolerance)
        .integer("starts_ours_own_run", ours.starts)
        .integer("starts_bullet_own_run", bullet.starts)
        .integer("query_hits_ours", ours.queryHits)
        .integer("query_hits_bullet", bullet.queryHits)
        .integer("allocations_last_250_steps", ours.allocations);
}

SKIRMORA_BENCH(physics_scaling) {
    for (int n : {250, 500, 1000, 2000, 4000}) {
        Scenario sc(n);
        Timed best;
        best.msPerStep = 1e300;
        for (int r = 0; r < bench::Runs(); ++r) {
            Timed o = RunOurs(sc);
            if (o.msPerStep < best.msPerStep) best = o;
        }
        bench::Report("physics_scaling")
            .integer("units_per_side", n)
            .num("ours_ms_per_step", best.msPerStep)
            .num("us_per_unit", best.msPerStep * 1000.0 / (2.0 * n));
    }
}
