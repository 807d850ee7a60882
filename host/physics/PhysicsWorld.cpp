#include "host/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/core/GameObject.h"

namespace host {
namespace {
using physics::Separation;
using physics::Shape;

// Solid pairs closer than this are handed to the solver, so neighbours pushed into each other
// within one step are separated too.
constexpr float kSolveMargin = 0.05f;
// The grid's cell size, in mean collider widths.
constexpr float kCellPerWidth = 1.5f;
constexpr float kMaxCellCoord = 1e8f;

inline uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}
inline size_t HashCell(int cx, int cz) {
    uint32_t h = static_cast<uint32_t>(cx) * 0x9E3779B1u ^ static_cast<uint32_t>(cz) * 0x85EBCA77u;
    return static_cast<size_t>(h ^ (h >> 15));
}
inline int CellOf(float v, float inv) {
    float c = std::floor(v * inv);
    c = c < -kMaxCellCoord ? -kMaxCellCoord : (c > kMaxCellCoord ? kMaxCellCoord : c);
    return static_cast<int>(c);
}
inline bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Overlaps(Vector3 alo, Vector3 ahi, Vector3 blo, Vector3 bhi) {
    return alo.x <= bhi.x && ahi.x >= blo.x && alo.z <= bhi.z && ahi.z >= blo.z && alo.y <= bhi.y && ahi.y >= blo.y;
}
size_t Pow2AtLeast(size_t n) {
    size_t p = 64;
    while (p < n) p <<= 1;
    return p;
}

// Puts pair records in the order of their (lower, upper) proxies. Every pair is found once and
// proxies stand in id order, so this is the pairs' id order: counted out by the lower proxy,
// then each proxy's few partners put in order. Linear, where a comparison sort is n log n.
template <class T, class Lower, class Upper>
void OrderByPair(std::vector<T>& items, std::vector<T>& spare, std::vector<uint32_t>& start, size_t proxies,
                 Lower lower, Upper upper) {
    start.assign(proxies + 1, 0u);
    for (const T& t : items) ++start[static_cast<size_t>(lower(t)) + 1];
    for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    spare.resize(items.size());
    for (const T& t : items) spare[start[static_cast<size_t>(lower(t))]++] = t;
    for (size_t k = 1; k < spare.size(); ++k) {
        T t = spare[k];
        size_t w = k;
        for (; w > 0 && lower(spare[w - 1]) == lower(t) && upper(spare[w - 1]) > upper(t); --w) spare[w] = spare[w - 1];
        spare[w] = t;
    }
    std::swap(items, spare);
}
}  // namespace

// --- registration ---

PhysicsWorld::PhysicsWorld() {
    for (uint32_t& m : layerMatrix_) m = 0xFFFFFFFFu;
}

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    static const TypeInfo* body = &TypeRegistry::Info<Rigidbody>();
    for (const Transform* t = &c.gameObject().transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (&comp->type() == body) return static_cast<Rigidbody*>(comp.get());
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.proxy_ >= 0) return;
    world_ = &c.gameObject().world();
    c.proxy_ = static_cast<int>(proxies_.size());
    proxies_.emplace_back();
    Proxy& p = proxies_.back();
    p.col = &c;
    p.object = &c.gameObject();
    p.rb = FindBody(c);
    p.id = nextId_++;
    listeners_.push_back({});
    listeners_.back().id = p.id;
    if (nextId_ == 0) nextId_ = 1;
    p.body = p.rb ? p.rb->slot_ : -1;
    UpdateShape(p);
    p.hasPrev = false;  // not swept from wherever it was enabled
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c.proxy_ < 0) return;
    Proxy& p = proxies_[static_cast<size_t>(c.proxy_)];
    p.col = nullptr;
    p.rb = nullptr;
    c.proxy_ = -1;
    ++deadProxies_;
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    if (b.slot_ >= 0) return;
    b.slot_ = static_cast<int>(bodies_.size());
    bodies_.push_back({&b, Vector3(), 0.0f});
    bodyTransforms_.push_back(&b.transform());
    bodiesChanged_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    if (b.slot_ < 0) return;
    bodies_[static_cast<size_t>(b.slot_)].rb = nullptr;
    b.slot_ = -1;
    ++deadBodies_;
    bodiesChanged_ = true;
}

void PhysicsWorld::ComponentDestroyed(Component& c) {
    // The object's list of parts loses one: what its colliders knew of it no longer holds.
    for (auto& part : c.gameObject().components())
        if (auto* other = dynamic_cast<Collider*>(part.get()); other && other->proxy_ >= 0)
            listeners_[static_cast<size_t>(other->proxy_)].list = nullptr;
    if (auto* col = dynamic_cast<Collider*>(&c)) {
        RemoveCollider(*col);
    } else if (auto* rb = dynamic_cast<Rigidbody*>(&c)) {
        RemoveBody(*rb);
        for (Proxy& p : proxies_)
            if (p.rb == rb) p.rb = nullptr;
        bodiesChanged_ = true;
    }
}

uint32_t PhysicsWorld::IdOf(const Collider& c) const {
    return c.proxy_ >= 0 ? proxies_[static_cast<size_t>(c.proxy_)].id : 0;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (ignore) {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    } else {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerMatrix_[a] & (1u << b)) == 0;
}

// --- the step ---

void PhysicsWorld::Compact() {
    // A removed collider leaves a gap, passed over by every step, until the gaps add up to an
    // eighth of the proxies: in a battle where units fall every step, closing them at once
    // would move half the proxies (and write to their colliders) every step.
    if (deadProxies_ && deadProxies_ * 8 > proxies_.size()) {
        // Only the proxies after the first removed one move (and tell their colliders).
        size_t w = 0;
        while (proxies_[w].col) ++w;
        for (size_t r = w; r < proxies_.size(); ++r) {
            if (!proxies_[r].col) continue;
            proxies_[w] = proxies_[r];
            listeners_[w] = listeners_[r];
            proxies_[w].col->proxy_ = static_cast<int>(w);
            ++w;
        }
        proxies_.resize(w);
        listeners_.resize(w);
        deadProxies_ = 0;
    }
    if (deadBodies_) {
        size_t w = 0;
        for (size_t r = 0; r < bodies_.size(); ++r) {
            if (!bodies_[r].rb) continue;
            if (w != r) {
                bodies_[w] = bodies_[r];
                bodyTransforms_[w] = bodyTransforms_[r];
            }
            bodies_[w].rb->slot_ = static_cast<int>(w);
            ++w;
        }
        bodies_.resize(w);
        bodyTransforms_.resize(w);
        deadBodies_ = 0;
    }
}

