#pragma once
// The file side of the preference store, one backend per platform (SQLite on the desktop and
// phones; the browser build would keep the same interface over its own storage). Internal to
// host/prefs.
#include <map>
#include <set>
#include <string>
#include <variant>

namespace host::detail {

using PrefValue = std::variant<int, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;
using KeySet = std::set<std::string, std::less<>>;

struct PrefsStorage {
    // Reads the whole store. A missing file is an empty store. A file that is not a readable
    // store, or a database laid out otherwise than the game's, is renamed aside (logged) and
    // read as empty. False when the file can neither be read nor set aside, is held by another
    // program, or is not a file at all (a folder): `out` is then empty and the store must not
    // be written over it.
    static bool Load(const std::string& file, PrefMap& out);
    // Writes the keys in `changed` (their values in `all`, or deleted when `all` has none; every
    // stored key first when `cleared`) in one atomic, durable transaction. Keys not named are
    // left as they are in the file, so another running copy's saves are never undone.
    static bool Write(const std::string& file, const PrefMap& all, const KeySet& changed, bool cleared);
    // Closes the open file, if any.
    static void Close();
};

}  // namespace host::detail
