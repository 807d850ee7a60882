#pragma once
namespace game::persistence {
// Makes the saved-state components known by name to content loading.
void RegisterTypes();
}  // namespace game::persistence
