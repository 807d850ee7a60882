#pragma once
// The file side of the preference store, one backend per platform (SQLite on the desktop and
// phones; the browser build would keep the same interface over its own storage). Internal to
// host/prefs.
#include <map>
#include <string>
#include <variant>

namespace host::detail {

using PrefValue = std::variant<int, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

struct PrefsStorage {
    // Reads the whole store. A missing file is an empty store. A file that is not a readable
    // store is renamed aside (logged) and read as empty. False when the file can neither be
    // read nor set aside, or is held by another program: `out` is then empty and the store
    // must not be written over it.
    static bool Load(const std::string& file, PrefMap& out);
    // Replaces the stored state with `all` in one atomic, durable transaction.
    static bool Write(const std::string& file, const PrefMap& all);
    // Closes the open file, if any.
    static void Close();
};

}  // namespace host::detail
