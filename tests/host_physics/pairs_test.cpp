// The grid's pair finding against brute force: on random scenes of spheres, capsules and turned
// boxes, small and large, solid and trigger, static and on bodies, the pairs the physics world
// finds touching are exactly those a test of every pair with every other finds, on the dense
// grid and on the hashed buckets a far-away collider forces, however many candidates the grid
// walk tests at once; and the pairs a step reports as
// started are exactly those touching now that were not at the step before, in id order, while
// colliders move, leave and come back. Sphere queries over the grid find what testing every
// collider finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "host/core/Host.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/Shapes.h"

using namespace host;

namespace {

using PairSet = std::set<std::pair<const Collider*, const Collider*>>;

std::pair<const Collider*, const Collider*> Ordered(const Collider* a, const Collider* b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// Every collider of a random scene: `count` objects within `spread` of the origin, a tenth of
// them large, some on kinematic bodies, some static, some triggers; `farAway` adds one more
// collider thousands of metres off, so the cells in use span too much for a bucket each.
std::vector<Collider*> Scene(World& world, std::mt19937& rng, int count, float spread, bool farAway) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f), unit(0.0f, 1.0f);
    std::vector<Collider*> out;
    for (int i = 0; i < count + (farAway ? 1 : 0); ++i) {
        GameObject& g = world.CreateObject("C" + std::to_string(i));
        bool far = i == count;
        bool large = unit(rng) < 0.1f;
        g.transform().SetPosition(far ? Vector3(5000.0f, 0.0f, -7000.0f)
                                      : Vector3(spread * u(rng), 1.5f + 1.5f * u(rng), spread * u(rng)));
        g.transform().SetRotation(Quaternion::Euler(180 * u(rng), 180 * u(rng), 180 * u(rng)));
        if (unit(rng) < 0.7f) g.AddComponent<Rigidbody>().isKinematic = true;
        float size = large ? 6.0f + 10.0f * unit(rng) : 0.2f + 1.2f * unit(rng);
        Collider* c = nullptr;
        switch (static_cast<int>(unit(rng) * 3.0f)) {
            case 0: {
                auto& s = g.AddComponent<SphereCollider>();
                s.radius = 0.5f * size;
                c = &s;
                break;
            }
            case 1: {
                auto& k = g.AddComponent<CapsuleCollider>();
                k.radius = 0.3f * size;
                k.height = 1.5f * size;
                k.direction = static_cast<int>(unit(rng) * 3.0f) % 3;
                c = &k;
                break;
            }
            default: {
                auto& b = g.AddComponent<BoxCollider>();
                b.size = Vector3(size * (0.3f + unit(rng)), size * (0.3f + unit(rng)), size * (0.3f + unit(rng)));
                c = &b;
                break;
            }
        }
        c->isTrigger = unit(rng) < 0.3f;
        c->center = Vector3(0.2f * u(rng), 0.2f * u(rng), 0.2f * u(rng));
        out.push_back(c);
    }
    return out;
}

PairSet BruteForce(const std::vector<Collider*>& colliders, float contactOffset) {
    PairSet pairs;
    for (size_t i = 0; i < colliders.size(); ++i)
        for (size_t j = i + 1; j < colliders.size(); ++j) {
            const Collider* a = colliders[i];
            const Collider* b = colliders[j];
            if (a->attachedRigidbody() == b->attachedRigidbody()) continue;  // one body, or both static
            physics::Shape sa = a->WorldShape(), sb = b->WorldShape();
            bool touching = a->isTrigger || b->isTrigger ? physics::Overlapping(sa, sb)
                                                         : physics::Distance(sa, sb).distance < contactOffset;
            if (touching) pairs.insert(Ordered(a, b));
        }
    return pairs;
}

