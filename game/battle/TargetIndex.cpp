#include "game/battle/TargetIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/battle/BotInfo.h"
#include "game/battle/units/PlayerMovement.h"
#include "host/core/Transform.h"
#include "host/core/World.h"

namespace game {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
// Beyond this the grid's float cell edges are too coarse to bound distances safely.
constexpr float kFarCoordinate = 1.0e5f;
// About this many units per cell.
constexpr float kUnitsPerCell = 2.0f;

bool Placeable(float v) { return std::fabs(v) < kFarCoordinate; }  // false for NaN too

// Distances equal as floats come from squares at most this factor apart (the root's rounding),
// so a square beyond best × this can never tie or beat the best.
constexpr float kSquareTie = 1.000001f;
// Margin on the distance bounds taken from cell edges: the edges are rounded floats, so a unit
// may sit a hair outside its cell.
float Slack(float cell) { return 0.05f * cell; }
// A bound on the distance with room for the rounding of the distance itself.
float Widen(float d) { return d * 1.0001f + 1.0e-4f; }
}  // namespace

void TargetIndex::Side::Build(const std::vector<Entry>& entries) {
    byCell.clear();
    byOrder.clear();
    cellStart.clear();
    usable = true;
    nx = nz = 0;
    if (entries.empty()) return;
    float maxX = -kInf, maxZ = -kInf;
    minX = minZ = minY = kInf;
    maxY = -kInf;
    for (const Entry& e : entries) {
        if (!Placeable(e.x) || !Placeable(e.y) || !Placeable(e.z)) {
            usable = false;
            return;
        }
        minX = std::min(minX, e.x);
        maxX = std::max(maxX, e.x);
        minZ = std::min(minZ, e.z);
        maxZ = std::max(maxZ, e.z);
        minY = std::min(minY, e.y);
        maxY = std::max(maxY, e.y);
    }
    float spanX = maxX - minX, spanZ = maxZ - minZ;
    float n = static_cast<float>(entries.size());
    cell = std::max(std::sqrt(std::max(spanX, 1.0f) * std::max(spanZ, 1.0f) * kUnitsPerCell / n), 1.0f);
    for (;;) {
        nx = static_cast<int>(spanX / cell) + 1;
        nz = static_cast<int>(spanZ / cell) + 1;
        if (static_cast<size_t>(nx) * static_cast<size_t>(nz) <= 4 * entries.size() + 16) break;
        cell *= 1.5f;
    }
    invCell = 1.0f / cell;
    size_t cells = static_cast<size_t>(nx) * static_cast<size_t>(nz);
    cellStart.assign(cells + 1, 0);
    // Counting sort by cell; stable, so a cell keeps roster order.
    std::vector<uint32_t>& slot = byOrder;  // first the cell of each entry, then its place
    slot.resize(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        int ix = std::min(static_cast<int>((entries[k].x - minX) * invCell), nx - 1);
        int iz = std::min(static_cast<int>((entries[k].z - minZ) * invCell), nz - 1);
        uint32_t c = static_cast<uint32_t>(iz * nx + ix);
        slot[k] = c;
        ++cellStart[c + 1];
    }
    for (size_t c = 0; c < cells; ++c) cellStart[c + 1] += cellStart[c];
    byCell.resize(entries.size());
    // Fill: a running cursor per cell (cellStart shifted), then restore the starts.
    for (size_t k = 0; k < entries.size(); ++k) {
        uint32_t c = slot[k];
        uint32_t at = cellStart[c]++;
        byCell[at] = entries[k];
        slot[k] = at;
    }
    for (size_t c = cells; c > 0; --c) cellStart[c] = cellStart[c - 1];
    cellStart[0] = 0;
}

void TargetIndex::Refresh(const BotRoster& roster, host::World& world) {
    bool sameUnits = built_ && world_ == &world && rosterVersion_ == roster.version() &&
                     sides_[0].usable && sides_[1].usable;
    if (sameUnits && moves_ == world.trackedMoveCount()) return;
    // Tracking covers a unit's parents: after any change of parent, walk them again.
    bool track = !sameUnits || hierarchy_ != world.hierarchyVersion();
    auto add = [&](int side, BotInfo* b, PlayerMovement* pm, host::Transform* tr, uint32_t order) {
        host::Vector3 p = tr->position();
        if (track) tr->TrackMoves();
        scratch_[side].push_back({p.x, p.y, p.z, order, b, pm, tr});
    };
    scratch_[0].clear();
    scratch_[1].clear();
    if (sameUnits) {
        // Only places changed: the same units as before, less those that died since. Every unit
        // is read from memory of its own, so the walk asks for a few units ahead of the one it
        // reads rather than waiting for each in turn.
        constexpr size_t kAhead = 8;
        for (int k = 0; k < 2; ++k) {
            const Side& s = sides_[k];
            for (size_t i = 0; i < s.byOrder.size(); ++i) {
                if (i + kAhead < s.byOrder.size()) {
                    const Entry& next = s.byCell[s.byOrder[i + kAhead]];
                    __builtin_prefetch(&next.pm->isDead);
                    __builtin_prefetch(next.tr);
                    __builtin_prefetch(reinterpret_cast<const char*>(next.tr) + 64);
                }
                const Entry& e = s.byCell[s.byOrder[i]];
                if (!e.pm->isDead) add(k, e.info, e.pm, e.tr, e.order);
            }
        }
    } else {
        const auto& entries = roster.entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            BotInfo* b = entries[i].second;
            if (!b || !b->playerMovement || !b->transform) continue;
            PlayerMovement* pm = b->playerMovement;
            if (pm->isDead) continue;  // only a reset brings a unit back, and that counts as a change
            add(pm->isPlayer ? 1 : 0, b, pm, b->transform, static_cast<uint32_t>(i));
        }
    }
    sides_[0].Build(scratch_[0]);
    sides_[1].Build(scratch_[1]);
    world_ = &world;
    rosterVersion_ = roster.version();
    // Reading the positions above changes nothing, so the counts taken now are the ones they match.
    moves_ = world.trackedMoveCount();
    hierarchy_ = world.hierarchyVersion();
    built_ = true;
    ++builds_;
}

