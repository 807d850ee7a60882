/*
 * Reads level files and the campaign's level table from JSON, and judges whether an army keeps to
 * a level's limits. Parsing fills the output step by step and stops at the first fault, with the
 * message in `error`; the output may then be half filled, so callers must go by the returned bool.
 * The same kind and cell checks serve the enemy army and the optional proof army. CheckLevelArmy
 * takes a level that is already filled in and answers with text, where an empty string means the
 * army is allowed.
 */
#include "game/armies/LevelFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <tuple>

#include "game/armies/ArmyKinds.h"
#include "host/core/JsonRead.h"
#include "host/core/Resources.h"

namespace game {

namespace {
using Json = nlohmann::json;

// Collects the first error as "<file>: <field>: <reason>".
struct Checker {
    // Both members refer to the caller's strings, so a Checker must not outlive the call that made
    // it.
    const std::string& file;
    std::string& error;
    // Returns false in every case, so a check can record its message and leave in one return
    // statement.
    bool Fail(const std::string& field, const std::string& reason) {
        error = file + ": " + field + ": " + reason;
        return false;
    }
    // `where` is the path in front of the name: "enemy[2]." and "column" report as
    // "enemy[2].column". `out` keeps its old value unless the number passes.
    bool Int(const Json& obj, const char* name, int lo, int hi, int& out, const std::string& where = "") {
        std::string field = where + name;
        if (!obj.contains(name)) return Fail(field, "missing");
        const Json& v = obj[name];
        // A value written as 3.0 is refused too, since the JSON library stores it as a float.
        if (!v.is_number_integer()) return Fail(field, "must be a whole number");
        int64_t n = 0;
        if (!host::JsonInt(v, lo, hi, n))
            return Fail(field, host::Echo(v.dump(), 24) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        out = static_cast<int>(n);
        return true;
    }
    bool Kind(const Json& v, const std::string& field, Army& out) {
        if (!v.is_string()) return Fail(field, "must be a kind name");
        const ArmyKind* k = FindArmyKindByName(v.get<std::string>());
        if (!k) return Fail(field, "no troop kind \"" + host::Echo(v.get<std::string>()) + "\"");
        out = k->army;
        return true;
    }
    // A list of placements; no cell twice (a cell holds one troop).
    bool Cells(const Json& list, const std::string& field, int sides, std::vector<EnemyArmySetUp>& out) {
        if (!list.is_array()) return Fail(field, "must be a list of placements");
        // The key includes the quad, so column 1, row 3 may be used once in each of the four
        // quads.
        std::set<std::tuple<int, int, int>> taken;
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& p = list[i];
            // Ends in a dot so field names can be appended; errors about the whole entry cut it
            // off again, giving "enemy[2]".
            std::string at = field + "[" + std::to_string(i) + "].";
            if (!p.is_object()) return Fail(at.substr(0, at.size() - 1), "must be an object");
            EnemyArmySetUp cell;
            if (!p.contains("kind")) return Fail(at + "kind", "missing");
            if (!Kind(p["kind"], at + "kind", cell.armyValue)) return false;
            if (!p.contains("quad")) return Fail(at + "quad", "missing");
            // The type test must come first, because get<std::string> throws on a value that is
            // not a string.
            if (!p["quad"].is_string() || !QuadIDFromName(p["quad"].get<std::string>(), cell.quadID))
                return Fail(at + "quad", "must be BackTop, BackBottom, FrontTop or FrontBottom");
            if (!Int(p, "column", 0, sides - 1, cell.column, at) || !Int(p, "row", 0, sides - 1, cell.row, at))
                return false;
            if (!taken.insert({static_cast<int>(cell.quadID), cell.column, cell.row}).second)
                return Fail(at.substr(0, at.size() - 1), "cell already taken");
            out.push_back(cell);
        }
        return true;
    }
};

constexpr int kMaxGold = 10'000'000;
// Far above any authored file (a level is a few kilobytes, the campaign has 140 levels).
constexpr host::JsonLimits kLevelLimits{size_t{1} << 20, 16};
constexpr size_t kMaxLevels = 10000;
}  // namespace

// `sides` must be the grid size the level is played on: it bounds columns and rows to 0..sides-1
// and the army slots to the cell count, so 5 allows 1 to 100 slots.
bool LevelFile::Parse(std::string_view text, const std::string& file, int sides, LevelFile& out, std::string& error) {
    Checker c{file, error};
    // Clears what an earlier parse left; the lists below are appended to, so old entries would
    // otherwise stay and trip the duplicate checks.
    out = LevelFile();
    out.file = file;
    Json doc;
    if (!host::ReadJson(text, file, doc, error, kLevelLimits)) return false;
    if (!doc.is_object()) return c.Fail("(file)", "must be an object");
    const int cells = 4 * sides * sides;
    if (!c.Int(doc, "availableGold", 0, kMaxGold, out.availableGold) ||
        !c.Int(doc, "availableArmy", 1, cells, out.availableArmy) ||
        !c.Int(doc, "bossReward", 0, kMaxGold, out.bossReward))
        return false;
    if (!doc.contains("design")) return c.Fail("design", "missing");
    const Json& design = doc["design"];
    // A design that is not a string becomes empty text, which matches no name and gets the same
    // refusal as an unknown one.
    std::string d = design.is_string() ? design.get<std::string>() : "";
    if (d == "Ruins") out.design = LevelDesign::Ruins;
    else if (d == "Icy") out.design = LevelDesign::Icy;
    else if (d == "Lava") out.design = LevelDesign::Lava;
    else return c.Fail("design", "must be Ruins, Icy or Lava");
    if (!doc.contains("isBossLevel")) return c.Fail("isBossLevel", "missing");
    if (!doc["isBossLevel"].is_boolean()) return c.Fail("isBossLevel", "must be true or false");
    out.isBossLevel = doc["isBossLevel"].get<bool>();

    if (!doc.contains("kinds")) return c.Fail("kinds", "missing");
    const Json& kinds = doc["kinds"];
    if (!kinds.is_array() || kinds.empty()) return c.Fail("kinds", "must be a list of at least one troop kind");
    for (size_t i = 0; i < kinds.size(); ++i) {
        Army k;
        std::string field = "kinds[" + std::to_string(i) + "]";
        if (!c.Kind(kinds[i], field, k)) return false;
        if (IsBoss(k)) return c.Fail(field, "bosses are always available and are not listed");
        if (std::find(out.kinds.begin(), out.kinds.end(), k) != out.kinds.end()) return c.Fail(field, "listed twice");
        out.kinds.push_back(k);
    }

    if (!doc.contains("enemy")) return c.Fail("enemy", "missing");
    if (!c.Cells(doc["enemy"], "enemy", sides, out.enemy)) return false;
    // Cells accepts an empty list, so the enemy's minimum of one troop is enforced here.
    if (out.enemy.empty()) return c.Fail("enemy", "an enemy army needs at least one troop");
    // One of each boss a side, as on the set-up screen.
    for (size_t i = 0; i < out.enemy.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (IsBoss(out.enemy[i].armyValue) && out.enemy[i].armyValue == out.enemy[j].armyValue)
                return c.Fail("enemy[" + std::to_string(i) + "].kind", "a second " +
                                                                          std::string(ArmyName(out.enemy[i].armyValue)));

    // The proof is optional, but once present all of its parts are required. Its army is checked
    // for form alone; gold, slots and unlocked kinds are not compared here.
    if (doc.contains("proof")) {
        const Json& p = doc["proof"];
        if (!p.is_object()) return c.Fail("proof", "must be an object");
        // Read through an int because Int works on ints; the upper bound fits one, and the value
        // is widened afterwards.
        int seed = 0;
        if (!c.Int(p, "seed", 0, 1'000'000'000, seed, "proof.")) return false;
        out.proof.seed = static_cast<uint64_t>(seed);
        if (!p.contains("margin") || !p["margin"].is_number()) return c.Fail("proof.margin", "must be a number");
        out.proof.margin = p["margin"].get<double>();
        if (!p.contains("army")) return c.Fail("proof.army", "missing");
        if (!c.Cells(p["army"], "proof.army", sides, out.proof.army)) return false;
        // Set last, after the seed, margin and army have all passed.
        out.proof.present = true;
    }
    return true;
}

bool LevelFile::KindAvailable(Army kind) const {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Keeps the paths in table order. An empty list and repeated paths are accepted, and no level file
// is opened here.
bool ParseCampaignTable(std::string_view text, const std::string& file, std::vector<std::string>& levels,
                        std::string& error) {
    Checker c{file, error};
    levels.clear();
    Json doc;
    if (!host::ReadJson(text, file, doc, error, kLevelLimits)) return false;
    if (!doc.is_object() || !doc.contains("levels")) return c.Fail("levels", "missing");
    const Json& list = doc["levels"];
    if (!list.is_array()) return c.Fail("levels", "must be a list of level files");
    if (list.size() > kMaxLevels)
        return c.Fail("levels", std::to_string(list.size()) + " levels, more than " + std::to_string(kMaxLevels));
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string() || list[i].get<std::string>().empty())
            return c.Fail("levels[" + std::to_string(i) + "]", "must be a level file's path");
        levels.push_back(list[i].get<std::string>());
    }
    return true;
}

// `prices` and `caps` are indexed by a kind's `index` without a bounds check, so both need an
// entry for every kind that can appear in `army`. The first broken rule is the one reported.
std::string CheckLevelArmy(const LevelFile& level, const std::vector<EnemyArmySetUp>& army, int sides,
                           const std::vector<int>& prices, const std::vector<int>& caps) {
    if (army.empty()) return "no troop placed";
    if (static_cast<int>(army.size()) > level.availableArmy)
        return std::to_string(army.size()) + " troops for " + std::to_string(level.availableArmy) + " slots";
    // Summed in 64 bits, since many int prices together can exceed an int.
    long long gold = 0;
    std::vector<int> counts(kArmyKindCount, 0);
    std::set<std::tuple<int, int, int>> taken;
    for (const EnemyArmySetUp& p : army) {
        const ArmyKind* k = FindArmyKind(p.armyValue);
        if (!k) return "a troop of no known kind";
        if (!level.KindAvailable(p.armyValue)) return std::string(k->name) + " is not unlocked by this level";
        if (p.column < 0 || p.column >= sides || p.row < 0 || p.row >= sides) return "a cell outside the grid";
        if (!taken.insert({static_cast<int>(p.quadID), p.column, p.row}).second) return "a cell taken twice";
        gold += prices[static_cast<size_t>(k->index)];
        int& n = counts[static_cast<size_t>(k->index)];
        // Counts the troop before comparing: with a cap of 2, the third one makes n 3 and is
        // refused.
        if (++n > caps[static_cast<size_t>(k->index)])
            return std::string(k->name) + " over its cap of " + std::to_string(caps[static_cast<size_t>(k->index)]);
    }
    // Compared after the loop, so a bad troop is reported before the cost; spending exactly the
    // budget is allowed.
    if (gold > level.availableGold)
        return std::to_string(gold) + " gold for a budget of " + std::to_string(level.availableGold);
    return "";
}

}  // namespace game
