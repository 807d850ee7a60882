/*
 * Packs a battle's setup into a short text and plays it back from there. Encode writes
 * battlefield, seed, both armies and the aids as bytes, adds a checksum and turns the whole into
 * letters; Decode walks the same layout in the same order and refuses whatever does not fit. A
 * decoded code becomes a deal that places the armies, and PlayBattleCode runs the scene with it to
 * the end. Any change to the byte layout has to be made on both sides and needs a new version
 * number.
 */
#include "game/services/BattleCode.h"

#include "game/armies/ArmyBattleScene.h"
#include "game/armies/ArmyKinds.h"
#include "game/armies/DevBattles.h"
#include "game/armies/Level_Manager.h"
#include "game/shop/BattleAids.h"

namespace game {

namespace {
constexpr std::string_view kPrefix = "SKB";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The length is a parameter so that Decode can hash the body without the four checksum bytes that
// follow it.
uint32_t Check(const std::vector<uint8_t>& bytes, size_t n) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 16777619u;
    return h;
}

std::string ToBase64(const std::vector<uint8_t>& in) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (uint8_t b : in) {
        acc = (acc << 8) | b;
        bits += 8;
        // Fewer than 6 bits are left over after each byte, so older bits that shift out of acc are
        // already written.
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(acc >> bits) & 63];
        }
    }
    // Leftover bits are filled up with zeros and no padding sign is added: the single byte 83
    // becomes "Uw".
    if (bits > 0) out += kAlphabet[(acc << (6 - bits)) & 63];
    return out;
}

bool FromBase64(std::string_view in, std::vector<uint8_t>& out) {
    uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        int v = -1;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '-') v = 62;
        else if (c == '_') v = 63;
        else return false;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        // Reverses ToBase64: "Uw" is 20 and 48, together 12 bits, whose upper 8 are 83. The last 4
        // are filling and are dropped.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return true;
}

void PutCells(std::vector<uint8_t>& b, const std::vector<EnemyArmySetUp>& cells) {
    // The count takes two bytes, low byte first: 300 cells are written as 44, 1.
    b.push_back(static_cast<uint8_t>(cells.size() & 0xFF));
    b.push_back(static_cast<uint8_t>(cells.size() >> 8));
    for (const EnemyArmySetUp& c : cells) {
        const ArmyKind* k = FindArmyKind(c.armyValue);
        // An unknown kind is written as 255 so that the cell count stays right.
        b.push_back(static_cast<uint8_t>(k ? k->index : 255));
        // Quad in the top two bits, then three bits each for column and row: quad 1, column 2, row
        // 3 gives 64 + 16 + 3 = 83. Columns and rows above 7 do not fit.
        b.push_back(static_cast<uint8_t>((static_cast<int>(c.quadID) << 6) | ((c.column & 7) << 3) | (c.row & 7)));
    }
}
}  // namespace

std::string BattleCode::Encode() const {
    std::vector<uint8_t> b;
    b.push_back(static_cast<uint8_t>(look));
    // Written byte by byte, low byte first, so the code is the same whatever the machine's byte
    // order.
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(seed >> (8 * i)));
    PutCells(b, player);
    PutCells(b, enemy);
    b.push_back(static_cast<uint8_t>(aids.size() & 0xFF));
    b.push_back(static_cast<uint8_t>(aids.size() >> 8));
    for (const BattleAidUse& a : aids) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(a.frame >> (8 * i)));
        b.push_back(static_cast<uint8_t>(a.aid));
    }
    // Taken before its own four bytes are added, just as Decode checks it.
    uint32_t h = Check(b, b.size());
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(h >> (8 * i)));
    return std::string(kPrefix) + std::to_string(kVersion) + "-" + ToBase64(b);
}