void PhysicsWorld::ResolveBodies() {
    uint64_t v = world_ ? world_->hierarchyVersion() : 0;
    if (!bodiesChanged_ && v == hierarchyVersion_) return;
    bodiesChanged_ = false;
    hierarchyVersion_ = v;
    // Bodies' places change only with the bodies (added, removed, compacted), and this runs
    // whenever they do: each proxy keeps its body's place until then.
    for (Proxy& p : proxies_) {
        if (!p.col) continue;
        p.rb = FindBody(*p.col);
        p.body = p.rb ? p.rb->slot_ : -1;
    }
}

void PhysicsWorld::Prefetch(const Proxy& p) {
    // What UpdateShape reads: the collider's class and fields, its object's transform (the
    // object's first two lines) and layer.
    const char* col = reinterpret_cast<const char*>(p.col);
    const char* object = reinterpret_cast<const char*>(p.object);
    __builtin_prefetch(col);
    __builtin_prefetch(col + 64);
    __builtin_prefetch(object);
    __builtin_prefetch(object + 64);
    __builtin_prefetch(&p.object->layer);
}

void PhysicsWorld::UpdateShape(Proxy& p) {
    const Collider& c = *p.col;
    const Transform& tr = p.object->transform();
    Placement now{tr.position(), tr.lossyScale(), c.center, c.ShapeSize(), tr.rotation()};
    if (!p.placed || std::memcmp(&now, &p.placement, sizeof now) != 0) {
        p.placement = now;
        p.placed = true;
        p.shape = c.ShapeAt(now.position, now.rotation, now.scale);
        p.innerRadius = p.shape.InnerRadius();
        p.shape.Aabb(p.shapeLo, p.shapeHi);
    }
    p.layer = p.object->layer & 31;
    p.layerBit = 1u << p.layer;
    p.trigger = c.isTrigger;
    p.lo = p.shapeLo;
    p.hi = p.shapeHi;
    p.swept = false;
    p.sweep = -1;
    if (p.trigger && p.hasPrev && sweepTriggers) {
        Vector3 d = p.shape.Center() - p.prevCenter;
        float r = p.innerRadius;
        if (d.sqrMagnitude() > 0.25f * r * r + 1e-12f) {
            p.swept = true;
            p.sweep = static_cast<int>(sweeps_.size());
            sweeps_.push_back(Shape::Capsule(p.prevCenter, p.shape.Center(), r));
            Vector3 e(r, r, r);
            p.lo = Vector3::Min(p.lo, p.prevCenter - e);
            p.hi = Vector3::Max(p.hi, p.prevCenter + e);
        }
    }
    Vector3 m(kSolveMargin, kSolveMargin, kSolveMargin);
    p.lo -= m;
    p.hi += m;
    p.skip = !Finite(p.lo) || !Finite(p.hi);
}

void PhysicsWorld::BuildGrid() {
    // Every collider stands in one cell, the one holding the low corner of its bounds, and the
    // cells are about as wide as the colliders: a collider whose bounds reach past the next cell
    // (in x or in z) is "large" and is looked up over the cells it covers instead. A small
    // collider can then only touch those in its own cell and the eight around it.
    double sum = 0.0;
    size_t n = 0;
    for (const Hot& h : hot_) {
        if (h.skip) continue;
        sum += Mathf::Max(h.hi.x - h.lo.x, h.hi.z - h.lo.z);
        ++n;
    }
    // Cells a little wider than the typical collider: wider ones hold more candidates each,
    // narrower ones leave more colliders large.
    cell_ = n ? Mathf::Clamp(static_cast<float>(sum / static_cast<double>(n)) * kCellPerWidth, 0.25f, 1000.0f) : 2.0f;
    inv_ = 1.0f / cell_;

    entries_.clear();
    larges_.clear();
    for (size_t i = 0; i < hot_.size(); ++i) {
        Hot& h = hot_[i];
        if (h.skip) continue;
        int x0 = CellOf(h.lo.x, inv_), x1 = CellOf(h.hi.x, inv_);
        int z0 = CellOf(h.lo.z, inv_), z1 = CellOf(h.hi.z, inv_);
        if (int64_t(x1) - x0 > 1 || int64_t(z1) - z0 > 1) {
            h.big = true;
            larges_.push_back(static_cast<int>(i));
            continue;
        }
        entries_.push_back({x0, z0, static_cast<int>(i), 0u});
    }
    // Counting sort into buckets by cell; filling from the back keeps each bucket in proxy
    // order and leaves bucketStart_ at the buckets' starts.
    ChooseBuckets();
    // The battlefield's spread changes step by step: grow by doubling, never to the exact size.
    if (bucketStart_.capacity() < bucketCount_ + 1) bucketStart_.reserve(Pow2AtLeast(bucketCount_ + 1));
    bucketStart_.assign(bucketCount_ + 1, 0u);
    occupied_.clear();
    for (Entry& e : entries_) {
        e.bucket = BucketOf(e.cx, e.cz);
        if (++bucketStart_[e.bucket] == 1) occupied_.push_back(e.bucket);
    }
    for (size_t b = 0; b < bucketCount_; ++b) bucketStart_[b + 1] += bucketStart_[b];
    slots_.Resize(entries_.size());
    narrow_.resize(entries_.size() + larges_.size());
    // Field by field into its place: a whole record made first and then copied is written and
    // read back in pieces of different sizes, which stalls.
    auto narrow = [&](size_t at, int i) {
        const Proxy& p = proxies_[static_cast<size_t>(i)];
        Narrow& n = narrow_[at];
        n.shape = p.shape;
        n.col = p.col;
        n.id = p.id;
        n.proxy = i;
        n.body = p.body;
        n.sweep = p.swept ? p.sweep : -1;
        n.trigger = p.trigger;
    };
    for (size_t k = entries_.size(); k-- > 0;) {
        const Entry& e = entries_[k];
        const Hot& h = hot_[static_cast<size_t>(e.proxy)];
        uint32_t at = --bucketStart_[e.bucket];
        Slots& s = slots_;
        s.lox[at] = h.lo.x;
        s.hix[at] = h.hi.x;
        s.loz[at] = h.lo.z;
        s.hiz[at] = h.hi.z;
        s.loy[at] = h.lo.y;
        s.hiy[at] = h.hi.y;
        s.body[at] = h.body;
        s.layerBit[at] = h.layerBit;
        s.collides[at] = h.collides;
        s.proxy[at] = e.proxy;
        s.cx[at] = e.cx;
        s.cz[at] = e.cz;
        narrow(at, e.proxy);
    }
    for (size_t l = 0; l < larges_.size(); ++l) narrow(entries_.size() + l, larges_[l]);
    gridProxies_ = proxies_.size();
    settleSlack_ = 0.0f;
}

