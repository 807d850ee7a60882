#pragma once
// The key-value preference store: integers and strings by key, kept across runs.
//
//     host::Prefs::SetInt("Consumables", 250);
//     host::Prefs::Save();                       // after the writes of one user action
//
// Reads and writes work on memory; only Save writes the file, and only the keys changed since
// the last save, so two running copies of the game each keep their own keys. A save is atomic
// and durable: whatever happens during it (a crash, a kill, a power cut after it returned), the
// file holds either the previous saved state or the new one in full, never a mix. The file is read on
// first use; one that cannot be read as a store is set aside (renamed next to itself, with a
// log line) and the game starts with an empty store, as on a first run; so is a database laid
// out otherwise than the game's store. A folder at the path is never renamed: the store then
// starts empty and saves fail with a log line.
//
// Where the file lives: the path given to SetPath, else the SKIRMORA_PREFS environment
// variable, else the user's data folder ($XDG_DATA_HOME/skirmora/prefs.db, by default
// ~/.local/share/skirmora/prefs.db). The path ":memory:" keeps the store in memory only (Save
// succeeds and writes nothing): what tests that do not look at the file use.
//
// An absent key reads as 0 or ""; so does a key holding the other kind of value.
#include <string>
#include <string_view>
#include <vector>

namespace host {

class Prefs {
public:
    static constexpr std::string_view kMemoryOnly = ":memory:";

    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the store to its file if anything changed since the last save. False (with a
    // log line) when the file could not be written; memory is kept and the next save retries.
    static bool Save();

    // Uses another file ("" goes back to the default place). Unsaved changes are dropped and
    // the store is read from the new file on next use.
    static void SetPath(std::string_view file);
    // Drops unsaved changes and reads the file again: the store as the next run would see it.
    static void Reload();
    // The file in use, and where it would be without SetPath.
    static std::string Path();
    static std::string DefaultPath();
    // Every key, sorted (developer tools and tests).
    static std::vector<std::string> Keys();
    // Saves completed so far in this process (tests check when a save happened).
    static long saveCount();
};

}  // namespace host