const TargetIndex::Side* TargetIndex::EnemiesOf(host::Vector3 pos, const PlayerMovement* localPm) const {
    if (!localPm || !Placeable(pos.x) || !Placeable(pos.y) || !Placeable(pos.z)) return nullptr;
    const Side& s = sides_[localPm->isPlayer ? 0 : 1];
    return s.usable ? &s : nullptr;
}

namespace {
// Visits the cells of ring k around (cx, cz), clipped to the grid.
template <class F>
void ForRing(int cx, int cz, int k, int nx, int nz, F&& visit) {
    if (k == 0) {
        visit(cx, cz);
        return;
    }
    int i0 = std::max(cx - k, 0), i1 = std::min(cx + k, nx - 1);
    if (cz - k >= 0)
        for (int i = i0; i <= i1; ++i) visit(i, cz - k);
    if (cz + k < nz)
        for (int i = i0; i <= i1; ++i) visit(i, cz + k);
    int j0 = std::max(cz - k + 1, 0), j1 = std::min(cz + k - 1, nz - 1);
    if (cx - k >= 0)
        for (int j = j0; j <= j1; ++j) visit(cx - k, j);
    if (cx + k < nx)
        for (int j = j0; j <= j1; ++j) visit(cx + k, j);
}

int CellOf(float v, float origin, float invCell, int count) {
    float f = (v - origin) * invCell;
    if (!(f >= 0.0f)) return 0;
    if (f >= static_cast<float>(count)) return count - 1;
    return std::min(static_cast<int>(f), count - 1);
}

// The squared ground distance from (px, pz) to the cell's rectangle, widened by the slack.
float CellGapSq(float px, float pz, float x0, float z0, float cell, float slack) {
    float gx = std::max({0.0f, x0 - slack - px, px - (x0 + cell + slack)});
    float gz = std::max({0.0f, z0 - slack - pz, pz - (z0 + cell + slack)});
    return gx * gx + gz * gz;
}

// Whether a unit of the asker's enemies may be chosen at all (dead or airborne ones are skipped).
bool Eligible(const PlayerMovement* pm, const PlayerMovement* localPm) {
    return !pm->isDead && pm != localPm && pm->isPlayer != localPm->isPlayer &&
           pm->currentMovementState != MovementState::START_FLYING;
}
}  // namespace

// Walks the side's cells in rings around pos, nearest first, and hands every entry of a cell
// that may still hold a better candidate to `visit`. `chosen` and `best` are the caller's
// current choice and its distance: once there is one, rings and cells lying wholly beyond it
// are left out. `skipCell(x0, z0, slack)` may leave out further cells that hold no candidate.
template <class SkipCell, class Visit>
void TargetIndex::WalkRings(const Side& s, host::Vector3 pos, const Entry* const& chosen, const float& best,
                            SkipCell&& skipCell, Visit&& visit) {
    float slack = Slack(s.cell);
    int cx = CellOf(pos.x, s.minX, s.invCell, s.nx), cz = CellOf(pos.z, s.minZ, s.invCell, s.nz);
    int rings = std::max({cx, s.nx - 1 - cx, cz, s.nz - 1 - cz});
    // How far the asker stands outside the grid along each axis (0 inside): the rings start from
    // the nearest edge cell, and an asker behind its own lines stands well off the enemy's grid.
    float outX = std::max({0.0f, s.minX - slack - pos.x, pos.x - (s.minX + static_cast<float>(s.nx) * s.cell + slack)});
    float outZ = std::max({0.0f, s.minZ - slack - pos.z, pos.z - (s.minZ + static_cast<float>(s.nz) * s.cell + slack)});
    for (int k = 0; k <= rings; ++k) {
        // Every cell of ring k lies at least (k - 1) cells beyond the asker's own (or beyond the
        // edge nearest it) along x or along z, and at least as far out as the asker along the
        // other axis.
        if (chosen) {
            float limit = Widen(best);
            float a = std::max(0.0f, static_cast<float>(k - 1) * s.cell - slack);
            float alongX = (outX + a) * (outX + a) + outZ * outZ, alongZ = outX * outX + (outZ + a) * (outZ + a);
            if (std::min(alongX, alongZ) > limit * limit) break;
        }
        ForRing(cx, cz, k, s.nx, s.nz, [&](int i, int j) {
            float x0 = s.minX + static_cast<float>(i) * s.cell, z0 = s.minZ + static_cast<float>(j) * s.cell;
            if (chosen) {
                float limit = Widen(best);
                if (CellGapSq(pos.x, pos.z, x0, z0, s.cell, slack) > limit * limit) return;
            }
            if (skipCell(x0, z0, slack)) return;
            size_t c = static_cast<size_t>(j) * static_cast<size_t>(s.nx) + static_cast<size_t>(i);
            for (uint32_t a = s.cellStart[c], b = s.cellStart[c + 1]; a < b; ++a) visit(s.byCell[a]);
        });
    }
}

