/*
 * Turns each event into one line of JSON, keeps it in a short in-memory list and appends it to a
 * size-limited file. The list is filled before the file is looked at, so an event is remembered
 * even when there is no path or the write fails. All functions share one state object without a
 * lock, so calls must not overlap between threads.
 */
#include "game/services/Analytics.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "game/persistence/DateTime.h"
#include "host/core/Log.h"
#include "host/prefs/Prefs.h"

namespace game::analytics {

namespace fs = std::filesystem;

namespace {
struct State {
    std::string path;
    uintmax_t maxBytes = 256 * 1024;
    std::vector<std::string> recent;
    bool warned = false;
};
State& S() {
    static State s;
    return s;
}
constexpr size_t kRecentKept = 200;
const std::string kFileName = std::string("analytics") + ".jsonl";

// The rotated file sits beside the file, with ".1" before its extension.
fs::path Rotated(const fs::path& p) {
    fs::path r = p;
    r.replace_filename(p.stem().string() + ".1" + p.extension().string());
    return r;
}
}  // namespace

std::string Path() {
    // The path is worked out anew on each call, so a changed override or store takes effect with
    // the next event.
    if (!S().path.empty()) return S().path;
    std::string store = host::Prefs::Path();
    if (store.empty() || store == host::Prefs::kMemoryOnly) return "";
    return (fs::path(store).parent_path() / kFileName).string();
}

void SetPath(const std::string& file) { S().path = file; }
uintmax_t MaxBytes() { return S().maxBytes; }
void SetMaxBytes(uintmax_t bytes) { S().maxBytes = bytes; }
const std::vector<std::string>& Recent() { return S().recent; }
void ClearRecent() { S().recent.clear(); }

void Event(const std::string& name, const Params& params) {
    nlohmann::json line;
    line["event"] = name;
    nlohmann::json p = nlohmann::json::object();
    for (const auto& kv : params) p[kv.first] = kv.second;
    line["params"] = p;
    line["time"] = persistence::DateTime::Now().ToText();
    // Texts from outside (names, kinds) are escaped by the writer; a byte that is not UTF-8
    // becomes the replacement character instead of breaking the line.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    State& s = S();
    s.recent.push_back(text);
    // The 201st line pushes out the oldest one.
    if (s.recent.size() > kRecentKept) s.recent.erase(s.recent.begin());

    const std::string where = Path();
    if (where.empty()) return;
    std::error_code ec;
    fs::path file(where);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    uintmax_t size = fs::exists(file, ec) ? fs::file_size(file, ec) : 0;
    if (ec) size = 0;
    // The 1 is the line break. With a cap of 100 and 80 bytes on file, a 19-byte text still fits
    // and a 20-byte one rotates. An empty file never rotates, so a single line longer than the cap
    // is still written.
    if (size > 0 && size + text.size() + 1 > s.maxBytes) {
        fs::rename(file, Rotated(file), ec);
        // If the rename fails, the old lines are dropped so that the file does not keep growing
        // past the cap.
        if (ec) fs::remove(file, ec);
    }
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (out) out << text << '\n';
    out.flush();
    // Tested after the flush, so a failure to open and a failure to write are both noticed.
    if (!out && !s.warned) {
        s.warned = true;  // said once: a full disk must not fill the log as well
        host::Log::Line("Analytics: cannot write " + where);
    }
}

void Send_LevelWon(const std::string& levelID) { Event("Unique_Level_Won", {{"level_id", "ID_" + levelID}}); }
void Send_LevelLost(const std::string& levelID) { Event("Unique_Level_Lost", {{"level_id", "ID_" + levelID}}); }

}  // namespace game::analytics