void PhysicsWorld::ChooseBuckets() {
    // Where the cells in use span a modest rectangle (a battlefield), every cell has a bucket of
    // its own; a collider far away makes that rectangle huge, and then cells share hashed buckets.
    int x0 = 0, x1 = -1, z0 = 0, z1 = -1;
    for (size_t k = 0; k < entries_.size(); ++k) {
        const Entry& e = entries_[k];
        if (k == 0) {
            x0 = x1 = e.cx;
            z0 = z1 = e.cz;
        }
        x0 = std::min(x0, e.cx);
        x1 = std::max(x1, e.cx);
        z0 = std::min(z0, e.cz);
        z1 = std::max(z1, e.cz);
    }
    // A dense table has an empty column on either side and an empty row above: then a cell's
    // neighbours to the right and in the row above are the buckets after it, with no wrapping
    // round into a cell that is not one.
    int64_t cells = (int64_t(x1) - x0 + 3) * (int64_t(z1) - z0 + 2);
    dense_ = cells <= static_cast<int64_t>(std::max<size_t>(4 * entries_.size(), 4096));
    if (dense_) {
        denseX0_ = x0 - 1;
        denseZ0_ = z0;
        denseW_ = int64_t(x1) - x0 + 3;
        denseD_ = int64_t(z1) - z0 + 2;
        bucketCount_ = static_cast<size_t>(cells);
    } else {
        bucketCount_ = Pow2AtLeast(entries_.size());
    }
}

uint32_t PhysicsWorld::BucketOf(int cx, int cz) const {
    if (!dense_) return static_cast<uint32_t>(HashCell(cx, cz) & (bucketCount_ - 1));
    int64_t x = int64_t(cx) - denseX0_, z = int64_t(cz) - denseZ0_;
    if (x < 0 || z < 0 || x >= denseW_ || z >= denseD_) return kNoBucket;
    return static_cast<uint32_t>(z * denseW_ + x);
}

void PhysicsWorld::Slots::Resize(size_t n) {
    count = n;
    size_t room = n + kPad;
    for (auto* v : {&lox, &hix, &loz, &hiz, &loy, &hiy}) v->resize(room, 0.0f);
    for (auto* v : {&body, &proxy, &cx, &cz}) v->resize(room, 0);
    for (auto* v : {&layerBit, &collides}) v->resize(room, 0u);
}

PhysicsWorld::Probe PhysicsWorld::ProbeOf(uint32_t k) const {
    const Slots& s = slots_;
    return {s.lox[k], s.hix[k], s.loz[k], s.hiz[k], s.loy[k], s.hiy[k], s.body[k], s.collides[k]};
}

template <class F>
void PhysicsWorld::ForEachCell(int x0, int x1, int z0, int z1, F&& f) const {
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            uint32_t b = BucketOf(x, z);
            if (b == kNoBucket) continue;
            for (uint32_t k = bucketStart_[b]; k < bucketStart_[b + 1]; ++k)
                if (slots_.cx[k] == x && slots_.cz[k] == z) f(k);
        }
}

namespace {
// The grid's fields as pair finding reads them, and the one collider tested against them.
struct SlotView {
    const float *lox, *hix, *loz, *hiz, *loy, *hiy;
    const int* body;
    const uint32_t* layerBit;
};
struct Tester {
    float lox, hix, loz, hiz, loy, hiy;
    int body;
    uint32_t collides;
};
// Writes the places in [c0, c1) that make a pair with `a` to `hits` (room for c1 - c0 + 8),
// returns how many. Most candidates fail the test in no predictable pattern: it is worked out
// without branching, several candidates at a time where the processor can.
using GatherFn = uint32_t (*)(const SlotView&, const Tester&, uint32_t, uint32_t, uint32_t*);

uint32_t GatherEach(const SlotView& s, const Tester& a, uint32_t c0, uint32_t c1, uint32_t* hits) {
    uint32_t n = 0;
    for (uint32_t j = c0; j < c1; ++j) {
        bool meet = (a.lox <= s.hix[j]) & (a.hix >= s.lox[j]) & (a.loz <= s.hiz[j]) & (a.hiz >= s.loz[j]) &
                    (a.loy <= s.hiy[j]) & (a.hiy >= s.loy[j]) & (a.body != s.body[j]) & ((a.collides & s.layerBit[j]) != 0);
        hits[n] = j;
        n += meet ? 1u : 0u;
    }
    return n;
}

#if defined(__SSE2__)
// For each pattern of four passes and fails, the places of the passing ones, first to last, and
// how many there are: a group's passing candidates are written out in one go, without a branch.
struct Lanes {
    alignas(16) int32_t at[16][4];
    uint32_t count[16];
    constexpr Lanes() : at{}, count{} {
        for (int m = 0; m < 16; ++m) {
            int n = 0;
            for (int k = 0; k < 4; ++k)
                if (m & (1 << k)) at[m][n++] = k;
            count[m] = static_cast<uint32_t>(n);
        }
    }
};
constexpr Lanes kLanes;

inline uint32_t Emit(unsigned bits, uint32_t j, uint32_t* hits, uint32_t n) {
    __m128i at = _mm_load_si128(reinterpret_cast<const __m128i*>(kLanes.at[bits]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(hits + n), _mm_add_epi32(at, _mm_set1_epi32(static_cast<int>(j))));
    return n + kLanes.count[bits];
}

uint32_t Gather4(const SlotView& s, const Tester& a, uint32_t c0, uint32_t c1, uint32_t* hits) {
    const __m128 lox = _mm_set1_ps(a.lox), hix = _mm_set1_ps(a.hix), loz = _mm_set1_ps(a.loz),
                 hiz = _mm_set1_ps(a.hiz), loy = _mm_set1_ps(a.loy), hiy = _mm_set1_ps(a.hiy);
    const __m128i body = _mm_set1_epi32(a.body), collides = _mm_set1_epi32(static_cast<int>(a.collides));
    const __m128i zero = _mm_setzero_si128();
    uint32_t n = 0;
    for (uint32_t j = c0; j < c1; j += 4) {
        __m128 m = _mm_and_ps(_mm_cmple_ps(lox, _mm_loadu_ps(s.hix + j)), _mm_cmpge_ps(hix, _mm_loadu_ps(s.lox + j)));
        m = _mm_and_ps(m, _mm_and_ps(_mm_cmple_ps(loz, _mm_loadu_ps(s.hiz + j)), _mm_cmpge_ps(hiz, _mm_loadu_ps(s.loz + j))));
        m = _mm_and_ps(m, _mm_and_ps(_mm_cmple_ps(loy, _mm_loadu_ps(s.hiy + j)), _mm_cmpge_ps(hiy, _mm_loadu_ps(s.loy + j))));
        __m128i same = _mm_cmpeq_epi32(body, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.body + j)));
        __m128i apart = _mm_cmpeq_epi32(
            _mm_and_si128(collides, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.layerBit + j))), zero);
        unsigned bits =
            static_cast<unsigned>(_mm_movemask_ps(m) & ~_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(same, apart))));
        if (c1 - j < 4) bits &= (1u << (c1 - j)) - 1u;
        n = Emit(bits, j, hits, n);
    }
    return n;
}
#endif

