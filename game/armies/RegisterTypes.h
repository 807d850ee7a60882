#pragma once
namespace game::armies {
// Makes the army manager and the level set-up known to content loading by name. Apps and tests
// call it once before loading the main scene; calling it again does nothing new.
void RegisterTypes();
}  // namespace game::armies
