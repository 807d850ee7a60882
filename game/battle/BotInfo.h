#pragma once
// The roster record of one battle unit, and the roster itself.
//
// Records are owned by whoever made the unit (the army manager keeps them in its per-kind lists,
// a boss summon keeps its own); the roster, the unit itself and every unit aiming at it hold
// plain pointers. A record lives as long as its unit object; nothing frees records in play.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/common/GameTypes.h"

namespace host {
class GameObject;
class Transform;
}  // namespace host

namespace game {

class PlayerMovement;

class BotInfo {
public:
    host::GameObject* gameObject = nullptr;  // its name is the unit's key in the roster
    host::Transform* transform = nullptr;    // distances to the unit are measured from here
    PlayerMovement* playerMovement = nullptr;
    bool isPlayer = false;  // true: the player's blue army
    Army army = Army::None; // the troop kind, set by whoever made the unit (for the battle record)

    BotInfo() = default;
    // Takes the object, its transform and its unit component.
    explicit BotInfo(host::GameObject& gameObject);

    // Gives the unit its side, faces it into the battle (yaw 90° for the player, 270° for the
    // enemy, plus up to 20° either way at random) and makes this the unit's own record.
    void Setup(bool isPlayer);
};

// The battle roster: unit name -> record, visited in the order the records were added (target
// choice breaks ties by that order). Adding a name again replaces its record in place.
//
// Copies share one roster: once the army manager hands its roster to the battle controller
// (`gc->bots = bots`), both hold the same one, so a boss summoned into the manager's roster in
// the middle of a battle is a target and counts at the game over. A default-made roster is a new,
// empty one (the next battle's).
class BotRoster {
public:
    using Entry = std::pair<std::string, BotInfo*>;

    BotRoster();

    void Add(std::string_view name, BotInfo* info);
    // By name, without allocating (weapons look their victims up on every hit).
    BotInfo* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return s_->index.count(name) != 0; }
    void Clear();
    size_t size() const { return s_->entries.size(); }
    bool empty() const { return s_->entries.empty(); }
    // Whether the two hold the same roster.
    bool SameAs(const BotRoster& o) const { return s_ == o.s_; }

    std::vector<Entry>::const_iterator begin() const { return s_->entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return s_->entries.end(); }
    const std::vector<Entry>& entries() const { return s_->entries; }
    // Changes whenever the entries do; no two rosters ever share a value.
    uint64_t version() const { return s_->version; }

private:
    struct Storage {
        std::vector<Entry> entries;
        std::deque<std::string> names;  // the index's keys; a deque never moves what it holds
        std::unordered_map<std::string_view, size_t> index;
        uint64_t version = 0;
    };
    void Changed();
    std::shared_ptr<Storage> s_;
    static uint64_t NextVersion();
};

}  // namespace game
