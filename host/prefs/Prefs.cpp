/*
 * Holds the preferences in one process-wide map, read from a storage backend on first use and
 * written back by Save. Nearly every operation goes through Loaded(), which does that first read.
 * Changes to the map also note the touched keys, so Save can pass the backend just those. The path
 * in force picks the backend: the null one for the memory-only path, the platform's otherwise.
 * SetPath and Reload read nothing themselves; they mark the state unloaded and the next access
 * reads.
 */
#include "host/prefs/Prefs.h"

#include <cstdlib>

#include "host/core/Log.h"
#include "host/prefs/PrefsStorage.h"

namespace host {
namespace {

struct PrefsState {
    // Empty means no override: Path() then falls back to DefaultPath().
    std::string pathOverride;
    bool loaded = false;
    bool dirty = false;
    detail::KeySet changed;  // keys set or deleted since the last save
    bool cleared = false;    // DeleteAll since the last save: every stored key goes
    bool writable = true;  // false when the file could not be read: it is never overwritten then
    detail::PrefMap values;
    long saves = 0;
};

PrefsState& State() {
    static PrefsState* s = new PrefsState();  // used until the very end of the run
    return *s;
}

bool MemoryOnly(const std::string& p) { return p == Prefs::kMemoryOnly; }

detail::PrefsStorage& StorageFor(const std::string& p) {
    return MemoryOnly(p) ? detail::NullPrefsStorage() : detail::PlatformPrefsStorage();
}

PrefsState& Loaded() {
    PrefsState& s = State();
    if (!s.loaded) {
        // Set whatever Load returns, so a failed read is not retried on each access, only after
        // SetPath or Reload.
        s.loaded = true;
        s.dirty = false;
        s.changed.clear();
        s.cleared = false;
        s.values.clear();
        std::string p = Prefs::Path();
        s.writable = StorageFor(p).Load(p, s.values);
    }
    return s;
}

}  // namespace

void Prefs::SetInt(std::string_view key, int value) {
    PrefsState& s = Loaded();
    auto it = s.values.find(key);
    // Variants compare kind as well as value: a stored string "5" differs from the int 5 and is
    // replaced.
    if (it != s.values.end() && it->second == detail::PrefValue(value)) return;
    s.values.insert_or_assign(std::string(key), value);
    s.changed.emplace(key);
    s.dirty = true;
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    PrefsState& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    // Null when the key holds a string, which then reads as the default.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    PrefsState& s = Loaded();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        const std::string* v = std::get_if<std::string>(&it->second);
        if (v && *v == value) return;
    }
    s.values.insert_or_assign(std::string(key), std::string(value));
    s.changed.emplace(key);
    s.dirty = true;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    PrefsState& s = Loaded();
    auto it = s.values.find(key);
    if (it != s.values.end())
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

bool Prefs::HasKey(std::string_view key) {
    PrefsState& s = Loaded();
    return s.values.find(key) != s.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
    PrefsState& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    // With the key gone from values but named here, Write deletes it from the store.
    s.changed.emplace(key);
    s.dirty = true;
}

void Prefs::DeleteAll() {
    PrefsState& s = Loaded();
    if (s.values.empty()) return;
    s.values.clear();
    // Clearing the store covers earlier changes. Set a, DeleteAll, set b leaves cleared true and
    // changed {b}: Write drops every stored key, then adds b.
    s.changed.clear();
    s.cleared = true;
    s.dirty = true;
}

bool Prefs::Save() {
    PrefsState& s = Loaded();
    if (!s.dirty) return true;
    std::string p = Path();
    if (!s.writable) {
        host::Log::Line("Prefs: not saved: \"" + p + "\" could not be read at start and is left as it is");
        return false;
    }
    // On failure dirty, changed and cleared stay as they are, so the next Save tries the same
    // changes again.
    if (!StorageFor(p).Write(p, s.values, s.changed, s.cleared)) return false;
    s.dirty = false;
    s.changed.clear();
    s.cleared = false;
    ++s.saves;
    return true;
}

void Prefs::SetPath(std::string_view file) {
    // Must come before the override changes, as Path() still names the backend that holds the old
    // store.
    StorageFor(Path()).Close();
    PrefsState& s = State();
    s.pathOverride = std::string(file);
    s.loaded = false;
    s.values.clear();
    s.changed.clear();
    s.cleared = false;
    s.dirty = false;
}

void Prefs::Reload() {
    StorageFor(Path()).Close();
    // Loaded() resets the remaining fields, unsaved changes included, before it reads.
    State().loaded = false;
}

std::string Prefs::Path() {
    const std::string& o = State().pathOverride;
    return o.empty() ? DefaultPath() : o;
}

std::string Prefs::DefaultPath() {
    if (const char* env = std::getenv("SKIRMORA_PREFS"))
        if (*env) return env;
    std::string dir;
    // A relative XDG_DATA_HOME is ignored; with HOME=/home/u the result is
    // /home/u/.local/share/skirmora/prefs.db.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        dir = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = std::string(home) + "/.local/share";
    else
        dir = ".";
    return dir + "/skirmora/prefs.db";
}

std::vector<std::string> Prefs::Keys() {
    std::vector<std::string> out;
    for (const auto& kv : Loaded().values) out.push_back(kv.first);
    return out;
}

// A Save with nothing to write is not counted; one to the memory-only store is.
long Prefs::saveCount() { return State().saves; }

namespace detail {
namespace {
// Since Write keeps nothing, Reload empties a memory-only store even after a successful Save.
class NullStorage final : public PrefsStorage {
public:
    bool Load(const std::string&, PrefMap& out) override {
        out.clear();
        return true;
    }
    bool Write(const std::string&, const PrefMap&, const KeySet&, bool) override { return true; }
    void Close() override {}
};
}  // namespace

PrefsStorage& NullPrefsStorage() {
    static NullStorage s;
    return s;
}
}  // namespace detail

}  // namespace host
