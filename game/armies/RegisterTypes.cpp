#include "game/armies/RegisterTypes.h"

#include "game/armies/Level_Manager.h"
#include "game/armies/LevelValues.h"

namespace game::armies {

void RegisterTypes() {
    host::TypeRegistry::Register<Level_Manager>("Level_Manager");
    host::TypeRegistry::Register<LevelSetUp>("LevelSetUp");
}

}  // namespace game::armies