#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SKIRMORA_GATHER8 1
// Eight at a time, on processors that have the wider registers (chosen when the program runs;
// the same comparisons, so the same pairs).
__attribute__((target("avx2"))) uint32_t Gather8(const SlotView& s, const Tester& a, uint32_t c0, uint32_t c1,
                                                 uint32_t* hits) {
    const __m256 lox = _mm256_set1_ps(a.lox), hix = _mm256_set1_ps(a.hix), loz = _mm256_set1_ps(a.loz),
                 hiz = _mm256_set1_ps(a.hiz), loy = _mm256_set1_ps(a.loy), hiy = _mm256_set1_ps(a.hiy);
    const __m256i body = _mm256_set1_epi32(a.body), collides = _mm256_set1_epi32(static_cast<int>(a.collides));
    const __m256i zero = _mm256_setzero_si256();
    uint32_t n = 0;
    for (uint32_t j = c0; j < c1; j += 8) {
        __m256 m = _mm256_and_ps(_mm256_cmp_ps(lox, _mm256_loadu_ps(s.hix + j), _CMP_LE_OQ),
                                 _mm256_cmp_ps(hix, _mm256_loadu_ps(s.lox + j), _CMP_GE_OQ));
        m = _mm256_and_ps(m, _mm256_and_ps(_mm256_cmp_ps(loz, _mm256_loadu_ps(s.hiz + j), _CMP_LE_OQ),
                                           _mm256_cmp_ps(hiz, _mm256_loadu_ps(s.loz + j), _CMP_GE_OQ)));
        m = _mm256_and_ps(m, _mm256_and_ps(_mm256_cmp_ps(loy, _mm256_loadu_ps(s.hiy + j), _CMP_LE_OQ),
                                           _mm256_cmp_ps(hiy, _mm256_loadu_ps(s.loy + j), _CMP_GE_OQ)));
        __m256i same = _mm256_cmpeq_epi32(body, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.body + j)));
        __m256i apart = _mm256_cmpeq_epi32(
            _mm256_and_si256(collides, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.layerBit + j))), zero);
        unsigned bits = static_cast<unsigned>(_mm256_movemask_ps(m) &
                                              ~_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(same, apart))));
        if (c1 - j < 8) bits &= (1u << (c1 - j)) - 1u;
        n = Emit(bits & 15u, j, hits, n);
        n = Emit(bits >> 4, j + 4, hits, n);
    }
    return n;
}
#endif

// The widest this processor has, at most `lanes` wide.
struct Gatherer {
    GatherFn fn;
    int lanes;
};
Gatherer ChooseGather(int lanes) {
#if defined(SKIRMORA_GATHER8)
    if (lanes >= 8 && __builtin_cpu_supports("avx2")) return {Gather8, 8};
#endif
#if defined(__SSE2__)
    if (lanes >= 4) return {Gather4, 4};
#endif
    (void)lanes;
    return {GatherEach, 1};
}
Gatherer gGather = ChooseGather(8);
}  // namespace

int PhysicsWorld::SetCandidateLanes(int lanes) {
    gGather = ChooseGather(lanes);
    return gGather.lanes;
}

template <class F>
void PhysicsWorld::MeetRuns(const Probe& a, const Run* runs, int count, F&& f) const {
    constexpr uint32_t kChunk = 256;
    uint32_t hits[kChunk + 8];
    const SlotView view{slots_.lox.data(), slots_.hix.data(), slots_.loz.data(), slots_.hiz.data(),
                        slots_.loy.data(), slots_.hiy.data(), slots_.body.data(), slots_.layerBit.data()};
    const Tester t{a.lox, a.hix, a.loz, a.hiz, a.loy, a.hiy, a.body, a.collides};
    for (int r = 0; r < count; ++r)
        for (uint32_t c0 = runs[r].begin, j1 = runs[r].end; c0 < j1; c0 += kChunk) {
            uint32_t c1 = j1 - c0 > kChunk ? c0 + kChunk : j1;
            uint32_t n = gGather.fn(view, t, c0, c1, hits);
            for (uint32_t k = 0; k < n; ++k) f(hits[k]);
        }
}