bool TargetIndex::Nearest(const BotRoster& roster, host::World& world, host::Vector3 pos,
                          const PlayerMovement* localPm, BotInfo*& out) {
    if (!localPm) return false;
    Refresh(roster, world);
    const Side* side = EnemiesOf(pos, localPm);
    if (!side) return false;
    const Side& s = *side;
    out = nullptr;
    if (s.byCell.empty()) return true;
    float best = kInf, bestSq = kInf;
    const Entry* ground = nullptr;
    WalkRings(
        s, pos, ground, best, [](float, float, float) { return false; },
        [&](const Entry& e) {
            float sq = host::Vector3::SqrDistance(pos, {e.x, e.y, e.z});
            if (sq > bestSq * kSquareTie) return;
            if (!Eligible(e.pm, localPm)) return;
            float d = host::Mathf::Sqrt(sq);
            if (d < best || (d == best && ground && e.order < ground->order)) {
                ground = &e;
                best = d;
                bestSq = sq;
            }
        });
    if (ground) {
        out = ground->info;
        return true;
    }
    // No enemy on the ground: the airborne one met last in roster order.
    for (auto it = s.byOrder.rbegin(); it != s.byOrder.rend(); ++it) {
        const Entry& e = s.byCell[*it];
        const PlayerMovement* pm = e.pm;
        if (pm->isDead || pm == localPm || pm->isPlayer == localPm->isPlayer) continue;
        if (pm->currentMovementState != MovementState::START_FLYING) continue;
        float d = host::Mathf::Sqrt(host::Vector3::SqrDistance(pos, {e.x, e.y, e.z}));
        if (!(d < kInf)) continue;
        out = e.info;
        return true;
    }
    return true;
}

bool TargetIndex::Nearest_2(const BotRoster& roster, host::World& world, host::Vector3 pos,
                            const PlayerMovement* localPm, float distLimit, BotInfo*& out) {
    if (!localPm || !(std::fabs(distLimit) < kFarCoordinate)) return false;
    Refresh(roster, world);
    const Side* side = EnemiesOf(pos, localPm);
    if (!side) return false;
    const Side& s = *side;
    out = nullptr;
    if (s.byCell.empty()) return true;
    // The nearest enemy beyond the limit.
    float best = kInf;
    const Entry* nearChoice = nullptr;
    float dy = std::max(std::fabs(pos.y - s.minY), std::fabs(pos.y - s.maxY)) + Slack(s.cell);
    float inside = distLimit * 0.9999f - 1.0e-4f;  // a cell wholly nearer than this holds no candidate
    WalkRings(
        s, pos, nearChoice, best,
        [&](float x0, float z0, float slack) {
            if (!(inside > 0.0f)) return false;
            float fx = std::max(std::fabs(pos.x - x0), std::fabs(pos.x - (x0 + s.cell))) + slack;
            float fz = std::max(std::fabs(pos.z - z0), std::fabs(pos.z - (z0 + s.cell))) + slack;
            return fx * fx + fz * fz + dy * dy < inside * inside;
        },
        [&](const Entry& e) {
            float d = host::Vector3::Distance(pos, {e.x, e.y, e.z});
            if (!(d > distLimit) || d > best) return;
            if (!Eligible(e.pm, localPm)) return;
            if (d < best || (nearChoice && e.order < nearChoice->order)) {
                nearChoice = &e;
                best = d;
            }
        });
    if (nearChoice) {
        out = nearChoice->info;
        return true;
    }
    // Every enemy is within the limit: the farthest, the first met winning ties.
    float largest = -1.0f;
    for (uint32_t at : s.byOrder) {
        const Entry& e = s.byCell[at];
        if (!Eligible(e.pm, localPm)) continue;
        float d = host::Vector3::Distance(pos, {e.x, e.y, e.z});
        if (d > largest) {
            largest = d;
            out = e.info;
        }
    }
    return true;
}

}  // namespace game
