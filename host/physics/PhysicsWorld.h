#pragma once
// The physics world of one World: every enabled body and collider, stepped once per physics
// step. A step
//   1. carries out the bodies' pending moves,
//   2. takes every collider's shape from its transform (kept from the last step while its
//      placement and sizes are unchanged; a trigger that moved far since the last step is swept
//      along its path, so a fast projectile cannot skip a unit),
//   3. finds the touching pairs over a uniform grid on the ground plane, its cells about as
//      wide as the colliders: each collider stands in the cell of its bounds' low corner, so it
//      meets only those of its own cell and the next ones; a much larger one is looked up over
//      the cells it covers,
//   4. pushes overlapping solid colliders of different bodies apart, weighted by mass, taking
//      the pairs in the colliders' id order: how the grid found them never changes a battle,
//   5. reports the pairs that started touching this step, ordered by the colliders' ids.
// Everything lives in flat arrays that are reused from step to step. A removed collider leaves a
// gap in them that the steps pass over, closed once the gaps add up to an eighth of the proxies.
// A big battle's colliders, objects and handlers lie all over memory: each pass over them fetches
// what it will read a few entries ahead (with a weapon, the transforms of the hand and arm it
// hangs from too).
#include <cstdint>
#include <vector>

#include "host/core/World.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/Shapes.h"

namespace host {

class PhysicsWorld : public WorldSystem {
public:
    // Solid colliders closer than this count as touching (so resting contact does not flicker).
    float contactOffset = 0.01f;
    // Passes over the touching pairs per step when pushing bodies apart.
    int solverIterations = 6;
    // Bodies are pushed apart along the ground only (everything stands on the ground plane):
    // a push never lifts a unit or sinks it.
    bool pushAlongGround = true;
    // A trigger that moved far since the last step is tested along its whole path. Off, every
    // trigger is tested where it stands (a discrete detector; benchmarks compare with one).
    bool sweepTriggers = true;

    // Where the last step's time went, in milliseconds.
    struct StepProfile {
        double movesMs = 0;   // pending moves carried out
        double detectMs = 0;  // shapes, grid, pair tests
        double solveMs = 0;   // pushing bodies apart and moving them
        double eventsMs = 0;  // started pairs found and delivered
    };
    const StepProfile& lastProfile() const { return profile_; }

    enum class PairKind : uint8_t { Trigger, Contact };
    struct PairEvent {
        uint32_t idA, idB;  // idA < idB
        Collider* a;
        Collider* b;
        PairKind kind;
    };

    int order() const override { return -100; }
    void PhysicsStep(float dt) override;
    void ComponentDestroyed(Component& c) override;

    // Registration (colliders and bodies do this themselves when enabled and disabled).
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);

    // The id of an enabled collider (fresh on every enabling), 0 when not enabled.
    uint32_t IdOf(const Collider& c) const;

    // Queries (see Physics.h).
    int OverlapSphere(Vector3 center, float radius, int layerMask, bool hitTriggers, std::vector<Collider*>& out);
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers,
                 RaycastHit& hit);

    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // What the last step reported, in delivery order.
    const std::vector<PairEvent>& lastEvents() const { return events_; }
    // Pairs touching at the last step (triggers overlapping and solids within contactOffset).
    const std::vector<PairEvent>& touchingPairs() const { return curPairs_; }
    // For tools: finds the pairs touching where everything stands now, without moving anything
    // or reporting. Replaces lastEvents() and touchingPairs(); the next step is unaffected.
    void TouchingNow(std::vector<PairEvent>& out);
    size_t colliderCount() const { return proxies_.size() - deadProxies_; }

    std::vector<Collider*> queryScratch;  // reused by the non-allocating queries

    // Pair finding tests several candidates at once, as many as the processor's widest registers
    // hold. For tests: at most `lanes` at once (1, 4 or 8) from now on, in every world; returns
    // how many it will be. The pairs found are the same whatever the width.
    static int SetCandidateLanes(int lanes);

