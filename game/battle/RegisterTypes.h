#pragma once
namespace game::battle {
// Makes the battle's component and record types known to content loading by name. Apps and tests
// call it once before loading unit templates; calling it again does nothing new.
void RegisterTypes();
}  // namespace game::battle