void PhysicsWorld::FindPairs() {
    pushes_.clear();
    touches_.clear();
    candidates_.clear();
    // Each pair of small colliders once: within a cell, and from a cell to the four of its
    // neighbours that come after it (right, and the three above).
    if (dense_) {
        // The cell's later entries and its right neighbour's stand together, and so do the three
        // cells above: two runs of slots, every candidate in them a pair to consider.
        uint32_t w = static_cast<uint32_t>(denseW_);
        for (uint32_t b : occupied_) {
            uint32_t e = bucketStart_[b + 1], right = bucketStart_[b + 2];
            uint32_t up0 = bucketStart_[b + w - 1], up1 = bucketStart_[b + w + 2];
            for (uint32_t i = bucketStart_[b]; i < e; ++i) {
                const Run runs[2] = {{i + 1, right}, {up0, up1}};
                MeetRuns(ProbeOf(i), runs, 2, [&](uint32_t j) { Candidate(i, j); });
            }
        }
    } else {
        // Buckets shared by several cells: only candidates in the cell asked for count.
        static constexpr int kAfter[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
        for (uint32_t b : occupied_) {
            uint32_t s = bucketStart_[b], e = bucketStart_[b + 1];
            for (uint32_t i = s; i < e; ++i) {
                Probe a = ProbeOf(i);
                int ax = slots_.cx[i], az = slots_.cz[i];
                auto in = [&](int cx, int cz) {
                    return [&, cx, cz](uint32_t j) {
                        if (slots_.cx[j] == cx && slots_.cz[j] == cz) Candidate(i, j);
                    };
                };
                const Run own{i + 1, e};
                MeetRuns(a, &own, 1, in(ax, az));
                for (const auto& d : kAfter) {
                    int cx = ax + d[0], cz = az + d[1];
                    uint32_t nb = BucketOf(cx, cz);
                    const Run next{bucketStart_[nb], bucketStart_[nb + 1]};
                    MeetRuns(a, &next, 1, in(cx, cz));
                }
            }
        }
    }
    // Large colliders: against the small ones in the cells they cover (or all of them when
    // that is most of the field), then against each other.
    uint32_t firstLarge = static_cast<uint32_t>(slots_.count);
    for (size_t l = 0; l < larges_.size(); ++l) {
        int k = larges_[l];
        uint32_t sk = firstLarge + static_cast<uint32_t>(l);
        const Hot& h = hot_[static_cast<size_t>(k)];
        Probe L{h.lo.x, h.hi.x, h.lo.z, h.hi.z, h.lo.y, h.hi.y, h.body, h.collides};
        auto test = [&](uint32_t j) { Candidate(sk, j); };
        int x0 = CellOf(h.lo.x, inv_), x1 = CellOf(h.hi.x, inv_);
        int z0 = CellOf(h.lo.z, inv_), z1 = CellOf(h.hi.z, inv_);
        if ((int64_t(x1) - x0 + 2) * (int64_t(z1) - z0 + 2) > static_cast<int64_t>(slots_.count) + 16) {
            const Run all{0, firstLarge};
            MeetRuns(L, &all, 1, test);
        } else {
            ForEachCell(x0 - 1, x1, z0 - 1, z1, [&](uint32_t j) {
                const Run one{j, j + 1};
                MeetRuns(L, &one, 1, test);
            });
        }
    }
    for (size_t a = 0; a < larges_.size(); ++a)
        for (size_t b = a + 1; b < larges_.size(); ++b) {
            const Hot& ha = hot_[static_cast<size_t>(larges_[a])];
            const Hot& hb = hot_[static_cast<size_t>(larges_[b])];
            if ((ha.collides & hb.layerBit) && ha.body != hb.body && Overlaps(ha.lo, ha.hi, hb.lo, hb.hi))
                Candidate(firstLarge + static_cast<uint32_t>(a), firstLarge + static_cast<uint32_t>(b));
        }
    // The exact tests, once every candidate is known: the grid walk runs without interruption.
    // Their records lie a cell apart or more; each is fetched a few tests ahead.
    constexpr size_t kAhead = 8;
    for (size_t k = 0; k < candidates_.size(); ++k) {
        if (k + kAhead < candidates_.size()) {
            uint64_t next = candidates_[k + kAhead];
            const char* a = reinterpret_cast<const char*>(&narrow_[static_cast<uint32_t>(next >> 32)]);
            const char* b = reinterpret_cast<const char*>(&narrow_[static_cast<uint32_t>(next)]);
            __builtin_prefetch(a);
            __builtin_prefetch(a + 64);
            __builtin_prefetch(b);
            __builtin_prefetch(b + 64);
        }
        uint64_t c = candidates_[k];
        TestPair(static_cast<uint32_t>(c >> 32), static_cast<uint32_t>(c));
    }
    // The solver's result depends on the order it takes the pairs in: make it the pairs' own,
    // whatever order the grid found them in.
    OrderByPair(pushes_, sortedPushes_, pairStart_, proxies_.size(), [](const Push& q) { return q.a; },
                [](const Push& q) { return q.b; });
    // The touching pairs in the same order; those the last step did not have started now. Both
    // lists are in order, so one walk along them finds these, already in delivery order.
    OrderByPair(touches_, sortedTouches_, pairStart_, proxies_.size(), [](const Touch& t) { return t.lower; },
                [](const Touch& t) { return t.upper; });
    curPairs_.clear();
    events_.clear();
    eventProxies_.clear();
    size_t p = 0;
    for (const Touch& t : touches_) {
        curPairs_.push_back(t.e);
        uint64_t key = PairKey(t.e.idA, t.e.idB);
        while (p < prevPairs_.size() && prevPairs_[p] < key) ++p;
        if (p == prevPairs_.size() || prevPairs_[p] != key) {
            events_.push_back(t.e);
            eventProxies_.push_back((uint64_t(t.lower) << 32) | t.upper);
        }
    }
}

void PhysicsWorld::TestPair(uint32_t si, uint32_t sj) {
    const Narrow* na = &narrow_[si];
    const Narrow* nb = &narrow_[sj];
    if (na->proxy > nb->proxy) std::swap(na, nb);  // proxies stand in id order: the pair is (lower, higher)
    const Narrow& pa = *na;
    const Narrow& pb = *nb;
    int i = pa.proxy, j = pb.proxy;
    PairKind kind;
    if (pa.trigger || pb.trigger) {
        bool touching = physics::Overlapping(pa.shape, pb.shape);
        if (!touching && ((pa.sweep >= 0) || (pb.sweep >= 0))) {
            const Shape& sa = (pa.sweep >= 0) ? sweeps_[static_cast<size_t>(pa.sweep)] : pa.shape;
            const Shape& sb = (pb.sweep >= 0) ? sweeps_[static_cast<size_t>(pb.sweep)] : pb.shape;
            touching = ((pa.sweep >= 0) && physics::Overlapping(sa, pb.shape)) || ((pb.sweep >= 0) && physics::Overlapping(pa.shape, sb)) ||
                       ((pa.sweep >= 0) && (pb.sweep >= 0) && physics::Overlapping(sa, sb));
        }
        if (!touching) return;
        kind = PairKind::Trigger;
    } else {
        bool boxes = pa.shape.kind == physics::ShapeKind::Box || pb.shape.kind == physics::ShapeKind::Box;
        if (boxes && physics::DistanceAtLeast(pa.shape, pb.shape) >= kSolveMargin) return;
        Separation s = physics::Distance(pa.shape, pb.shape);
        if (s.distance >= kSolveMargin) return;
        float ia = pa.body >= 0 ? bodies_[static_cast<size_t>(pa.body)].invMass : 0.0f;
        float ib = pb.body >= 0 ? bodies_[static_cast<size_t>(pb.body)].invMass : 0.0f;
        if (ia + ib > 0.0f) {
            bool flat = pa.shape.kind == physics::ShapeKind::Segment && pb.shape.kind == physics::ShapeKind::Segment &&
                        pa.shape.vertical && pb.shape.vertical &&
                        Mathf::Min(pa.shape.p0.y, pa.shape.p1.y) <= Mathf::Max(pb.shape.p0.y, pb.shape.p1.y) &&
                        Mathf::Min(pb.shape.p0.y, pb.shape.p1.y) <= Mathf::Max(pa.shape.p0.y, pa.shape.p1.y);
            // Made in place: a record made aside and copied in is written and read back in
            // pieces of different sizes, which stalls.
            Push& q = pushes_.emplace_back();
            q.a = i;
            q.b = j;
            q.ba = pa.body;
            q.bb = pb.body;
            q.wa = ia / (ia + ib);
            q.wb = ib / (ia + ib);
            q.flat = flat;
            if (flat) {
                q.ax = pa.shape.p0.x;
                q.az = pa.shape.p0.z;
                q.bx = pb.shape.p0.x;
                q.bz = pb.shape.p0.z;
                q.reach = pa.shape.radius + pb.shape.radius;
            }
        }
        if (s.distance >= contactOffset) return;
        kind = PairKind::Contact;
    }
    Touch& t = touches_.emplace_back();
    t.lower = static_cast<uint32_t>(i);
    t.upper = static_cast<uint32_t>(j);
    bool inOrder = pa.id < pb.id;
    const Narrow& first = inOrder ? pa : pb;
    const Narrow& second = inOrder ? pb : pa;
    t.e.idA = first.id;
    t.e.idB = second.id;
    t.e.a = first.col;
    t.e.b = second.col;
    t.e.kind = kind;
}

uint32_t PhysicsWorld::MovesOf(int body) const {
    return body >= 0 ? bodies_[static_cast<size_t>(body)].moves : 0u;
}

bool PhysicsWorld::PushDepth(const Push& q, Separation& s) const {
    Vector3 da = q.ba >= 0 ? bodies_[static_cast<size_t>(q.ba)].delta : Vector3();
    Vector3 db = q.bb >= 0 ? bodies_[static_cast<size_t>(q.bb)].delta : Vector3();
    if (q.flat) {
        float dx = (q.bx + db.x) - (q.ax + da.x);
        float dz = (q.bz + db.z) - (q.az + da.z);
        float r = q.reach;
        float sq = dx * dx + dz * dz;
        if (sq >= r * r) return false;
        float len = std::sqrt(sq);
        s.distance = len - r;
        s.normal = len > 1e-6f ? Vector3(dx / len, 0.0f, dz / len) : Vector3::right();
        return s.distance < 0.0f;
    }
    const Proxy& pa = proxies_[static_cast<size_t>(q.a)];
    Shape sb = proxies_[static_cast<size_t>(q.b)].shape;
    sb.Translate(db - da);
    s = physics::Distance(pa.shape, sb);
    if (s.distance < 0.0f && pushAlongGround) {
        s.normal.y = 0.0f;
        float m = s.normal.magnitude();
        if (m < 0.05f) return false;  // one above the other: nothing to do on the ground
        s.normal /= m;
    }
    return s.distance < 0.0f;
}

void PhysicsWorld::Solve() {
    for (Push& q : pushes_) q.settled = false;
    for (int it = 0; it < solverIterations; ++it) {
        float worst = 0.0f;
        for (Push& q : pushes_) {
            if (q.settled && q.movesA == MovesOf(q.ba) && q.movesB == MovesOf(q.bb)) continue;
            Separation s;
            if (!PushDepth(q, s)) {
                q.settled = true;
                q.movesA = MovesOf(q.ba);
                q.movesB = MovesOf(q.bb);
                continue;
            }
            q.settled = false;
            float depth = -s.distance;
            worst = Mathf::Max(worst, depth);
            if (q.ba >= 0) {
                Body& b = bodies_[static_cast<size_t>(q.ba)];
                b.delta -= s.normal * (depth * q.wa);
                ++b.moves;
            }
            if (q.bb >= 0) {
                Body& b = bodies_[static_cast<size_t>(q.bb)];
                b.delta += s.normal * (depth * q.wb);
                ++b.moves;
            }
        }
        if (worst < 1e-5f) break;
    }
}

void PhysicsWorld::Detect() {
    ResolveBodies();
    sweeps_.clear();
    hot_.resize(proxies_.size());
    // Colliders and their objects lie all over memory: fetch those a few proxies ahead while
    // this one is worked on. A collider's world placement is worked out from its object's
    // parents (a weapon's hand, arm, body, unit): each a load that waits on the one before, so
    // they are fetched one level further up every two proxies, each from the one fetched before.
    constexpr size_t kAhead = 10;
    constexpr size_t kLevels = 4;
    size_t n = proxies_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) Prefetch(proxies_[i + kAhead]);
        for (size_t level = 1; level <= kLevels; ++level) {
            size_t k = i + kAhead - 2 * level;
            if (k >= n) continue;
            if (!proxies_[k].col) continue;  // (its object may be gone)
            const Transform* t = &proxies_[k].object->transform();
            for (size_t up = 0; up < level && t; ++up) t = t->parent();
            if (!t) continue;
            __builtin_prefetch(t);
            __builtin_prefetch(reinterpret_cast<const char*>(t) + 64);
        }
        Proxy& p = proxies_[i];
        if (!p.col) {  // removed since the last compaction
            hot_[i] = {};
            hot_[i].skip = true;
            continue;
        }
        UpdateShape(p);
        hot_[i] = {p.lo, p.body, p.hi, p.layerBit, layerMatrix_[p.layer], static_cast<uint16_t>(p.layer), p.skip, false};
    }
    BuildGrid();
    FindPairs();
}

