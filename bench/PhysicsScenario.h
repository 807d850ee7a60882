#pragma once
// The physics benchmarks' fixed scenario: two blocks of unit capsules march into each other and
// melee (each unit swinging one weapon trigger volume), with projectile triggers in flight and
// sphere queries every step; and the host's physics world playing it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/core/Host.h"
#include "host/physics/PhysicsWorld.h"

namespace bench::phys {
using namespace host;


constexpr float kDt = 0.02f;
constexpr int kSteps = 500;
// The first benchmark's fixed counts; the fair one scales both with the units.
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
    std::vector<Vector3> queries;  // kSteps * queriesPerStep centres
    int shots = kProjectiles;
    int queriesPerStep = kQueries;

    explicit Scenario(int n, int shotCount = kProjectiles, int queryCount = kQueries)
        : perSide(n), shots(shotCount), queriesPerStep(queryCount) {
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
        for (int i = 0; i < shots; ++i) {
            shotStart.push_back({rng.Range(-fieldX, fieldX), rng.Range(0.3f, 2.2f), rng.Range(-halfWidth, halfWidth)});
            shotDir.push_back(i % 2 ? 1.0f : -1.0f);
        }
        for (int i = 0; i < kSteps * queriesPerStep; ++i)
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
inline size_t Starts(const std::vector<uint64_t>& before, const std::vector<uint64_t>& now, std::vector<uint64_t>* out) {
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
    std::vector<Vector3> beforeSolve;  // where each unit was moved to this step, before separation
    long long queryHits = 0;

    // `gameLayers`: weapons pass through weapons, as in a battle. `sweeps`: fast triggers are
    // swept along their path (off for a like-for-like comparison with a discrete detector).
    explicit OursBattle(const Scenario& s, bool gameLayers = false, bool sweeps = true) : sc(s) {
        pw = &world.System<PhysicsWorld>();
        pw->IgnoreLayerCollision(kWeaponLayer, kWeaponLayer, gameLayers);
        pw->sweepTriggers = sweeps;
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
        for (int i = 0; i < sc.shots; ++i) {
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
        beforeSolve.resize(bodies.size());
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
            beforeSolve[i] = p;
            weapons[i]->SetLocalRotation(Quaternion::Euler(0, sc.SwingDegrees(static_cast<int>(i), step), 0));
        }
        for (int i = 0; i < sc.shots; ++i) {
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
        for (int q = 0; q < sc.queriesPerStep; ++q)
            queryHits += pw->OverlapSphere(sc.queries[static_cast<size_t>(step * sc.queriesPerStep + q)], kQueryRadius, mask, true,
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

}  // namespace bench::phys
