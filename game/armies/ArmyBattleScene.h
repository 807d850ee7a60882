#pragma once
// The army manager's side of a battle session: a Level_Manager whose start-up fills the unit
// pools from the unit templates, standing in the session's world next to the battle
// controller, the battle sound manager and the projectile pools, and the deal that spawns both
// armies through it (a profiling battle, the balance lines, an army file by position or grid
// cell). What the game, skirmora-sim, the benchmarks and the tests use for the army manager's
// battles.
//
// The manager comes from its authored template ("Managers/Level_Manager") when that loads whole;
// when only some kinds' unit templates are missing, from the same file with those kinds left
// empty (grid, looks and decorations as authored). Otherwise it is put together in code from
// the file's catalogue values: every kind whose unit template loads gets its
// record, the rest stay empty and their placements are skipped, and the eight quads are laid
// out as authored.
#include <functional>
#include <memory>
#include <string>

#include "game/armies/ArmyTypes.h"
#include "game/battle/BattleSession.h"

namespace host {
class World;
}

namespace game {

class Level_Manager;
struct ManagerFile;
class GameController;

struct ArmySceneOptions {
    int troopsNumber = -1;  // units made per troop kind on start; -1: as authored
    int bossesNumber = -1;
    BattleSettings battle;
};

// Spawns both armies through the army manager; false (with `error`) when they cannot be.
using ArmyDeal = std::function<bool(Level_Manager&, std::string& error)>;

class ArmyBattleScene : public BattleArmies {
public:
    ArmyBattleScene();
    // Builds into a world that someone else owns (the game's main scene).
    explicit ArmyBattleScene(host::World& world);
    ~ArmyBattleScene() override;

    // Prepares the session and runs the manager's start-up; nothing is dealt yet. False (with
    // `error`) when not one unit template loads.
    bool Build(const ArmySceneOptions& options, std::string& error);
    // Deals the battle `deal` spawns and begins it; the deal is kept, so session().Deal(seed)
    // plays it again.
    bool Start(ArmyDeal deal, std::string& error) { return Start(std::move(deal), session_.settings().seed, error); }
    bool Start(ArmyDeal deal, uint64_t seed, std::string& error);

    bool Prepare(BattleSession& session, std::string& error) override;
    bool Spawn(BattleSession& session, std::string& error) override;

    BattleSession& session() { return session_; }
    host::World& world() { return session_.world(); }
    Level_Manager& manager() { return *manager_; }
    GameController& controller() { return session_.controller(); }
    // Kinds whose unit template loaded.
    int kindsAvailable() const { return kindsAvailable_; }
    bool fromTemplate() const { return fromTemplate_; }

private:
    void BuildInCode(const ManagerFile& file);

    BattleSession session_;
    ArmyDeal deal_;
    Level_Manager* manager_ = nullptr;
    host::GameObject* holder_ = nullptr;
    int kindsAvailable_ = 0;
    bool fromTemplate_ = false;
    ArmySceneOptions options_;
};

}  // namespace game
