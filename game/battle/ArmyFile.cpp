/*
 * Reads an army file into checked unit lists, stopping at the first problem with one message that
 * says where it is. Load fetches the text and passes it to Parse, which checks the top level and
 * sends each side through Side and Unit. The reader writes into the caller's error string, and
 * each step returns false to unwind at once. The caller's ArmyFile is replaced only after both
 * sides have passed.
 */
#include "game/battle/ArmyFile.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "host/core/JsonRead.h"
#include "host/core/Resources.h"

namespace game {

using json = nlohmann::json;

namespace {
std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// One refusal: "<source>: <JSON pointer>: <reason>".
struct ArmyFileReader {
    std::string source;
    std::string& error;

    // Always returns false, so a check can record its message and leave in one return statement.
    bool Fail(const std::string& pointer, const std::string& why) {
        error = source + ": " + host::Echo(pointer, 80) + ": " + why;
        return false;
    }

    bool Side(const json& root, const char* side, std::vector<ArmyFileUnit>& out) {
        const std::string at = host::JsonPointerKey(side);
        // The key must be known to exist before root[side] below, because indexing a const json
        // object with a missing key is not allowed.
        if (!root.contains(side)) return Fail("/", std::string("missing \"") + side + "\" list");
        const json& list = root[side];
        if (!list.is_array()) return Fail(at, "expected a list of units");
        // Tested before any unit is read, so an oversized list costs no unit parsing. Exactly 2000
        // units pass, and so does an empty list.
        if (list.size() > kMaxArmyFileUnits)
            return Fail(at, std::to_string(list.size()) + " units, more than the " + std::to_string(kMaxArmyFileUnits) +
                                " a side may have");
        for (size_t i = 0; i < list.size(); ++i) {
            ArmyFileUnit unit;
            if (!Unit(list[i], at + host::JsonPointerIndex(i), unit)) return false;
            out.push_back(unit);
        }
        return true;
    }

    bool Unit(const json& u, const std::string& where, ArmyFileUnit& unit) {
        if (!u.is_object()) return Fail(where, "expected an object");
        // Unknown keys are refused rather than ignored, so a misspelt "colum" is reported under
        // its own name.
        for (auto it = u.begin(); it != u.end(); ++it) {
            const std::string& k = it.key();
            if (k != "kind" && k != "x" && k != "z" && k != "quad" && k != "column" && k != "row")
                return Fail(where + host::JsonPointerKey(k),
                            "unknown field; expected kind, x and z, or kind, quad, column and row");
        }
        if (!u.contains("kind") || !u["kind"].is_string()) return Fail(where + "/kind", "expected a troop kind name");
        const std::string kind = u["kind"].get<std::string>();
        // The name lookup alone is not enough: a name that yields Army::None is refused too, since
        // no unit can be of that kind.
        if (!ArmyFromName(kind, unit.kind) || unit.kind == Army::None)
            return Fail(where + "/kind", "unknown kind \"" + host::Echo(kind) + "\"");
        const bool hasXZ = u.contains("x") || u.contains("z");
        const bool hasGrid = u.contains("quad") || u.contains("column") || u.contains("row");
        // Equal flags mean both forms were mixed or neither was given. One key is enough to choose
        // a form, so a lone "x" passes here and is refused below for its missing "z".
        if (hasXZ == hasGrid) return Fail(where, "give either \"x\" and \"z\" or \"quad\", \"column\" and \"row\"");
        if (hasXZ) {
            for (const char* k : {"x", "z"}) {
                if (!u.contains(k)) return Fail(where, "\"x\" and \"z\" must both be given");
                float& v = *k == 'x' ? unit.x : unit.z;
                // The limit itself is accepted on both sides: 10000 and -10000 pass, 10000.5 does
                // not.
                if (!host::JsonFloat(u[k], v) || std::fabs(v) > kMaxArmyFileCoordinate)
                    return Fail(where + "/" + k, "expected a number from -" + Fixed(kMaxArmyFileCoordinate, 0) + " to " +
                                                      Fixed(kMaxArmyFileCoordinate, 0));
            }
            return true;
        }
        unit.onGrid = true;
        if (!u.contains("quad") || !u["quad"].is_string() || !QuadIDFromName(u["quad"].get<std::string>(), unit.quad))
            return Fail(where + "/quad", "expected BackTop, BackBottom, FrontTop or FrontBottom");
        // The first letter of the key picks the field to fill. The range check comes first, so the
        // narrowing to int loses nothing.
        for (const char* k : {"column", "row"}) {
            int64_t v = 0;
            if (!u.contains(k) || !host::JsonInt(u[k], 0, kMaxArmyFileCell, v))
                return Fail(where + "/" + k, "expected a whole number from 0 to " + std::to_string(kMaxArmyFileCell));
            (*k == 'c' ? unit.column : unit.row) = static_cast<int>(v);
        }
        return true;
    }
};

}  // namespace

bool ArmyFile::Parse(std::string_view text, ArmyFile& out, std::string& error, std::string_view source) {
    ArmyFileReader reader{std::string(source), error};
    json root;
    if (!host::ReadJson(text, reader.source, root, error, {kMaxArmyFileBytes, 16})) return false;
    if (!root.is_object()) return reader.Fail("/", "expected an object with \"player\" and \"enemy\" lists");
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "player" && it.key() != "enemy")
            return reader.Fail(host::JsonPointerKey(it.key()), "unknown field; expected \"player\" and \"enemy\"");
    // Filled apart from out, so a fault in the enemy list cannot leave the caller with only the
    // player's units.
    ArmyFile parsed;
    if (!reader.Side(root, "player", parsed.player) || !reader.Side(root, "enemy", parsed.enemy)) return false;
    out = std::move(parsed);
    return true;
}

bool ArmyFile::Load(const std::string& path, ArmyFile& out, std::string& error) {
    std::string text, why;
    if (!host::ReadRegularFile(path, kMaxArmyFileBytes, text, why)) {
        error = "army file " + host::Echo(path, 200) + " " + why;
        return false;
    }
    // The path becomes the source name, so content errors point at the file just as read errors
    // do.
    return Parse(text, out, error, host::Echo(path, 200));
}

// One grid unit on either side is enough for true; two empty sides give false.
bool ArmyFile::UsesGrid() const {
    for (const auto* side : {&player, &enemy})
        for (const ArmyFileUnit& u : *side)
            if (u.onGrid) return true;
    return false;
}

std::string UnitTemplatePath(Army kind) { return std::string("Units/") + ArmyName(kind); }

}  // namespace game
