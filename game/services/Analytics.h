#pragma once
// Analytics events, kept on the device: one JSON object a line in "analytics.jsonl" beside the
// saved store (the save folder), each line written and flushed as the event happens:
//
//   {"event":"Unique_Level_Won","params":{"level_id":"ID_Level 0"},"time":"12/25/2026 08:01:02"}
//
// The file is size-capped: when a line would take it past `MaxBytes()`, it is renamed to
// "analytics.1.jsonl" (replacing the older one) and a new file starts, so the two never hold
// more than twice the cap. With the store in memory only (tests, a fresh run that saves
// nothing) events are kept in memory only, unless a file is named with SetPath.
//
// The game's events: "Unique_Level_Won" and "Unique_Level_Lost" with "level_id" ("ID_"
// followed by the level's label and its zero-based index, "ID_Level 0"), "Shop_Unlock"
// (kind, price, paid_with) and "Reward_Video" (button, coins).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace game::analytics {

using Params = std::vector<std::pair<std::string, std::string>>;

void Event(const std::string& name, const Params& params);

// The file in use: the override, else "analytics.jsonl" beside the store's file; empty when
// the store is in memory only.
std::string Path();
// Names the file ("" goes back to the default place).
void SetPath(const std::string& file);
uintmax_t MaxBytes();
void SetMaxBytes(uintmax_t bytes);
// The lines of this run, newest last (what a test or the developer overlay reads).
const std::vector<std::string>& Recent();
void ClearRecent();

// "Unique_Level_Won" / "Unique_Level_Lost".
void Send_LevelWon(const std::string& levelID);
void Send_LevelLost(const std::string& levelID);

}  // namespace game::analytics