void PhysicsWorld::TouchingNow(std::vector<PairEvent>& out) {
    Compact();
    for (Body& b : bodies_) b.invMass = b.rb->isKinematic ? 0.0f : 1.0f / Mathf::Max(b.rb->mass, 1e-6f);
    Detect();
    pushes_.clear();
    out = curPairs_;
}

void PhysicsWorld::PhysicsStep(float /*dt*/) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    Clock::time_point t0 = Clock::now();
    Compact();
    // Bodies, their transforms and the colliders' objects lie all over memory: each loop over
    // them fetches those a few places ahead.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        if (i + kAhead < bodies_.size()) {
            const char* next = reinterpret_cast<const char*>(bodies_[i + kAhead].rb);
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
        }
        Body& b = bodies_[i];
        Rigidbody& rb = *b.rb;
        if (rb.hasMovePosition_) rb.transform().SetPosition(rb.movePosition_);
        if (rb.hasMoveRotation_) rb.transform().SetRotation(rb.moveRotation_);
        rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
        b.delta = Vector3();
        b.moves = 0;
        b.invMass = rb.isKinematic ? 0.0f : 1.0f / Mathf::Max(rb.mass, 1e-6f);
    }
    Clock::time_point t1 = Clock::now();
    Detect();
    Clock::time_point t2 = Clock::now();
    Solve();

    float slack = 0.0f;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        if (i + kAhead < bodies_.size() && bodies_[i + kAhead].delta.sqrMagnitude() != 0.0f) {
            const char* next = reinterpret_cast<const char*>(bodyTransforms_[i + kAhead]);
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
        }
        Body& b = bodies_[i];
        if (b.delta.sqrMagnitude() == 0.0f) continue;
        b.rb->transform().SetPosition(b.rb->transform().position() + b.delta);
        slack = Mathf::Max(slack, Mathf::Max(Mathf::Abs(b.delta.x), Mathf::Max(Mathf::Abs(b.delta.y), Mathf::Abs(b.delta.z))));
    }
    for (Proxy& p : proxies_) {
        if (!p.col) continue;
        if (p.body >= 0) {
            Vector3 d = bodies_[static_cast<size_t>(p.body)].delta;
            if (d.sqrMagnitude() != 0.0f) {
                p.shape.Translate(d);
                p.lo += d;
                p.hi += d;
                p.placed = false;  // made again from where the body now stands
            }
        }
        p.prevCenter = p.shape.Center();
        p.hasPrev = true;
    }
    settleSlack_ = slack;
    Clock::time_point t3 = Clock::now();

    prevPairs_.clear();
    for (const PairEvent& e : curPairs_) prevPairs_.push_back(PairKey(e.idA, e.idB));
    Deliver();
    Clock::time_point t4 = Clock::now();
    profile_ = {ms(t0, t1), ms(t1, t2), ms(t2, t3), ms(t3, t4)};
}

