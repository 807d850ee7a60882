#include "game/armies/RegisterTypes.h"

#include "game/armies/ArmyButton.h"
#include "game/armies/Level_Manager.h"
#include "game/armies/LevelValues.h"
#include "host/render/Renderer.h"

namespace game::armies {

void RegisterTypes() {
    // The battlefield and its looks are drawn with the host's shapes.
    host::RegisterRenderTypes();
    host::TypeRegistry::Register<Level_Manager>("Level_Manager");
    host::TypeRegistry::Register<LevelSetUp>("LevelSetUp");
    host::TypeRegistry::Register<ArmyButton>("ArmyButton");
    host::TypeRegistry::Register<ArmyButtonManager>("ArmyButtonManager");
}

}  // namespace game::armies
