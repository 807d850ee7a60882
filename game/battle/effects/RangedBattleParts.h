#pragma once
// The parts of the battle scene that shots need: one projectile pool per kind (each under its
// scene tag) and the effect sets, authored as the content template "Battle/RangedBattleParts".
namespace host {
class GameObject;
}

namespace game {

class GameController;

// Copies the parts into the current world and hands the battle controller (when given) its
// bow and crossbow pools, which it reclaims at every battle start. Null, with one log line,
// when the template is missing. Units made afterwards find the pools by tag on creation.
host::GameObject* SpawnRangedBattleParts(GameController* gc);

}  // namespace game