void MatchBruteForceOnRandomScenes() {
    std::mt19937 rng(12345);
    const struct {
        int count;
        float spread;
        bool farAway;
    } scenes[] = {{60, 6.0f, false}, {300, 20.0f, false}, {300, 20.0f, true}, {800, 60.0f, false},
                  {800, 60.0f, true}, {150, 3.0f, true}};
    for (const auto& sc : scenes)
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::to_string(sc.count) + " colliders over " + std::to_string(sc.spread) + " m" +
                         (sc.farAway ? ", one far away" : "") + ", round " + std::to_string(round));
            World world;
            world.MakeCurrent();
            std::vector<Collider*> colliders = Scene(world, rng, sc.count, sc.spread, sc.farAway);
            PhysicsWorld& pw = world.System<PhysicsWorld>();
            std::vector<PhysicsWorld::PairEvent> found;
            pw.TouchingNow(found);
            PairSet grid;
            for (const auto& e : found) EXPECT_TRUE(grid.insert(Ordered(e.a, e.b)).second) << "a pair found twice";
            PairSet brute = BruteForce(colliders, pw.contactOffset);
            ASSERT_GT(brute.size(), 0u);
            std::vector<std::pair<const Collider*, const Collider*>> missed, extra;
            std::set_difference(brute.begin(), brute.end(), grid.begin(), grid.end(), std::back_inserter(missed));
            std::set_difference(grid.begin(), grid.end(), brute.begin(), brute.end(), std::back_inserter(extra));
            EXPECT_TRUE(missed.empty()) << missed.size() << " touching pairs missed, e.g. "
                                        << missed[0].first->gameObject().name << " and "
                                        << missed[0].second->gameObject().name;
            EXPECT_TRUE(extra.empty()) << extra.size() << " pairs reported that do not touch";

            // Sphere queries over the same grid find what testing every collider finds.
            std::uniform_real_distribution<float> u(-1.0f, 1.0f), unit(0.0f, 1.0f);
            std::vector<Collider*> hits;
            for (int q = 0; q < 40; ++q) {
                Vector3 at(sc.spread * u(rng), 1.5f + 1.5f * u(rng), sc.spread * u(rng));
                float radius = q % 4 == 0 ? 4.0f * unit(rng) : 0.6f * unit(rng);
                pw.OverlapSphere(at, radius, ~0, true, hits);
                std::set<const Collider*> got(hits.begin(), hits.end()), want;
                physics::Shape ball = physics::Shape::Sphere(at, radius);
                for (const Collider* c : colliders)
                    if (physics::Distance(ball, c->WorldShape()).distance <= 0.0f) want.insert(c);
                EXPECT_EQ(got, want) << "sphere query " << q;
            }
        }
}

TEST(GridPairs, MatchBruteForceOnRandomScenes) {
    // Every width of the candidate test this processor has, the widest last (as it is left).
    std::vector<int> widths;
    for (int lanes : {1, 4, 8})
        if (PhysicsWorld::SetCandidateLanes(lanes) == lanes) widths.push_back(lanes);
    for (int lanes : widths) {
        SCOPED_TRACE(std::to_string(lanes) + " candidates at once");
        PhysicsWorld::SetCandidateLanes(lanes);
        MatchBruteForceOnRandomScenes();
    }
}

using IdPairs = std::set<std::pair<uint32_t, uint32_t>>;

IdPairs Touching(const PhysicsWorld& pw) {
    IdPairs out;
    for (const auto& e : pw.touchingPairs()) out.insert({e.idA, e.idB});
    return out;
}

TEST(GridPairs, StartedPairsAreTheNewOnesInIdOrder) {
    std::mt19937 rng(777);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f), unit(0.0f, 1.0f);
    World world;
    world.MakeCurrent();
    std::vector<Collider*> colliders = Scene(world, rng, 400, 15.0f, false);
    PhysicsWorld& pw = world.System<PhysicsWorld>();
    pw.PhysicsStep(0.02f);
    IdPairs before = Touching(pw);
    ASSERT_GT(before.size(), 50u);
    size_t started = 0;
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // A third of the objects move a little, a few colliders leave and a few of those return.
        for (Collider* c : colliders) {
            float roll = unit(rng);
            if (roll < 0.33f)
                c->gameObject().transform().SetPosition(c->gameObject().transform().position() +
                                                        Vector3(0.4f * u(rng), 0.0f, 0.4f * u(rng)));
            else if (roll < 0.36f)
                c->SetEnabled(!c->enabled());
        }
        pw.PhysicsStep(0.02f);
        IdPairs now = Touching(pw);
        EXPECT_EQ(now.size(), pw.touchingPairs().size()) << "a pair reported twice";
        IdPairs expected;
        std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                            std::inserter(expected, expected.end()));
        std::vector<std::pair<uint32_t, uint32_t>> got;
        for (const auto& e : pw.lastEvents()) got.push_back({e.idA, e.idB});
        EXPECT_TRUE(std::is_sorted(got.begin(), got.end())) << "started pairs out of id order";
        EXPECT_EQ(IdPairs(got.begin(), got.end()), expected);
        started += got.size();
        before = now;
    }
    EXPECT_GT(started, 20u);
}

}  // namespace