bool PhysicsWorld::Live(const PairEvent& e) const {
    auto live = [&](const Collider* c, uint32_t id) {
        return c->proxy_ >= 0 && listeners_[static_cast<size_t>(c->proxy_)].id == id;
    };
    return live(e.a, e.idA) && live(e.b, e.idB);
}

void PhysicsWorld::Deliver() {
    // events_ stand in the pairs' id order (FindPairs). What an event reads lies all over
    // memory: its colliders, their listener records, objects and the parts that hear it. Those
    // are fetched a few events ahead, in two steps, the records first and then what they name
    // (only hints: whatever a handler changes meanwhile is read afresh when its turn comes).
    constexpr size_t kFar = 16, kNear = 6;
    auto send = [&](const PairEvent& e, Collider* to, Collider* other) {
        GameObject& g = to->gameObject();
        // Most parts of an object (meshes, colliders, animators) have no say in a touch.
        uint8_t wants = e.kind == PairKind::Trigger ? kHasTriggerEnter : kHasCollisionEnter;
        const auto& parts = g.components();
        auto hear = [&](Component* c) {  // false: the pair is gone, no one else hears it
            if (!Live(e)) return false;
            if (!c->isActiveAndEnabled()) return true;
            if (e.kind == PairKind::Trigger)
                c->OnTriggerEnter(*other);
            else
                c->OnCollisionEnter(other->gameObject());
            return true;
        };
        // The parts with a handler, as the collider knew them (found now if it did not), then
        // any added by the handlers themselves; one at a time, as in the list, if it has more
        // parts than the collider can note.
        size_t from = 0;
        if (to->proxy_ >= 0 && parts.size() <= 32) {
            Listener& h = listeners_[static_cast<size_t>(to->proxy_)];
            if (h.list != parts.data() || h.parts != parts.size()) {
                h.list = parts.data();
                h.parts = static_cast<uint32_t>(parts.size());
                h.trigger = h.contact = 0;
                h.firstTrigger = h.firstContact = nullptr;
                if (g.lifecycle() & (kHasTriggerEnter | kHasCollisionEnter))
                    for (size_t k = 0; k < parts.size(); ++k) {
                        uint8_t l = parts[k]->type().lifecycle;
                        if (l & kHasTriggerEnter) h.trigger |= 1u << k;
                        if (l & kHasCollisionEnter) h.contact |= 1u << k;
                    }
                if (h.trigger) h.firstTrigger = parts[static_cast<size_t>(__builtin_ctz(h.trigger))].get();
                if (h.contact) h.firstContact = parts[static_cast<size_t>(__builtin_ctz(h.contact))].get();
            }
            // (A handler may add colliders, and the listener records move: nothing of h is read
            // after the first handler runs. Before it, the list is as h found it.)
            from = h.parts;
            bool trigger = e.kind == PairKind::Trigger;
            uint32_t bits = trigger ? h.trigger : h.contact;
            if (bits) {
                if (!hear(trigger ? h.firstTrigger : h.firstContact)) return;
                for (bits &= bits - 1; bits; bits &= bits - 1)
                    if (!hear(parts[static_cast<size_t>(__builtin_ctz(bits))].get())) return;
            }
        } else if (!(g.lifecycle() & wants)) {
            return;
        }
        for (size_t k = from; k < parts.size(); ++k)
            if ((parts[k]->type().lifecycle & wants) && !hear(parts[k].get())) return;
    };
    // (Written out here: a helper with no effect but its hints is a call the compiler may drop.)
    size_t n = events_.size();
    for (size_t i = 0, far = 0, near = 0; i < n; ++i) {
        for (; far < n && far < i + kFar; ++far) {
            const PairEvent& e = events_[far];
            uint64_t pp = eventProxies_[far];
            __builtin_prefetch(&listeners_[static_cast<size_t>(pp >> 32)]);
            __builtin_prefetch(&listeners_[static_cast<size_t>(pp & 0xFFFFFFFFu)]);
            __builtin_prefetch(e.a);
            __builtin_prefetch(reinterpret_cast<const char*>(e.a) + 64);
            __builtin_prefetch(e.b);
            __builtin_prefetch(reinterpret_cast<const char*>(e.b) + 64);
        }
        for (; near < n && near < i + kNear; ++near) {
            const PairEvent& e = events_[near];
            uint64_t pp = eventProxies_[near];
            bool trigger = e.kind == PairKind::Trigger;
            const Listener& la = listeners_[static_cast<size_t>(pp >> 32)];
            const Listener& lb = listeners_[static_cast<size_t>(pp & 0xFFFFFFFFu)];
            const char* ca = reinterpret_cast<const char*>(trigger ? la.firstTrigger : la.firstContact);
            const char* cb = reinterpret_cast<const char*>(trigger ? lb.firstTrigger : lb.firstContact);
            if (ca) {
                __builtin_prefetch(ca);
                __builtin_prefetch(ca + 64);
            }
            if (cb) {
                __builtin_prefetch(cb);
                __builtin_prefetch(cb + 64);
            }
            // The objects' lists of parts, and their flags in the line after.
            const char* pa = reinterpret_cast<const char*>(&e.a->gameObject().components());
            const char* pb = reinterpret_cast<const char*>(&e.b->gameObject().components());
            __builtin_prefetch(pa);
            __builtin_prefetch(pa + 64);
            __builtin_prefetch(pb);
            __builtin_prefetch(pb + 64);
        }
        PairEvent e = events_[i];
        send(e, e.a, e.b);
        send(e, e.b, e.a);
    }
}

