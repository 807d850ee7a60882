// Physics scenarios (the scene is in PhysicsScenario.h). The same scenario runs on the host's
// physics world and on Bullet's dynamics world (rigid capsules, ghost objects for the triggers). A third, untimed run replays the host's battle in a Bullet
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
#include "PhysicsScenario.h"

namespace {
using namespace host;
using namespace bench::phys;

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

// The sphere queries of one step against a Bullet world: the units within kQueryRadius of each
// centre, each unit counted once a query.
struct SphereQueries {
    btSphereShape sphere{kQueryRadius};
    btCollisionObject query;
    std::vector<uint32_t> seen;  // per object, the last query that counted it
    uint32_t stamp = 0;
    long long hits = 0;

    explicit SphereQueries(size_t objects) : seen(objects, 0) { query.setCollisionShape(&sphere); }

    void Run(btCollisionWorld& world, const Scenario& sc, int step) {
        struct Hits : btCollisionWorld::ContactResultCallback {
            SphereQueries* self = nullptr;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                     const btCollisionObjectWrapper* b, int, int) override {
                if (cp.getDistance() > 0) return 0;
                const btCollisionObject* o =
                    a->getCollisionObject() == &self->query ? b->getCollisionObject() : a->getCollisionObject();
                uint32_t& s = self->seen[static_cast<size_t>(o->getUserIndex())];
                if (s != self->stamp) {
                    s = self->stamp;
                    ++self->hits;
                }
                return 0;
            }
        } cb;
        cb.self = this;
        cb.m_collisionFilterGroup = kGroupShot;
        cb.m_collisionFilterMask = kGroupUnit;
        for (int q = 0; q < sc.queriesPerStep; ++q) {
            Vector3 c = sc.queries[static_cast<size_t>(step * sc.queriesPerStep + q)];
            btTransform t;
            t.setIdentity();
            t.setOrigin({c.x, c.y, c.z});
            query.setWorldTransform(t);
            ++stamp;
            world.contactTest(&query, cb);
        }
    }
};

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
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btCollisionObject>> objects;  // units, weapons, shots
    std::vector<uint64_t> keys;
    std::unique_ptr<SphereQueries> queries;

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
        for (int i = 0; i < sc.shots; ++i) {
            auto* g = new btGhostObject();
            g->setCollisionShape(&shotBox);
            g->setCollisionFlags(g->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            g->setUserIndex(2 * n + i);
            objects.emplace_back(g);
            world->addCollisionObject(g, kGroupShot, kGroupUnit | kGroupWeapon);
        }
        queries = std::make_unique<SphereQueries>(objects.size());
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
        for (int i = 0; i < sc.shots; ++i) {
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

    void Physics(int step) {
        PlaceWeapons(step);
        if (dyn)
            dyn->stepSimulation(kDt, 0, kDt);
        else
            world->performDiscreteCollisionDetection();
        queries->Run(*world, sc, step);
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
    r.queryHits = b.queries->hits;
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

// ---------------------------------------------------------------- like for like
//
// physics_fair: the host's world against Bullet's btCollisionWorld doing the same job. Both see
// the identical scene every step: Bullet's objects are kinematic and are placed where the host's
// colliders stand after the step's moves (so both detect on the same positions); both apply the
// game's layer matrix (weapons pass through weapons, a weapon never touches its own unit); both
// detect discretely (the host's trigger sweeps are off); Bullet's pools are sized for the scene
// and its box margins are zero, so a box is the box. Bullet gets the same separation pass the
// host runs (pairs in index order, mass weighted, on the ground plane, up to six passes) and the
// same event job (pairs that started touching since the last step); its separated positions are
// compared with the host's and then replaced by them, so the scenes never drift apart. The
// touching sets of both are compared every frame inside the timed run, outside the timers.
// Touching means: solids closer than the contact offset (0.01), triggers at distance <= 0.
namespace {

constexpr int kFairSteps = 300;
constexpr float kSolveMarginFair = 0.05f;  // the host's solver margin (PhysicsWorld.cpp)

struct FairTimes {
    double detect = 0, separate = 0, queries = 0, events = 0;
    double total() const { return detect + separate + queries + events; }
};

struct FairRun {
    FairTimes ours, bullet;  // ms per step
    double agreementMin = 1.0, agreementMean = 0.0;
    long long pairsOurs = 0, pairsBullet = 0;
    long long startsOurs = 0, startsBullet = 0;
    long long queryHitsOurs = 0, queryHitsBullet = 0;
    double maxDrift = 0.0;  // largest difference of the two separation passes' results
    long long allocations = 0;
};

// A set of pair keys cleared by bumping a stamp: Bullet hands its pairs over in no useful order,
// so its started pairs are looked up here (the host walks its id-ordered lists instead).
struct KeySet {
    std::vector<uint64_t> keys;
    std::vector<uint32_t> stamps;
    uint32_t stamp = 1;
    size_t mask = 0;
    void Reset(size_t expected) {
        size_t want = 16;
        while (want < expected * 2) want <<= 1;
        if (want > keys.size()) {
            keys.assign(want, 0);
            stamps.assign(want, 0);
            stamp = 1;
        } else if (++stamp == 0) {
            std::fill(stamps.begin(), stamps.end(), 0u);
            stamp = 1;
        }
        mask = keys.size() - 1;
    }
    static size_t Hash(uint64_t k) { return static_cast<size_t>((k * 0x9E3779B97F4A7C15ull) >> 20); }
    void Insert(uint64_t k) {
        for (size_t i = Hash(k) & mask;; i = (i + 1) & mask) {
            if (stamps[i] != stamp) {
                stamps[i] = stamp;
                keys[i] = k;
                return;
            }
            if (keys[i] == k) return;
        }
    }
    bool Contains(uint64_t k) const {
        if (keys.empty()) return false;
        for (size_t i = Hash(k) & mask;; i = (i + 1) & mask) {
            if (stamps[i] != stamp) return false;
            if (keys[i] == k) return true;
        }
    }
};

struct FairBullet {
    const Scenario& sc;
    btDefaultCollisionConstructionInfo info;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    std::unique_ptr<btCollisionWorld> world;
    btCapsuleShape capsule{kRadius, kHeight - 2 * kRadius};
    btBoxShape blade{btVector3(kBladeHalf[0], kBladeHalf[1], kBladeHalf[2])};
    btBoxShape shotBox{btVector3(kShotHalf[0], kShotHalf[1], kShotHalf[2])};
    std::vector<std::unique_ptr<btCollisionObject>> objects;  // units, weapons, shots
    std::unique_ptr<SphereQueries> queries;
    // The separation pass's state: each unit's ground position and inverse mass.
    std::vector<float> px, pz, invMass, dx, dz;
    struct Push {
        int a, b;
        float wa, wb;
    };
    std::vector<Push> pushes;
    std::vector<uint64_t> pushKeys;
    KeySet prev, cur;
    std::vector<uint64_t> touching;  // this step's touching pairs (keys), for the events job
    long long starts = 0;

    explicit FairBullet(const Scenario& s) : sc(s) {
        info.m_defaultMaxPersistentManifoldPoolSize = 65536;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 65536;
        config = std::make_unique<btDefaultCollisionConfiguration>(info);
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        world = std::make_unique<btCollisionWorld>(dispatcher.get(), &broadphase, config.get());
        blade.setMargin(0.0f);
        shotBox.setMargin(0.0f);
        int n = sc.units();
        for (int i = 0; i < n; ++i) {
            auto* o = new btCollisionObject();
            o->setCollisionShape(&capsule);
            o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            o->setUserIndex(i);
            objects.emplace_back(o);
            world->addCollisionObject(o, kGroupUnit, kGroupUnit | kGroupWeapon | kGroupShot);
            invMass.push_back(1.0f / sc.mass[static_cast<size_t>(i)]);
        }
        for (int i = 0; i < n; ++i) {
            auto* o = new btCollisionObject();
            o->setCollisionShape(&blade);
            o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
            o->setIgnoreCollisionCheck(objects[static_cast<size_t>(i)].get(), true);
            objects[static_cast<size_t>(i)]->setIgnoreCollisionCheck(o, true);
            o->setUserIndex(n + i);
            objects.emplace_back(o);
            world->addCollisionObject(o, kGroupWeapon, kGroupUnit | kGroupShot);  // not weapon-weapon
        }
        for (int i = 0; i < sc.shots; ++i) {
            auto* o = new btCollisionObject();
            o->setCollisionShape(&shotBox);
            o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
            o->setUserIndex(2 * n + i);
            objects.emplace_back(o);
            world->addCollisionObject(o, kGroupShot, kGroupUnit | kGroupWeapon);
        }
        queries = std::make_unique<SphereQueries>(objects.size());
        px.assign(static_cast<size_t>(n), 0);
        pz.assign(static_cast<size_t>(n), 0);
        dx.assign(static_cast<size_t>(n), 0);
        dz.assign(static_cast<size_t>(n), 0);
        pushes.reserve(static_cast<size_t>(n) * 8);
        pushKeys.reserve(static_cast<size_t>(n) * 8);
        touching.reserve(static_cast<size_t>(n) * 16);
    }
    ~FairBullet() {
        for (auto& o : objects) world->removeCollisionObject(o.get());
    }

    // Every object where the host's collider stands now (units, weapons, shots).
    void Place(OursBattle& ours) {
        for (auto& [col, i] : ours.index) {
            if (!col->isActiveAndEnabled()) continue;
            objects[static_cast<size_t>(i)]->setWorldTransform(ToBt(col->WorldShape()));
            if (i < sc.units()) {
                Vector3 c = col->WorldShape().Center();
                px[static_cast<size_t>(i)] = c.x;
                pz[static_cast<size_t>(i)] = c.z;
            }
        }
    }

    void Detect() {
        // A manifold keeps points from earlier steps; start each step from fresh ones.
        for (int k = 0; k < dispatcher->getNumManifolds(); ++k) dispatcher->getManifoldByIndexInternal(k)->clearManifold();
        world->performDiscreteCollisionDetection();
    }

    // The host's separation: unit pairs closer than the solver margin, in index order, pushed
    // apart on the ground, weighted by mass, up to six passes.
    void Separate() {
        pushes.clear();
        pushKeys.clear();
        int n = sc.units();
        for (int k = 0; k < dispatcher->getNumManifolds(); ++k) {
            btPersistentManifold* pm = dispatcher->getManifoldByIndexInternal(k);
            int a = pm->getBody0()->getUserIndex(), b = pm->getBody1()->getUserIndex();
            if (a >= n || b >= n || pm->getNumContacts() == 0) continue;
            bool close = false;
            for (int p = 0; p < pm->getNumContacts() && !close; ++p)
                close = pm->getContactPoint(p).getDistance() < kSolveMarginFair;
            if (!close) continue;
            if (a > b) std::swap(a, b);
            pushKeys.push_back((uint64_t(uint32_t(a)) << 32) | uint32_t(pushes.size()));
            float ia = invMass[static_cast<size_t>(a)], ib = invMass[static_cast<size_t>(b)];
            pushes.push_back({a, b, ia / (ia + ib), ib / (ia + ib)});
        }
        std::sort(pushKeys.begin(), pushKeys.end(), [&](uint64_t x, uint64_t y) {
            const Push& p = pushes[x & 0xffffffffu];
            const Push& q = pushes[y & 0xffffffffu];
            return p.a != q.a ? p.a < q.a : p.b < q.b;
        });
        std::fill(dx.begin(), dx.end(), 0.0f);
        std::fill(dz.begin(), dz.end(), 0.0f);
        for (int it = 0; it < 6; ++it) {
            float worst = 0.0f;
            for (uint64_t key : pushKeys) {
                const Push& q = pushes[key & 0xffffffffu];
                size_t a = static_cast<size_t>(q.a), b = static_cast<size_t>(q.b);
                float ex = (px[b] + dx[b]) - (px[a] + dx[a]);
                float ez = (pz[b] + dz[b]) - (pz[a] + dz[a]);
                float r = 2.0f * kRadius;
                float sq = ex * ex + ez * ez;
                if (sq >= r * r) continue;
                float len = std::sqrt(sq);
                float depth = r - len;
                float nx = len > 1e-6f ? ex / len : 1.0f, nz = len > 1e-6f ? ez / len : 0.0f;
                worst = std::max(worst, depth);
                dx[a] -= nx * depth * q.wa;
                dz[a] -= nz * depth * q.wa;
                dx[b] += nx * depth * q.wb;
                dz[b] += nz * depth * q.wb;
            }
            if (worst < 1e-5f) break;
        }
        for (size_t i = 0; i < px.size(); ++i) {
            if (dx[i] == 0.0f && dz[i] == 0.0f) continue;
            btTransform t = objects[i]->getWorldTransform();
            t.getOrigin() += btVector3(dx[i], 0, dz[i]);
            objects[i]->setWorldTransform(t);
        }
    }

    // The events job: the pairs touching now, and which of them were not touching last step.
    void Events() {
        touching.clear();
        int m = dispatcher->getNumManifolds();
        for (int k = 0; k < m; ++k) {
            btPersistentManifold* pm = dispatcher->getManifoldByIndexInternal(k);
            const btCollisionObject* a = pm->getBody0();
            const btCollisionObject* b = pm->getBody1();
            bool trigger = (a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
            bool touches = false;
            for (int p = 0; p < pm->getNumContacts() && !touches; ++p) {
                float d = pm->getContactPoint(p).getDistance();
                touches = trigger ? d <= 0.0f : d < kContact;
            }
            if (touches) touching.push_back(Key(a->getUserIndex(), b->getUserIndex(), trigger));
        }
        for (uint64_t k : touching)
            if (!prev.Contains(k)) ++starts;
        cur.Reset(touching.size());
        for (uint64_t k : touching) cur.Insert(k);
        std::swap(prev, cur);
    }

    void Queries(int step) { queries->Run(*world, sc, step); }
};

FairRun RunFair(const Scenario& sc) {
    FairRun r;
    OursBattle ours(sc, /*gameLayers=*/true, /*sweeps=*/false);
    FairBullet bt(sc);
    std::vector<uint64_t> oNow, bNow, common;
    oNow.reserve(65536);
    bNow.reserve(65536);
    common.reserve(65536);
    std::vector<PhysicsWorld::PairEvent> pairs;
    pairs.reserve(65536);
    double agreementSum = 0.0;
    int n = sc.units();
    long long alloc0 = 0;
    for (int s = 1; s <= kFairSteps; ++s) {
        if (s == kFairSteps / 2) alloc0 = bench::AllocationCount();
        ours.Drive(s);
        // Ours: moves, detection, separation, events, then the queries.
        double t0 = bench::NowMs();
        ours.pw->PhysicsStep(kDt);
        double t1 = bench::NowMs();
        const PhysicsWorld::StepProfile& prof = ours.pw->lastProfile();
        double split = prof.movesMs + prof.detectMs + prof.solveMs + prof.eventsMs;
        double scale = split > 0 ? (t1 - t0) / split : 1.0;  // the step's own overhead shared out
        r.ours.detect += (prof.movesMs + prof.detectMs) * scale;
        r.ours.separate += prof.solveMs * scale;
        r.ours.events += prof.eventsMs * scale;
        int mask = LayerMask::Bit(kUnitLayer);
        double q0 = bench::NowMs();
        for (int q = 0; q < sc.queriesPerStep; ++q)
            ours.queryHits += ours.pw->OverlapSphere(sc.queries[static_cast<size_t>(s * sc.queriesPerStep + q)],
                                                     kQueryRadius, mask, true, ours.found);
        r.ours.queries += bench::NowMs() - q0;
        r.startsOurs += static_cast<long long>(ours.pw->lastEvents().size());

        // The touching set the host found, where everything stood before its separation.
        oNow.clear();
        for (const auto& e : ours.pw->touchingPairs())
            oNow.push_back(Key(ours.index.at(e.a), ours.index.at(e.b), e.kind == PhysicsWorld::PairKind::Trigger));
        std::sort(oNow.begin(), oNow.end());

        // Bullet, on the same positions: where the host's colliders stood before separating.
        // The host's shapes now stand after it; take them back by the bodies' pushes.
        bt.Place(ours);
        for (int i = 0; i < n; ++i) {
            Vector3 moved = ours.bodies[static_cast<size_t>(i)]->position();
            Vector3 before = ours.beforeSolve[static_cast<size_t>(i)];
            Vector3 d = before - moved;
            if (d.x == 0.0f && d.z == 0.0f) continue;
            for (int o : {i, n + i}) {
                btTransform t = bt.objects[static_cast<size_t>(o)]->getWorldTransform();
                t.getOrigin() += btVector3(d.x, d.y, d.z);
                bt.objects[static_cast<size_t>(o)]->setWorldTransform(t);
            }
            bt.px[static_cast<size_t>(i)] += d.x;
            bt.pz[static_cast<size_t>(i)] += d.z;
        }
        double b0 = bench::NowMs();
        bt.Detect();
        double b1 = bench::NowMs();
        bt.Separate();
        double b2 = bench::NowMs();
        bt.Events();
        double b3 = bench::NowMs();
        bt.Queries(s);
        double b4 = bench::NowMs();
        r.bullet.detect += b1 - b0;
        r.bullet.separate += b2 - b1;
        r.bullet.events += b3 - b2;
        r.bullet.queries += b4 - b3;

        // Outside the timers: compare the sets and the separation results.
        bNow.assign(bt.touching.begin(), bt.touching.end());
        std::sort(bNow.begin(), bNow.end());
        common.clear();
        std::set_intersection(oNow.begin(), oNow.end(), bNow.begin(), bNow.end(), std::back_inserter(common));
        size_t uni = oNow.size() + bNow.size() - common.size();
        double agree = uni ? static_cast<double>(common.size()) / static_cast<double>(uni) : 1.0;
        r.agreementMin = std::min(r.agreementMin, agree);
        agreementSum += agree;
        r.pairsOurs += static_cast<long long>(oNow.size());
        r.pairsBullet += static_cast<long long>(bNow.size());
        for (int i = 0; i < n; ++i) {
            Vector3 p = ours.bodies[static_cast<size_t>(i)]->position();
            const btVector3& o = bt.objects[static_cast<size_t>(i)]->getWorldTransform().getOrigin();
            r.maxDrift = std::max(r.maxDrift, static_cast<double>(std::max(std::fabs(p.x - o.x()), std::fabs(p.z - o.z()))));
        }
    }
    r.allocations = bench::AllocationCount() - alloc0;
    auto perStep = [](FairTimes& t) {
        t.detect /= kFairSteps;
        t.separate /= kFairSteps;
        t.queries /= kFairSteps;
        t.events /= kFairSteps;
    };
    perStep(r.ours);
    perStep(r.bullet);
    r.agreementMean = agreementSum / kFairSteps;
    r.queryHitsOurs = ours.queryHits;
    r.queryHitsBullet = bt.queries->hits;
    r.startsBullet = bt.starts;
    return r;
}

void FairComparison(int n) {
    // Bullet reports contact points up to this distance: as far as the host's solver margin.
    gContactBreakingThreshold = kSolveMarginFair;
    // Shots and queries grow with the armies: a shot in flight for every four units, a
    // target query for every forty each step.
    Scenario sc(n, n / 2, std::max(1, n / 20));
    std::vector<double> ours, bullet, ratio;
    FairRun best;
    for (int r = 0; r < std::max(bench::Runs(), 3); ++r) {
        FairRun run = RunFair(sc);
        ours.push_back(run.ours.total());
        bullet.push_back(run.bullet.total());
        ratio.push_back(run.bullet.total() / run.ours.total());
        if (r == 0 || run.ours.total() < best.ours.total()) best = run;
    }
    // The dynamics world (Bullet's full rigid-body step with its solver), for reference.
    std::vector<double> dyn;
    for (int r = 0; r < 3; ++r) dyn.push_back(RunBullet(sc).msPerStep);
    bench::Spread dynamics = bench::SpreadOf(dyn);
    bench::Spread ro = bench::SpreadOf(ours), rb = bench::SpreadOf(bullet), rr = bench::SpreadOf(ratio);
    bench::Report("physics_fair")
        .integer("units_per_side", n)
        .integer("shots", sc.shots)
        .integer("queries_per_step", sc.queriesPerStep)
        .spread("ours_ms", ro)
        .spread("bullet_ms", rb)
        .spread("ratio", rr)
        .num("ours_detect_ms", best.ours.detect)
        .num("ours_separate_ms", best.ours.separate)
        .num("ours_queries_ms", best.ours.queries)
        .num("ours_events_ms", best.ours.events)
        .num("bullet_detect_ms", best.bullet.detect)
        .num("bullet_separate_ms", best.bullet.separate)
        .num("bullet_queries_ms", best.bullet.queries)
        .num("bullet_events_ms", best.bullet.events)
        .num("agreement_min", best.agreementMin)
        .num("agreement_mean", best.agreementMean)
        .integer("touching_ours", best.pairsOurs)
        .integer("touching_bullet", best.pairsBullet)
        .integer("starts_ours", best.startsOurs)
        .integer("starts_bullet", best.startsBullet)
        .integer("query_hits_ours", best.queryHitsOurs)
        .integer("query_hits_bullet", best.queryHitsBullet)
        .num("separation_drift_max", best.maxDrift)
        .integer("allocations_ours_last_half", best.allocations)
        .num("bullet_dynamics_ms_median", dynamics.median)
        .num("ratio_dynamics_median", dynamics.median / ro.median);
}

}  // namespace

// One scenario per size, so that one size can be run alone (--filter physics_fair_1k).
SKIRMORA_BENCH(physics_fair_250) { FairComparison(250); }
SKIRMORA_BENCH(physics_fair_1k) { FairComparison(1000); }
SKIRMORA_BENCH(physics_fair_2k) { FairComparison(2000); }