// On failure it returns false with a reason, and a text key if the caller asked for one. The
// caller's battle is replaced only after the last check, so a refused code leaves it unchanged.
bool BattleCode::Decode(std::string_view text, BattleCode& out, std::string& error, std::string* key) {
    auto refuse = [&error, key](std::string why, const char* k) {
        error = std::move(why);
        if (key) *key = k;
        return false;
    };
    // Blanks around a pasted code are not part of it.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    if (text.size() > 4096 || text.substr(0, kPrefix.size()) != kPrefix) {
        return refuse("not a battle code (a code starts with \"SKB\")", "code.bad.notcode");
    }
    // The first dash ends the version. Later ones belong to the body, as '-' is also a letter of
    // the alphabet.
    size_t dash = text.find('-');
    std::string_view ver = text.substr(kPrefix.size(), dash == std::string_view::npos ? 0 : dash - kPrefix.size());
    // Digits only and at most four of them, so stoi below can neither throw nor overflow.
    if (dash == std::string_view::npos || ver.empty() || ver.size() > 4 ||
        ver.find_first_not_of("0123456789") != std::string_view::npos) {
        return refuse("not a battle code (no version)", "code.bad.notcode");
    }
    int v = std::stoi(std::string(ver));
    if (v < kOldestVersion || v > kVersion) {
        return refuse("this battle code was made by another version of the game (code version " + std::to_string(v) +
                          ", this game plays version " + std::to_string(kVersion) + ")",
                      "code.bad.version");
    }
    std::vector<uint8_t> b;
    if (!FromBase64(text.substr(dash + 1), b)) {
        return refuse("the battle code is damaged (a character that no code has)", "code.bad.damaged");
    }
    auto damaged = [&refuse] { return refuse("the battle code is damaged or cut short", "code.bad.damaged"); };
    // The smallest body is battlefield, seed and two empty armies plus the checksum, 17 bytes.
    // Everything up to the first army count can then be read without further length checks.
    if (b.size() < 1 + 8 + 2 + 2 + 4) return damaged();
    size_t body = b.size() - 4;
    uint32_t h = 0;
    for (int i = 0; i < 4; ++i) h |= static_cast<uint32_t>(b[body + static_cast<size_t>(i)]) << (8 * i);
    if (h != Check(b, body)) return damaged();
    BattleCode c;
    c.version = v;
    size_t at = 0;
    if (b[at] < static_cast<uint8_t>(LevelDesign::Ruins) || b[at] > static_cast<uint8_t>(LevelDesign::Lava)) {
        return refuse("the battle code names a battlefield this game does not have", "code.bad.unknown");
    }
    c.look = static_cast<LevelDesign>(b[at++]);
    c.seed = 0;
    for (int i = 0; i < 8; ++i) c.seed |= static_cast<uint64_t>(b[at++]) << (8 * i);
    for (std::vector<EnemyArmySetUp>* side : {&c.player, &c.enemy}) {
        if (at + 2 > body) return damaged();
        size_t n = b[at] | (static_cast<size_t>(b[at + 1]) << 8);
        at += 2;
        if (n > kMaxCells) return damaged();
        // Checked against body, not the full size, so that cells cannot be read out of the
        // checksum.
        if (at + 2 * n > body) return damaged();
        for (size_t i = 0; i < n; ++i) {
            uint8_t kind = b[at++], cell = b[at++];
            if (kind >= kArmyKindCount) {
                return refuse("the battle code names a troop kind this game does not have", "code.bad.unknown");
            }
            EnemyArmySetUp e;
            e.armyValue = AllArmyKinds()[kind].army;
            e.quadID = static_cast<QuadID>(cell >> 6);
            e.column = (cell >> 3) & 7;
            e.row = cell & 7;
            side->push_back(e);
        }
    }
    // Version 1 ends after the armies, so its aids stay empty.
    if (v >= 2) {
        if (at + 2 > body) return damaged();
        size_t n = b[at] | (static_cast<size_t>(b[at + 1]) << 8);
        at += 2;
        if (n > kMaxAids || at + 5 * n > body) return damaged();
        for (size_t i = 0; i < n; ++i) {
            BattleAidUse a;
            for (int k = 0; k < 4; ++k) a.frame |= static_cast<uint32_t>(b[at++]) << (8 * k);
            uint8_t aid = b[at++];
            // Frames start at 1 and must not go backwards: 10, 10, 12 is accepted, 10, 9 is
            // refused.
            if (aid >= kBattleAidCount || a.frame == 0 || (!c.aids.empty() && a.frame < c.aids.back().frame))
                return refuse("the battle code names an aid this game does not have", "code.bad.unknown");
            a.aid = static_cast<BattleAid>(aid);
            c.aids.push_back(a);
        }
    }
    // Bytes left over mean that the counts and the content disagree, even if the checksum matches.
    if (at != body) return damaged();
    out = std::move(c);
    return true;
}

ArmyDeal BattleCodeDeal(const BattleCode& code) {
    std::vector<CellPlacement> cells;
    for (bool isPlayer : {false, true})
        for (const EnemyArmySetUp& e : isPlayer ? code.player : code.enemy) cells.push_back({isPlayer, e});
    const LevelDesign look = code.look;
    // The deal keeps its own copies of cells and battlefield, so it can be run after the code
    // object is gone.
    return [cells, look](Level_Manager& lm, std::string& error) {
        // Decode admits columns and rows up to 7, but the grid's real size is known only here. All
        // cells are checked before the level manager is changed.
        for (const CellPlacement& c : cells)
            if (c.cell.column >= lm.sides || c.cell.row >= lm.sides) {
                error = "the battle code has a cell outside this game's grid";
                return false;
            }
        lm.SetLevelDesign(look);
        return CellDeal(cells)(lm, error);
    };
}

void PlanBattleCodeAids(const BattleCode& code, ArmyBattleScene& scene) {
    HandAidsToController(scene.manager(), scene.controller());
    scene.controller().aidPlan = code.aids;
}

// The code's seed and battlefield replace those in the settings; the rest of the settings is kept.
// The aids are planned after Build, which they need for the controller, and before Start. The
// record is written only when both steps succeed.
bool PlayBattleCode(const BattleCode& code, const BattleSettings& settings, BattleRecord& record, std::string& error) {
    ArmyBattleScene scene;
    ArmySceneOptions o;
    o.battle = settings;
    o.battle.seed = code.seed;
    o.battle.look = code.look;
    if (!scene.Build(o, error)) return false;
    PlanBattleCodeAids(code, scene);
    if (!scene.Start(BattleCodeDeal(code), code.seed, error)) return false;
    record = scene.session().RunToEnd();
    return true;
}

}  // namespace game
