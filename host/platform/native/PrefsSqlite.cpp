// The preference store's file: one SQLite database with one table of (key, value) rows, a
// value being an INTEGER or TEXT. A save writes the keys changed since the last one (upserts
// and deletes) inside one transaction with the rollback journal and full syncs, so SQLite's
// commit gives the atomicity and durability: a save cut short leaves a hot journal that the
// next open rolls back to the previous state. Writing only the changed keys is also what lets
// two running copies of the game share the file: neither save undoes the other's keys.
//
// Rows the game does not read (a REAL, a BLOB, an integer beyond 32 bits) are reported once at
// load and stay in the file untouched unless the game writes that key itself.
#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/core/Log.h"
#include "host/core/Resources.h"
#include "host/prefs/PrefsStorage.h"

namespace host::detail {
namespace {

struct Connection {
    sqlite3* db = nullptr;
    std::string file;
};

Connection& Open() {
    static Connection* c = new Connection();
    return *c;
}

bool Exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// mkdir -p of the folder holding `file`.
void MakeParents(const std::string& file) {
    for (size_t i = 1; i < file.size(); ++i)
        if (file[i] == '/') {
            std::string dir = file.substr(0, i);
            if (!Exists(dir)) ::mkdir(dir.c_str(), 0755);
        }
}

void SyncParent(const std::string& file) {
    size_t slash = file.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
    int fd = ::open(dir.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string ErrorOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "cannot open"; }

void CloseConnection() {
    Connection& c = Open();
    if (c.db) sqlite3_close_v2(c.db);
    c.db = nullptr;
    c.file.clear();
}

// Another running copy's save holds the lock for a few milliseconds. Retrying every
// millisecond (SQLite's own timeout backs off to 100 ms sleeps) keeps a copy that saves often
// from starving the other; after about 2 s the file is taken to be held by something else.
int RetryWhileBusy(void*, int tries) {
    if (tries >= 2000) return 0;
    ::usleep(1000);
    return 1;
}

bool Configure(sqlite3* db) {
    sqlite3_busy_handler(db, RetryWhileBusy, nullptr);
    return Exec(db, "PRAGMA journal_mode=DELETE") && Exec(db, "PRAGMA synchronous=FULL");
}

// Renames the file (and any journal beside it, which must never meet a different database)
// out of the way. Returns the new name, or "" when even that failed.
std::string SetAside(const std::string& file) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string target = file + ".unreadable-" + stamp;
    for (int n = 2; Exists(target); ++n) target = file + ".unreadable-" + stamp + "-" + std::to_string(n);
    if (std::rename(file.c_str(), target.c_str()) != 0) return "";
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::string side = file + suffix;
        if (Exists(side)) std::rename(side.c_str(), (target + suffix).c_str());
    }
    return target;
}

// Whether the database holds the game's layout and nothing else: at most the one table
// prefs(key primary key, value). A store with more (another column, a view, a trigger, an
// index) is another program's or a tampered one; saves into it could fail or do more than
// write a key, so it is set aside like a corrupt file.
bool Layout(sqlite3* db, bool hasTable, std::string& why) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &st, nullptr) != SQLITE_OK) {
        why = ErrorOf(db);
        return false;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto text = [&](int c) {
            const unsigned char* t = sqlite3_column_text(st, c);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        std::string type = text(0), name = text(1);
        if (type == "table" && name == "prefs") continue;
        why = "not the game's layout: it holds a " + type + " \"" + Echo(name) + "\"";
        sqlite3_finalize(st);
        return false;
    }
    sqlite3_finalize(st);
    if (!hasTable) return true;
    if (sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs')", -1, &st, nullptr) != SQLITE_OK) {
        why = ErrorOf(db);
        return false;
    }
    std::string columns;
    bool keyIsPrimary = false;
    int count = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* n = sqlite3_column_text(st, 0);
        std::string name = n ? reinterpret_cast<const char*>(n) : "";
        columns += (count++ ? ", " : "") + Echo(name);
        if (name == "key" && sqlite3_column_int(st, 1) == 1) keyIsPrimary = true;
    }
    sqlite3_finalize(st);
    if (count != 2 || !keyIsPrimary || columns != "key, value") {
        why = "not the game's layout: its prefs table has the columns (" + columns + ")";
        return false;
    }
    return true;
}

