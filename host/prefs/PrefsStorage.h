#pragma once
// The stored side of the preference store, one backend per platform: SQLite on the desktop
// and phones (host/platform/native/PrefsSqlite.cpp), the browser's own storage on the web
// (host/platform/web/PrefsWeb.cpp), and memory only (the null backend, for ":memory:").
// Internal to host/prefs and those backends.
#include <map>
#include <set>
#include <string>
#include <variant>

namespace host::detail {

using PrefValue = std::variant<int, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;
using KeySet = std::set<std::string, std::less<>>;

class PrefsStorage {
public:
    virtual ~PrefsStorage() = default;
    // Reads the whole store. A missing store is an empty one. One that is not a readable store,
    // or a database laid out otherwise than the game's, is set aside (logged) and read as empty.
    // False when it can neither be read nor set aside, is held by another program, or is not a
    // file at all (a folder): `out` is then empty and the store must not be written over it.
    virtual bool Load(const std::string& file, PrefMap& out) = 0;
    // Writes the keys in `changed` (their values in `all`, or deleted when `all` has none; every
    // stored key first when `cleared`) in one atomic, durable step. Keys not named are left as
    // they are, so another running copy's saves are never undone.
    virtual bool Write(const std::string& file, const PrefMap& all, const KeySet& changed, bool cleared) = 0;
    // Lets go of the open store, if any.
    virtual void Close() = 0;
};

// This build's backend (defined by the platform's backend file).
PrefsStorage& PlatformPrefsStorage();
// Keeps nothing: every load is empty and every write succeeds.
PrefsStorage& NullPrefsStorage();

}  // namespace host::detail
