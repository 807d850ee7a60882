#pragma once
// A headless battle scene built around the army manager, for the runner and the benchmark:
// the battle controller, the battle sound manager, the projectile pools and a Level_Manager
// whose start-up fills the unit pools from the unit templates.
//
// The manager comes from its authored template ("Armies/Level_Manager") when that loads whole;
// when only some kinds' unit templates are missing, from the same file with those kinds left
// empty (grid, looks and decorations as authored). Otherwise it is put together in code from
// the file's catalogue values: every kind whose unit template loads gets its
// record, the rest stay empty and their placements are skipped, and the eight quads are laid
// out as authored.
#include <memory>
#include <string>

#include "game/armies/ArmyTypes.h"

namespace host {
class World;
}

namespace game {

class Level_Manager;
class GameController;

struct ArmySceneOptions {
    int troopsNumber = -1;  // units made per troop kind on start; -1: as authored
    int bossesNumber = -1;
    uint64_t seed = 1;
};

class ArmyBattleScene {
public:
    ArmyBattleScene();
    // Builds into a world that someone else owns (the game's main scene).
    explicit ArmyBattleScene(host::World& world);
    ~ArmyBattleScene();

    // Builds the scene and runs the manager's start-up. False (with `error`) when not one unit
    // template loads.
    bool Build(const ArmySceneOptions& options, std::string& error);

    host::World& world() { return *world_; }
    Level_Manager& manager() { return *manager_; }
    GameController& controller() { return *controller_; }
    // Kinds whose unit template loaded.
    int kindsAvailable() const { return kindsAvailable_; }
    bool fromTemplate() const { return fromTemplate_; }

private:
    bool BuildInCode(std::string& error);

    std::unique_ptr<host::World> ownWorld_;
    host::World* world_ = nullptr;
    Level_Manager* manager_ = nullptr;
    GameController* controller_ = nullptr;
    host::GameObject* holder_ = nullptr;
    int kindsAvailable_ = 0;
    bool fromTemplate_ = false;
    ArmySceneOptions options_;
};

}  // namespace game