// Reads every row; false with `why` when the file is not a store that can be read.
bool ReadAll(sqlite3* db, PrefMap& out, std::string& why) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
        why = ErrorOf(db);
        return false;
    }
    int rc = sqlite3_step(st);
    std::string verdict = rc == SQLITE_ROW && sqlite3_column_text(st, 0)
                              ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                              : ErrorOf(db);
    sqlite3_finalize(st);
    if (verdict != "ok") {
        why = verdict;
        return false;
    }
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='prefs'", -1, &st,
                           nullptr) != SQLITE_OK) {
        why = ErrorOf(db);
        return false;
    }
    bool hasTable = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
    sqlite3_finalize(st);
    if (!Layout(db, hasTable, why)) return false;
    if (!hasTable) return true;  // an empty database: nothing saved yet
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
        why = ErrorOf(db);
        return false;
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        if (!k) continue;
        std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        switch (sqlite3_column_type(st, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(st, 1);
                if (v >= INT_MIN && v <= INT_MAX)
                    out.insert_or_assign(key, static_cast<int>(v));
                else
                    Log::Line("Prefs: key \"" + key + "\" holds a number out of range; ignored");
                break;
            }
            case SQLITE_TEXT: {
                const unsigned char* t = sqlite3_column_text(st, 1);
                out.insert_or_assign(key, std::string(reinterpret_cast<const char*>(t),
                                                      static_cast<size_t>(sqlite3_column_bytes(st, 1))));
                break;
            }
            default: Log::Line("Prefs: key \"" + key + "\" holds neither a number nor a text; ignored"); break;
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        why = ErrorOf(db);
        out.clear();
        return false;
    }
    return true;
}

bool Load(const std::string& file, PrefMap& out) {
    out.clear();
    CloseConnection();
    if (!Exists(file)) return true;
    struct stat st;
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // Never renamed: a folder (or a device) there is the user's, not a broken store.
        Log::Line("Prefs: \"" + file + "\" is " + (S_ISDIR(st.st_mode) ? "a folder" : "not a regular file") +
                  ", not a store; progress will not be saved until it is moved");
        return false;
    }
    sqlite3* db = nullptr;
    std::string why;
    bool ok = false;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK && Configure(db))
        ok = ReadAll(db, out, why);
    else
        why = ErrorOf(db);
    if (ok) {
        Open().db = db;
        Open().file = file;
        return true;
    }
    // Held by another running copy of the game: the file is fine, only not ours to read now.
    const int code = db ? sqlite3_errcode(db) : SQLITE_CANTOPEN;
    if (db) sqlite3_close_v2(db);
    out.clear();
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        Log::Line("Prefs: \"" + file + "\" is in use by another program; starting with an empty store");
        return false;
    }
    std::string aside = SetAside(file);
    if (aside.empty()) {
        Log::Line("Prefs: \"" + file + "\" cannot be read (" + why +
                  ") nor set aside; starting with an empty store that cannot be saved");
        return false;
    }
    Log::Line("Prefs: \"" + file + "\" cannot be read (" + why + "); set aside as \"" + aside +
              "\", starting with an empty store");
    return true;
}

bool Write(const std::string& file, const PrefMap& all, const KeySet& changed, bool cleared) {
    Connection& c = Open();
    if (c.db && c.file != file) CloseConnection();
    bool created = false;
    if (!c.db) {
        MakeParents(file);
        created = !Exists(file);
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
            !Configure(db)) {
            Log::Line("Prefs: cannot open \"" + file + "\" to save (" + ErrorOf(db) + ")");
            if (db) sqlite3_close_v2(db);
            return false;
        }
        c.db = db;
        c.file = file;
    }
    sqlite3* db = c.db;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* drop = nullptr;
    auto fail = [&](const char* step) {
        Log::Line("Prefs: saving to \"" + file + "\" failed at " + step + " (" + ErrorOf(db) +
                  "); the previous save is kept");
        sqlite3_finalize(put);
        sqlite3_finalize(drop);
        Exec(db, "ROLLBACK");
        return false;
    };
    if (!Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID"))
        return fail("create");
    // IMMEDIATE takes the write lock up front (waiting out another copy's save, see the busy
    // timeout), so the keys below land on the file as it is now, not as it was at load.
    if (!Exec(db, "BEGIN IMMEDIATE")) return fail("begin");
    if (cleared && !Exec(db, "DELETE FROM prefs")) return fail("clear");
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1, &put, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &drop, nullptr) != SQLITE_OK)
        return fail("prepare");
    for (const std::string& key : changed) {
        auto it = all.find(key);
        sqlite3_stmt* stmt = it == all.end() ? drop : put;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (it != all.end()) {
            if (const int* i = std::get_if<int>(&it->second))
                sqlite3_bind_int(put, 2, *i);
            else {
                const std::string& v = std::get<std::string>(it->second);
                sqlite3_bind_text(put, 2, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) return fail(stmt == put ? "write" : "delete");
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    sqlite3_finalize(put);
    sqlite3_finalize(drop);
    put = drop = nullptr;
    if (!Exec(db, "COMMIT")) return fail("commit");
    if (created) SyncParent(file);  // the new file's name must survive a power cut too
    return true;
}

class SqliteStorage final : public PrefsStorage {
public:
    bool Load(const std::string& file, PrefMap& out) override { return detail::Load(file, out); }
    bool Write(const std::string& file, const PrefMap& all, const KeySet& changed, bool cleared) override {
        return detail::Write(file, all, changed, cleared);
    }
    void Close() override { CloseConnection(); }
};

}  // namespace

PrefsStorage& PlatformPrefsStorage() {
    static SqliteStorage s;
    return s;
}

}  // namespace host::detail