private:
    struct Placement {
        Vector3 position, scale, center, size;
        Quaternion rotation;
    };
    // What delivering a collider's touches reads of it, beside its proxy (in listeners_, place
    // for place): its id, and which parts of its object hear its touches, the places in its
    // component list of those with a trigger handler and of those with a contact handler, and
    // the first of each, as found when the list had `parts` entries. Good while the list keeps
    // that length and loses none of them.
    struct Listener {
        const void* list = nullptr;  // the list's storage when found; null: not known
        Component* firstTrigger = nullptr;
        Component* firstContact = nullptr;
        uint32_t parts = 0;
        uint32_t trigger = 0, contact = 0;
        uint32_t id = 0;
    };
    struct Proxy {
        Collider* col = nullptr;  // null once removed (until compaction)
        GameObject* object = nullptr;  // the collider's object
        Rigidbody* rb = nullptr;  // the body it belongs to
        uint32_t id = 0;
        int body = -1;        // slot of its body this step, -1 when static
        uint32_t layerBit = 1;
        int layer = 0;
        bool trigger = false;
        bool swept = false;
        bool hasPrev = false;
        bool skip = false;    // not a finite shape: left out of this step
        physics::Shape shape;
        Vector3 lo, hi;  // bounds this step (with margin)
        Vector3 prevCenter;
        float innerRadius = 0.0f;
        int sweep = -1;  // its swept path in sweeps_, this step
        // What the shape was last made from: while all of it stays the same (a fallen unit's
        // weapon, a unit standing still) the shape is kept rather than made again.
        bool placed = false;
        Placement placement;
        Vector3 shapeLo, shapeHi;  // the shape's own bounds
    };
    struct Body {
        Rigidbody* rb = nullptr;
        Vector3 delta;
        float invMass = 0.0f;
        uint32_t moves = 0;  // how often the solver changed delta this step
    };
    struct Entry {
        int cx, cz, proxy;
        uint32_t bucket;
    };
    // The small proxies in their grid cells, in bucket order, field by field: pair finding tests
    // one collider against a run of its neighbours several at a time. Each field has room for a
    // few more than there are, so a run's last group can be read whole.
    struct Slots {
        static constexpr size_t kPad = 8;
        std::vector<float> lox, hix, loz, hiz, loy, hiy;
        std::vector<int> body, proxy, cx, cz;
        std::vector<uint32_t> layerBit, collides;
        size_t count = 0;
        void Resize(size_t n);
    };
    // One collider's side of the candidate test: its bounds, body and the layers it meets.
    struct Probe {
        float lox, hix, loz, hiz, loy, hiy;
        int body;
        uint32_t collides;
    };
    // What the grid and pair finding read of every proxy, packed (made as shapes are updated).
    struct Hot {
        Vector3 lo;
        int body;
        Vector3 hi;
        uint32_t layerBit;
        uint32_t collides;  // layers it interacts with
        uint16_t layer;
        bool skip;
        bool big;  // reaches past the next cell: looked up over the cells it covers instead
    };
    struct Push {
        int a, b;          // proxies
        int ba, bb;        // bodies (-1 static)
        float wa, wb;      // share of the correction each side takes
        bool flat;         // two standing capsules side by side: solved on the ground plane
        // A pass that left the pair as it was notes both bodies' move counts; while they stay
        // the same the next pass would find the same, so it skips the pair.
        bool settled = false;
        uint32_t movesA = 0, movesB = 0;
        // A flat pair's ground positions and reach, kept here so that the solver's passes read
        // the pushes in order and never the proxies.
        float ax = 0, az = 0, bx = 0, bz = 0, reach = 0;
    };
    // A touching pair as pair finding meets it: its proxies (lower, upper) and its event.
    struct Touch {
        uint32_t lower, upper;
        PairEvent e;
    };

    void Compact();
    void ResolveBodies();
    Rigidbody* FindBody(const Collider& c) const;
    void UpdateShape(Proxy& p);
    static void Prefetch(const Proxy& p);
    void BuildGrid();
    void ChooseBuckets();
    uint32_t BucketOf(int cx, int cz) const;
    void Detect();
    void FindPairs();
    // Calls f with the place in slots_ of every small proxy in the cells [x0, x1] x [z0, z1].
    template <class F>
    void ForEachCell(int x0, int x1, int z0, int z1, F&& f) const;
    // Places [begin, end) in slots_.
    struct Run {
        uint32_t begin, end;
    };
    // Calls f with every place in the runs whose proxy makes a pair to test with `a`: bounds
    // overlapping, different bodies, layers that interact. In order, run by run.
    template <class F>
    void MeetRuns(const Probe& a, const Run* runs, int count, F&& f) const;
    Probe ProbeOf(uint32_t slot) const;
    // Tests two proxies of different bodies whose layers interact and whose bounds overlap,
    // given by their places in narrow_.
    void TestPair(uint32_t si, uint32_t sj);
    // Notes a pair of places in narrow_ for TestPair.
    void Candidate(uint32_t si, uint32_t sj) { candidates_.push_back((uint64_t(si) << 32) | sj); }
    void Solve();
    // The overlap of a pushed pair where the solver has moved its bodies so far; false when
    // there is nothing to push.
    bool PushDepth(const Push& q, physics::Separation& s) const;
    uint32_t MovesOf(int body) const;
    void Deliver();
    bool Live(const PairEvent& e) const;
    template <class F>
    void ForEachCandidate(Vector3 lo, Vector3 hi, F&& f);

    World* world_ = nullptr;
    std::vector<Proxy> proxies_;
    std::vector<Listener> listeners_;  // beside proxies_
    size_t deadProxies_ = 0;
    size_t gridProxies_ = 0;  // proxies_[0, gridProxies_) are in the grid
    std::vector<Body> bodies_;
    std::vector<const Transform*> bodyTransforms_;  // beside bodies_: what their moves write
    size_t deadBodies_ = 0;
    bool bodiesChanged_ = true;
    uint64_t hierarchyVersion_ = ~0ull;
    uint32_t nextId_ = 1;

    // Grid over x and z.
    float cell_ = 2.0f;
    float inv_ = 0.5f;
    std::vector<Entry> entries_;
    std::vector<Hot> hot_;
    Slots slots_;  // by bucket
    // What the pair tests read of each proxy, in the order of slots_ and then the large ones':
    // neighbours on the field stand near each other here, where the proxies lie in id order.
    struct Narrow {
        physics::Shape shape;
        Collider* col;
        uint32_t id;
        int proxy;
        int body;
        int sweep;  // its swept path in sweeps_, -1 when not swept
        bool trigger;
    };
    std::vector<Narrow> narrow_;
    std::vector<uint64_t> candidates_;  // pairs of places in narrow_ that pair finding will test
    std::vector<uint32_t> bucketStart_;
    std::vector<uint32_t> occupied_;  // buckets holding an entry
    static constexpr uint32_t kNoBucket = ~0u;
    size_t bucketCount_ = 1;
    bool dense_ = false;  // a bucket per cell over [denseX0_, +denseW_) x [denseZ0_, +denseD_)
    int denseX0_ = 0, denseZ0_ = 0;
    int64_t denseW_ = 0, denseD_ = 0;
    std::vector<int> larges_;
    float settleSlack_ = 0.0f;     // how far the solver moved anything since the grid was built

    std::vector<Push> pushes_, sortedPushes_;
    std::vector<uint32_t> pairStart_;  // counting pairs out by their lower proxy
    std::vector<physics::Shape> sweeps_;
    std::vector<PairEvent> curPairs_;
    std::vector<Touch> touches_, sortedTouches_;
    std::vector<uint64_t> prevPairs_;  // the pairs touching at the last step, in id order
    std::vector<PairEvent> events_;
    std::vector<uint64_t> eventProxies_;  // each event's two proxies, beside events_
    std::vector<int> scratch_;

    StepProfile profile_;
    uint32_t layerMatrix_[32];

public:
    PhysicsWorld();
};

}  // namespace host
