#pragma once
// Where the units of each side stand, for the battle controller's target queries: a uniform
// grid per side over the living units' positions, searched in rings around the asking unit.
// It answers exactly what a walk over the roster answers (nearest first, ties to the earlier
// roster entry); everything a unit can change between two queries without moving (death,
// take-off, landing) is read from the unit at query time, and moving makes the index stale.
//
// The index is rebuilt on the first query after anything it was built from may have changed:
// the roster, a unit's place (its transform and its parents are move-tracked), or a unit's side
// or return to life (the battle controller invalidates it). Building allocates only while the
// arrays grow to the largest battle seen.
#include <cstdint>
#include <vector>

#include "host/math/Math.h"

namespace host {
class Transform;
class World;
}

namespace game {

class BotInfo;
class BotRoster;
class PlayerMovement;

class TargetIndex {
public:
    // False when the index cannot answer for this asker (none given, a position that is not a
    // number, a side with unplaceable units); the caller then walks the roster.
    bool Nearest(const BotRoster& roster, host::World& world, host::Vector3 pos, const PlayerMovement* localPm,
                 BotInfo*& out);
    bool Nearest_2(const BotRoster& roster, host::World& world, host::Vector3 pos, const PlayerMovement* localPm,
                   float distLimit, BotInfo*& out);

    // The next query builds the index afresh.
    void Invalidate() { built_ = false; }
    // How often it was built (for the benchmarks and tests).
    uint64_t builds() const { return builds_; }

private:
    struct Entry {
        float x, y, z;
        uint32_t order;  // position in the roster
        BotInfo* info;
        PlayerMovement* pm;
        host::Transform* tr;  // info->transform, taken when the roster was walked
    };
    struct Side {
        std::vector<Entry> byCell;     // grouped by cell, roster order inside a cell
        std::vector<uint32_t> byOrder;  // indexes into byCell in roster order
        std::vector<uint32_t> cellStart;
        float minX = 0, minZ = 0, minY = 0, maxY = 0;
        float cell = 1, invCell = 1;
        int nx = 0, nz = 0;
        bool usable = true;
        void Build(const std::vector<Entry>& entries);
    };

    void Refresh(const BotRoster& roster, host::World& world);
    const Side* EnemiesOf(host::Vector3 pos, const PlayerMovement* localPm) const;
    template <class SkipCell, class Visit>
    static void WalkRings(const Side& s, host::Vector3 pos, const Entry* const& chosen, const float& best,
                          SkipCell&& skipCell, Visit&& visit);

    Side sides_[2];  // [0] the enemy's units, [1] the player's
    std::vector<Entry> scratch_[2];
    uint64_t rosterVersion_ = 0, moves_ = 0, hierarchy_ = 0;
    const host::World* world_ = nullptr;
    bool built_ = false;
    uint64_t builds_ = 0;
};

}  // namespace game