// --- queries ---

template <class F>
void PhysicsWorld::ForEachCandidate(Vector3 lo, Vector3 hi, F&& f) {
    Vector3 m(settleSlack_, settleSlack_, settleSlack_);
    lo -= m;
    hi += m;
    bool brute = gridProxies_ == 0 || !Finite(lo) || !Finite(hi);
    int x0 = 0, x1 = -1, z0 = 0, z1 = -1;
    if (!brute) {
        // A small collider reaches at most into the cell after its own.
        x0 = CellOf(lo.x, inv_) - 1;
        x1 = CellOf(hi.x, inv_);
        z0 = CellOf(lo.z, inv_) - 1;
        z1 = CellOf(hi.z, inv_);
        brute = static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > 256;
    }
    if (brute) {
        for (size_t i = 0; i < proxies_.size(); ++i)
            if (proxies_[i].col) f(static_cast<int>(i));
        return;
    }
    // A collider in the grid stands where the grid saw it or was moved by the solver since, by
    // at most the slack already added: its bounds as the grid holds them rule most out without
    // a look at the proxy (with room for rounding).
    float far = Mathf::Max(Mathf::Max(Mathf::Max(Mathf::Abs(lo.x), Mathf::Abs(hi.x)),
                                      Mathf::Max(Mathf::Abs(lo.y), Mathf::Abs(hi.y))),
                           Mathf::Max(Mathf::Abs(lo.z), Mathf::Abs(hi.z)));
    float tol = 1e-4f + 1e-6f * far;
    Vector3 qlo = lo - Vector3(tol, tol, tol), qhi = hi + Vector3(tol, tol, tol);
    const Slots& s = slots_;
    ForEachCell(x0, x1, z0, z1, [&](uint32_t k) {
        if (s.lox[k] > qhi.x || s.hix[k] < qlo.x || s.loz[k] > qhi.z || s.hiz[k] < qlo.z || s.loy[k] > qhi.y ||
            s.hiy[k] < qlo.y)
            return;
        int proxy = s.proxy[k];
        if (proxies_[static_cast<size_t>(proxy)].col) f(proxy);
    });
    for (int k : larges_)
        if (proxies_[static_cast<size_t>(k)].col) f(k);
    for (size_t i = gridProxies_; i < proxies_.size(); ++i)
        if (proxies_[i].col) f(static_cast<int>(i));
}

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask, bool hitTriggers,
                                std::vector<Collider*>& out) {
    out.clear();
    scratch_.clear();
    if (!(radius >= 0.0f) || !Finite(center)) return 0;
    Shape q = Shape::Sphere(center, radius);
    Vector3 e(radius, radius, radius);
    Vector3 lo = center - e, hi = center + e;
    uint32_t mask = static_cast<uint32_t>(layerMask);
    ForEachCandidate(lo, hi, [&](int i) {
        const Proxy& p = proxies_[static_cast<size_t>(i)];
        if (!(mask & p.layerBit) || (p.trigger && !hitTriggers) || p.skip) return;
        if (!Overlaps(lo, hi, p.lo, p.hi)) return;
        if (physics::Distance(q, p.shape).distance <= 0.0f) scratch_.push_back(i);
    });
    std::sort(scratch_.begin(), scratch_.end(), [&](int a, int b) {
        return proxies_[static_cast<size_t>(a)].id < proxies_[static_cast<size_t>(b)].id;
    });
    for (int i : scratch_) out.push_back(proxies_[static_cast<size_t>(i)].col);
    return static_cast<int>(out.size());
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers,
                           RaycastHit& hit) {
    float len = direction.magnitude();
    if (len < 1e-12f || !Finite(origin) || !(maxDistance >= 0.0f)) return false;
    Vector3 d = direction / len;
    float best = maxDistance;
    int bestIdx = -1;
    Vector3 bestNormal;
    uint32_t mask = static_cast<uint32_t>(layerMask);
    for (size_t i = 0; i < proxies_.size(); ++i) {
        const Proxy& p = proxies_[i];
        if (!p.col || p.skip || !(mask & p.layerBit) || (p.trigger && !hitTriggers)) continue;
        // Slab test against the bounds first.
        float t0 = 0.0f, t1 = best;
        bool miss = false;
        for (int k = 0; k < 3 && !miss; ++k) {
            if (Mathf::Abs(d[k]) < 1e-12f) {
                if (origin[k] < p.lo[k] || origin[k] > p.hi[k]) miss = true;
                continue;
            }
            float a = (p.lo[k] - origin[k]) / d[k], b = (p.hi[k] - origin[k]) / d[k];
            if (a > b) std::swap(a, b);
            t0 = Mathf::Max(t0, a);
            t1 = Mathf::Min(t1, b);
            if (t0 > t1) miss = true;
        }
        if (miss) continue;
        float t;
        Vector3 n;
        if (!physics::RayShape(origin, d, best, p.shape, t, n)) continue;
        if (t < best || (t == best && bestIdx >= 0 && p.id < proxies_[static_cast<size_t>(bestIdx)].id) ||
            bestIdx < 0) {
            best = t;
            bestIdx = static_cast<int>(i);
            bestNormal = n;
        }
    }
    if (bestIdx < 0) return false;
    hit.collider = proxies_[static_cast<size_t>(bestIdx)].col;
    hit.distance = best;
    hit.point = origin + d * best;
    hit.normal = bestNormal;
    return true;
}

}  // namespace host
