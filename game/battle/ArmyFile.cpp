#include "game/battle/ArmyFile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace game {

using json = nlohmann::json;

namespace {
bool ParseSide(const json& root, const char* side, std::vector<ArmyFileUnit>& out, std::string& error) {
    if (!root.contains(side)) {
        error = std::string("army file: missing \"") + side + "\" list";
        return false;
    }
    const json& list = root[side];
    if (!list.is_array()) {
        error = std::string("army file: \"") + side + "\" is not a list";
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const json& u = list[i];
        std::string where = std::string("army file: ") + side + "[" + std::to_string(i) + "]";
        if (!u.is_object()) {
            error = where + ": expected an object";
            return false;
        }
        for (auto it = u.begin(); it != u.end(); ++it) {
            const std::string& k = it.key();
            if (k != "kind" && k != "x" && k != "z" && k != "quad" && k != "column" && k != "row") {
                error = where + ": unknown field \"" + k + "\"";
                return false;
            }
        }
        ArmyFileUnit unit;
        if (!u.contains("kind") || !u["kind"].is_string()) {
            error = where + ": \"kind\" must be a troop kind name";
            return false;
        }
        std::string kind = u["kind"].get<std::string>();
        if (!ArmyFromName(kind, unit.kind)) {
            error = where + ": unknown kind \"" + kind + "\"";
            return false;
        }
        bool hasXZ = u.contains("x") || u.contains("z");
        bool hasGrid = u.contains("quad") || u.contains("column") || u.contains("row");
        if (hasXZ == hasGrid) {
            error = where + ": give either \"x\" and \"z\" or \"quad\", \"column\" and \"row\"";
            return false;
        }
        if (hasXZ) {
            if (!u.contains("x") || !u.contains("z") || !u["x"].is_number() || !u["z"].is_number()) {
                error = where + ": \"x\" and \"z\" must both be numbers";
                return false;
            }
            unit.x = u["x"].get<float>();
            unit.z = u["z"].get<float>();
        } else {
            unit.onGrid = true;
            if (!u.contains("quad") || !u["quad"].is_string() ||
                !QuadIDFromName(u["quad"].get<std::string>(), unit.quad)) {
                error = where + ": \"quad\" must be BackTop, BackBottom, FrontTop or FrontBottom";
                return false;
            }
            if (!u.contains("column") || !u.contains("row") || !u["column"].is_number_integer() ||
                !u["row"].is_number_integer() || u["column"].get<int>() < 0 || u["row"].get<int>() < 0) {
                error = where + ": \"column\" and \"row\" must be whole numbers from 0";
                return false;
            }
            unit.column = u["column"].get<int>();
            unit.row = u["row"].get<int>();
        }
        out.push_back(unit);
    }
    return true;
}

}  // namespace

bool ArmyFile::Parse(std::string_view text, ArmyFile& out, std::string& error) {
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        error = "army file: not valid JSON";
        return false;
    }
    if (!root.is_object()) {
        error = "army file: expected an object with \"player\" and \"enemy\" lists";
        return false;
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "player" && it.key() != "enemy") {
            error = "army file: unknown field \"" + it.key() + "\"";
            return false;
        }
    ArmyFile parsed;
    if (!ParseSide(root, "player", parsed.player, error) || !ParseSide(root, "enemy", parsed.enemy, error))
        return false;
    out = std::move(parsed);
    return true;
}

bool ArmyFile::Load(const std::string& path, ArmyFile& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read army file " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), out, error);
}

bool ArmyFile::UsesGrid() const {
    for (const auto* side : {&player, &enemy})
        for (const ArmyFileUnit& u : *side)
            if (u.onGrid) return true;
    return false;
}

std::string UnitTemplatePath(Army kind) { return std::string("Units/") + ArmyName(kind); }

}  // namespace game
