/*
 * Keeps the campaign levels, the catalogue of kinds, the placement grid and the unit pools, and
 * turns a level or a filled grid into units on the field. Awake loads the levels, fills the pools
 * and picks the level to play; selection, budgets and counters then serve the set-up until the two
 * spawn methods draw units from the pools. Both add to the shared `bots` roster, which the enemy
 * spawn empties and the player spawn hands to the controller, so the enemy must be spawned first.
 * `levelIndex` ties it together: budgets and campaign enemies are read through it.
 */
#include "game/armies/Level_Manager.h"

#include <string>

#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Resources.h"
#include "host/core/Template.h"
#include "host/core/World.h"
#include "host/prefs/Prefs.h"

namespace game {

namespace {
// The kind lookup: one entry per kind, in AllArmyKinds() order, naming its three fields.
struct KindFields {
    // Pointers to members, not to objects: the table is a compile-time constant that serves any
    // manager, and each use binds it with this->*.
    ArmyInspector Level_Manager::*inspector;
    std::vector<std::unique_ptr<BotInfo>> Level_Manager::*values;
    host::GameObject* Level_Manager::*parent;
};
// The macro expands once per kind and pastes the names together: Boxer yields Boxer, Boxer_Values
// and Boxer_Parent. Loops below use one index for this table and AllArmyKinds(), so the two orders
// must stay the same.
constexpr KindFields kKindFields[kArmyKindCount] = {
#define SKIRMORA_X(k) {&Level_Manager::k, &Level_Manager::k##_Values, &Level_Manager::k##_Parent},
    SKIRMORA_ARMY_KINDS(SKIRMORA_X)
#undef SKIRMORA_X
};

// Null for a value FindArmyKind does not know. The three Return... lookups pass that null on, so
// their callers have to test for it.
const KindFields* FieldsOf(Army army) {
    const ArmyKind* k = FindArmyKind(army);
    return k ? &kKindFields[k->index] : nullptr;
}
}  // namespace

void Level_Manager::Describe(host::TypeBuilder<Level_Manager>& t) {
// The kind's own name becomes its field name, so a kind added to the list is registered without a
// line here, and renaming one renames its field.
#define SKIRMORA_X(k) t.field(#k, &Level_Manager::k);
    SKIRMORA_ARMY_KINDS(SKIRMORA_X)
#undef SKIRMORA_X
    t.field("troopsNumber", &Level_Manager::troopsNumber)
        .field("bossesNumber", &Level_Manager::bossesNumber)
        .field("sides", &Level_Manager::sides)
        .field("customAvailableGold", &Level_Manager::customAvailableGold)
        .field("offsetQuad", &Level_Manager::offsetQuad)
        .field("offsetButtons", &Level_Manager::offsetButtons)
        .field("PlayerQuadsValues", &Level_Manager::PlayerQuadsValues)
        .field("EnemyQuadsValues", &Level_Manager::EnemyQuadsValues)
        .field("gc", &Level_Manager::gc)
        .field("LevelsValues", &Level_Manager::LevelsValues)
        .field("CreateLevels", &Level_Manager::CreateLevels)
        .field("levelsTable", &Level_Manager::levelsTable)
        .field("IsProfile", &Level_Manager::IsProfile)
        .field("Troops", &Level_Manager::Troops)
        .field("armyPecernt", &Level_Manager::armyPecernt)
        .field("IsBalance", &Level_Manager::IsBalance)
        .field("xBalance", &Level_Manager::xBalance)
        .field("ButtonsPlayerValuesBalance", &Level_Manager::ButtonsPlayerValuesBalance)
        .field("EnemyArmySetUpBalance", &Level_Manager::EnemyArmySetUpBalance)
        .field("LevelsDesignValues", &Level_Manager::LevelsDesignValues)
        .field("customDesign", &Level_Manager::customDesign)
        .field("multiplayerDesign", &Level_Manager::multiplayerDesign)
        .field("CreateDesign", &Level_Manager::CreateDesign)
        .field("MenuGOs", &Level_Manager::MenuGOs)
        .field("ShopGOs", &Level_Manager::ShopGOs)
        .field("cameraBestGO", &Level_Manager::cameraBestGO)
        .field("cameraFreelookGO", &Level_Manager::cameraFreelookGO)
        .field("cameraInputsGO", &Level_Manager::cameraInputsGO)
        .field("cameraTopDownGO", &Level_Manager::cameraTopDownGO);
    t.op("SetLevelDesignCustom", &Level_Manager::SetLevelDesignCustom)
        .op("SetLevelDesignMultiplayer", &Level_Manager::SetLevelDesignMultiplayer)
        .op("ChangeLevelDesignCustom", &Level_Manager::ChangeLevelDesignCustom)
        .op("ChangeLevelDesignMultiplayer", &Level_Manager::ChangeLevelDesignMultiplayer)
        .op("ProfileArmy", &Level_Manager::ProfileArmy)
        .op("SpawnPlayerArmy", &Level_Manager::SpawnPlayerArmy);
}

// The order of the steps matters: the parents come before the pools that hang under them, and the
// levels before everything that counts them.
void Level_Manager::Awake() {
    host::World& world = gameObject().world();
    Troops_Parent = &world.CreateObject("Troops Parent");
    Bosses_Parent = &world.CreateObject("Bosses Parent");
    // EnsureGridCells fills only empty lists, so emptying them here makes it build the grid anew.
    ButtonsPlayerValues.clear();
    ButtonsEnemyValues.clear();
    EnemyArmyValues.clear();
    // The table is read only when no levels were authored on the component itself. A refusal is
    // logged and start-up goes on with whatever levels the list holds.
    if (LevelsValues.empty() && !levelsTable.empty()) {
        std::string error;
        if (!LoadLevels(error)) host::Log::Line("Level_Manager: campaign refused: " + error);
    }
    // Has to follow the loading, since it counts the levels: 20 levels give 19, and none gives -1.
    lastPlayedLevelIndex = static_cast<int>(LevelsValues.size()) - 1;
    SetStartMenu(true);
    InitValues();
    InitArmyInspectorValues();
    InstantiateArmyTroops();
    InstantiateArmyBosses();
    SetQuadValues();
    // SetTargetLevel uses the level count and lastPlayedLevelIndex; GetAvailableValues then needs
    // the index it sets and the bonus flags from InitValues.
    SetTargetLevel();
    GetAvailableValues();
    SetStateLevelDesigns(false);
    LoadEnvironments();
}

// ---------------------------------------------------------------------------------------------
// Kind lookup

ArmyInspector* Level_Manager::ReturnArmyInspector(Army army) {
    // The pointer leads into this manager, so writing through it changes the catalogue entry
    // itself.
    const KindFields* f = FieldsOf(army);
    return f ? &(this->*(f->inspector)) : nullptr;
}

std::vector<std::unique_ptr<BotInfo>>* Level_Manager::ReturnArmyValues(Army army) {
    const KindFields* f = FieldsOf(army);
    return f ? &(this->*(f->values)) : nullptr;
}

host::GameObject* Level_Manager::ReturnArmyParent(Army army) {
    const KindFields* f = FieldsOf(army);
    return f ? this->*(f->parent) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Pools

BotInfo* Level_Manager::AddPooledUnit(std::vector<std::unique_ptr<BotInfo>>& Values, Army army, int number) {
    // Makes one resting unit and adds it to the pool. The pool owns the BotInfo through a
    // unique_ptr, so the raw pointer returned stays valid when the vector grows. Null means the
    // kind is unknown, has no GO, or could not be instantiated.
    ArmyInspector* inspector = ReturnArmyInspector(army);
    host::GameObject* parent = ReturnArmyParent(army);
    if (!inspector || !inspector->GO) return nullptr;
    host::GameObject* unit = host::Instantiate(*inspector->GO, parent ? &parent->transform() : nullptr);
    if (!unit) return nullptr;
    // The number is the unit's place in its pool. The name matters beyond display: it seeds the
    // creation draws below and is the key under which the unit enters the roster.
    unit->name = inspector->GO->rootName() + " " + std::to_string(number);
    // Inactive is the pool's mark for a free unit, which FirstAvailableArmyValue looks for.
    unit->SetActive(false);
    Values.push_back(std::make_unique<BotInfo>(*unit));
    // The unit's creation draws follow from its name: the same pooled unit draws the same in
    // every world, however large its pools and whatever they made before it.
    if (PlayerMovement* pm = Values.back()->playerMovement) {
        uint64_t h = 1469598103934665603ull;  // FNV-1a
        // Read as unsigned char because a plain char may be signed, and a byte above 127 would
        // then set the high bits of the hash.
        for (unsigned char c : unit->name) h = (h ^ c) * 1099511628211ull;
        pm->RedrawCreation(h);
    }
    Values.back()->army = army;
    return Values.back().get();
}

// The range leaves out `to`, so the troop call and the boss call meet at kTroopKindCount and no
// kind is reported twice.
void Level_Manager::LogMissingTemplates(int from, int to) {
    // Once per kind, not once per pass: such a kind's placements are skipped in every battle.
    for (int k = from; k < to; ++k)
        if (!(this->*(kKindFields[k].inspector)).GO)
            host::Log::Line(std::string("Level_Manager: no unit template for ") + ArmyName(AllArmyKinds()[k].army));
}

void Level_Manager::InstantiateArmyTroops() {
    host::World& world = gameObject().world();
    const ArmyKind* kinds = AllArmyKinds();
    // Troop kinds fill the front of the table up to kTroopKindCount and bosses the rest, which is
    // how this method and the next split the work.
    for (int k = 0; k < kTroopKindCount; ++k) {
        host::GameObject& parent =
            world.CreateObject(std::string(kinds[k].name) + " Parent", Troops_Parent ? &Troops_Parent->transform() : nullptr);
        this->*(kKindFields[k].parent) = &parent;
    }
    LogMissingTemplates(0, kTroopKindCount);
    // `troopsNumber` is a count per kind. The outer loop runs over the number, so unit 0 of each
    // kind is made before any unit 1, while each pool still ends up in number order.
    for (int i = 0; i < troopsNumber; ++i)
        for (int k = 0; k < kTroopKindCount; ++k)
            if ((this->*(kKindFields[k].inspector)).GO) AddPooledUnit(this->*(kKindFields[k].values), kinds[k].army, i);
}

void Level_Manager::InstantiateArmyBosses() {
    host::World& world = gameObject().world();
    const ArmyKind* kinds = AllArmyKinds();
    for (int k = kTroopKindCount; k < kArmyKindCount; ++k) {
        host::GameObject& parent =
            world.CreateObject(std::string(kinds[k].name) + " Parent", Bosses_Parent ? &Bosses_Parent->transform() : nullptr);
        this->*(kKindFields[k].parent) = &parent;
    }
    LogMissingTemplates(kTroopKindCount, kArmyKindCount);
    // The same scheme for bosses, with a pool size of their own. Neither size is a hard limit,
    // since FirstAvailableArmyValue adds units when a pool runs out.
    for (int i = 0; i < bossesNumber; ++i)
        for (int k = kTroopKindCount; k < kArmyKindCount; ++k)
            if ((this->*(kKindFields[k].inspector)).GO) AddPooledUnit(this->*(kKindFields[k].values), kinds[k].army, i);
}

// The first inactive unit is free. The caller has to activate it before asking again, or it would
// get the same one twice. When all are in use the pool grows by one: units 0 to 4 are followed by
// number 5.
BotInfo* Level_Manager::FirstAvailableArmyValue(std::vector<std::unique_ptr<BotInfo>>& Values, Army tempArmy) {
    for (const std::unique_ptr<BotInfo>& info : Values)
        if (info->gameObject && !info->gameObject->activeSelf()) return info.get();
    return AddPooledUnit(Values, tempArmy, static_cast<int>(Values.size()));
}

// ---------------------------------------------------------------------------------------------
// Spawning

void Level_Manager::SetArmyPieceAt(Army tempArmy, host::Vector3 position, bool isPlayer) {
    // An unknown kind, or one that has no unit to give, skips the placement without a message.
    std::vector<std::unique_ptr<BotInfo>>* pool = ReturnArmyValues(tempArmy);
    if (!pool) return;
    BotInfo* info = FirstAvailableArmyValue(*pool, tempArmy);
    if (!info) return;
    // Side and position are set while the unit is still inactive, so it never stands on the field
    // with the side or place of an earlier use.
    info->Setup(isPlayer);
    info->gameObject->transform().SetPosition(position);
    info->gameObject->SetActive(true);
    bots.Add(info->gameObject->name, info);
}

// Columns run along x and rows along z, on the ground at y 0. The quad turns both into world
// positions.
void Level_Manager::SetArmyPiece(Army tempArmy, const QuadValues& tempQuadValues, int column, int row, bool isPlayer) {
    float x = tempQuadValues.ReturnPosX(column);
    float z = tempQuadValues.ReturnPosZ(row);
    SetArmyPieceAt(tempArmy, {x, 0.0f, z}, isPlayer);
}

void Level_Manager::SpawnEnemyArmy(const std::vector<EnemyArmySetUp>& values) {
    // A new roster for each battle. The player's units are added to this same one afterwards, so
    // calling this after SpawnPlayerArmy would lose them.
    bots = BotRoster();
    for (const EnemyArmySetUp& placement : values) {
        QuadValues* quad = ReturnEnemyQuadValue(placement.quadID);
        if (!quad) continue;  // the authored sides always hold all four quads
        SetArmyPiece(placement.armyValue, *quad, placement.column, placement.row, false);
    }
}

// Reads the player's grid and adds to the roster without clearing it. The hand-over comes last,
// once both armies are in.
void Level_Manager::SpawnPlayerArmy() {
    for (const ButtonArmyValues& cell : ButtonsPlayerValues) {
        if (!cell.IsOccupied()) continue;
        QuadValues* quad = ReturnPlayerQuadValue(cell.quadID);
        if (!quad) continue;
        SetArmyPiece(cell.armyValue, *quad, cell.column, cell.row, true);
    }
    // Without a controller the units are already on the field; only the roster and the mode flags
    // go nowhere.
    if (!HandRosterToController()) host::Log::Line("Level_Manager: no battle controller to hand the roster to");
}

// Passes on the roster and the mode as they stand at this moment, so IsProfile, IsBalance and
// levelIndex have to be final before the player's army is spawned.
bool Level_Manager::HandRosterToController() {
    if (!gc) return false;
    gc->bots = bots;
    gc->mode.isProfile = IsProfile;
    gc->mode.isBalance = IsBalance;
    gc->mode.levelIndex = levelIndex;
    return true;
}

// Rebuilds the list from the occupied enemy cells in grid order, which is then also the spawn
// order.
void Level_Manager::SetEnemyArmyValues() {
    EnemyArmyValues.clear();
    for (const ButtonArmyValues& cell : ButtonsEnemyValues)
        if (cell.IsOccupied()) EnemyArmyValues.push_back({cell.armyValue, cell.quadID, cell.column, cell.row});
}

// Campaign mode returns the level's own list; any other mode reads the enemy grid into
// EnemyArmyValues, which the next such call overwrites. The empty list is static so that the
// returned reference stays valid.
const std::vector<EnemyArmySetUp>& Level_Manager::ModeEnemyArmy() {
    static const std::vector<EnemyArmySetUp> kNone;
    if (gameMode == GameMode::Levels) {
        // The range is tested before the element is read. The message counts from 1, so index 4 is
        // logged as level 5.
        if (levelIndex < 0 || levelIndex >= static_cast<int>(LevelsValues.size()) ||
            !LevelsValues[static_cast<size_t>(levelIndex)].levelSetUp) {
            host::Log::Line("Level_Manager: level " + std::to_string(levelIndex + 1) + " has no enemy army");
            return kNone;
        }
        return LevelsValues[static_cast<size_t>(levelIndex)].levelSetUp->ArmySetUp;
    }
    SetEnemyArmyValues();
    return EnemyArmyValues;
}

// ---------------------------------------------------------------------------------------------
// Grid

void Level_Manager::SetQuadValues() {
    // One loop serves both sides, pairing quads by position; the inner test covers an enemy list
    // that is shorter than the player's.
    for (size_t i = 0; i < PlayerQuadsValues.size(); ++i) {
        PlayerQuadsValues[i].SetQuadValues(sides, offsetQuad);
        if (i < EnemyQuadsValues.size()) EnemyQuadsValues[i].SetQuadValues(sides, offsetQuad);
    }
}

// Searched by id, so the quads may be authored in any order. The pointer leads into the vector and
// lasts only while that is not resized.
QuadValues* Level_Manager::ReturnPlayerQuadValue(QuadID tempQuadID) {
    for (QuadValues& q : PlayerQuadsValues)
        if (q.quadID == tempQuadID) return &q;
    return nullptr;
}

QuadValues* Level_Manager::ReturnEnemyQuadValue(QuadID tempQuadID) {
    for (QuadValues& q : EnemyQuadsValues)
        if (q.quadID == tempQuadID) return &q;
    return nullptr;
}

// Filling only empty lists keeps troops already placed when this is called again. It also means
// that a later change of `sides` does not reshape a grid that exists.
void Level_Manager::EnsureGridCells() {
    if (ButtonsPlayerValues.empty()) FillGridCells(ButtonsPlayerValues, sides);
    if (ButtonsEnemyValues.empty()) FillGridCells(ButtonsEnemyValues, sides);
}

// ---------------------------------------------------------------------------------------------
// Selection and budgets on start

void Level_Manager::InitValues() {
    // Selects Boxer so that a kind and a price are set before the first choice, and turns both
    // bonuses on, which the first GetAvailableValues counts in.
    SetValuesArmyInspector(Boxer);
    bonusGold = true;
    bonusArmy = true;
}

void Level_Manager::InitArmyInspectorValues() {
    for (const KindFields& f : kKindFields) (this->*(f.inspector)).InitValues();
}

// Copies the values, so a price changed in the catalogue later shows only when the kind is
// selected again.
void Level_Manager::SetValuesArmyInspector(const ArmyInspector& tempInspector) {
    armyValue = tempInspector.army;
    spriteValue = tempInspector.SP;
    priceValue = tempInspector.price;
}

// Progress is kept in Prefs and read on each call, so the manager holds no copy that could fall
// behind.
int Level_Manager::CountCompletedLevels() const { return host::Prefs::GetInt("LevelsCompleted"); }

bool Level_Manager::GameIsCompleted() const { return CountCompletedLevels() == static_cast<int>(LevelsValues.size()); }

// The number of completed levels doubles as the index of the next one: 3 completed gives index 3,
// the fourth level. With all completed it is the last played level, and a stored count below 0 or
// above the total falls back to the first.
void Level_Manager::SetTargetLevel() {
    int count = static_cast<int>(LevelsValues.size());
    int completed = CountCompletedLevels();
    if (completed == count)
        levelIndex = lastPlayedLevelIndex;
    else
        levelIndex = completed >= 0 && completed <= count - 1 ? completed : 0;
}

void Level_Manager::GetAvailableValues() {
    // With no valid level the old budgets stay and the callback is not called.
    if (levelIndex < 0 || levelIndex >= static_cast<int>(LevelsValues.size())) return;
    const LevelValues& level = LevelsValues[static_cast<size_t>(levelIndex)];
    // A level of 900 gold and 9 slots gives 1200 and 12 with both bonuses on. This overwrites the
    // running budgets, so whatever was spent before is forgotten.
    availableGold = level.AvailableGold(bonusGold);
    availableArmy = level.AvailableArmy(bonusArmy);
    bonusGoldValue = level.BonusGoldValue();
    bonusArmyValue = level.BonusArmyValue();
    // Equal to availableArmy at this point, but SetAvailableArmy does not touch it, so it remains
    // the full size while the free slots shrink.
    maxArmy = level.AvailableArmy(bonusArmy);
    // Called last so that a listener finds all the values updated.
    if (onAvailableValues) onAvailableValues();
}

}  // namespace game

namespace game {

// ---------------------------------------------------------------------------------------------
// Placement budgets, counters and limits

void Level_Manager::SetAvailableGold(int value) {
    // `value` is a change and not a new total: spending 100 passes -100, a refund passes 100.
    // Nothing here stops the gold from going below zero, so callers check first.
    availableGold += value;
    tempUserAvailableGold += value;
}

// Also a change: -1 for a troop placed, 1 for one taken back.
void Level_Manager::SetAvailableArmy(int value) { availableArmy += value; }

// Charges the budget for troops already on the grid: cells of 100 and 150 take 250 gold and 2
// slots. Each call charges again, so it belongs after a fresh GetAvailableValues.
void Level_Manager::CalculatePlayerArmyValues() {
    for (const ButtonArmyValues& cell : ButtonsPlayerValues) {
        if (!cell.IsOccupied()) continue;
        SetAvailableGold(-cell.returnMoney);
        SetAvailableArmy(-1);
    }
}

void Level_Manager::SetCountersValues(int tempValue, bool setPercent, Army targetArmyValue) {
    if (ArmyInspector* inspector = ReturnArmyInspector(targetArmyValue)) inspector->SetCounterValues(tempValue, setPercent);
}

// Each kind has a single counter for both sides: two Boxers on the player's grid and one on the
// enemy's make three calls on the same inspector.
void Level_Manager::SetCountersValuesCustom() {
    for (const auto* side : {&ButtonsPlayerValues, &ButtonsEnemyValues})
        for (const ButtonArmyValues& cell : *side)
            if (cell.IsOccupied()) SetCountersValues(1, false, cell.armyValue);
}

void Level_Manager::ResetCountersValues() {
    for (const KindFields& f : kKindFields) (this->*(f.inspector)).ResetCounterValues();
}

// Asks about the selected kind, so the selection has to be made first. An unknown kind gives
// false.
bool Level_Manager::CanAddMoreTroops() {
    ArmyInspector* inspector = ReturnArmyInspector(armyValue);
    return inspector && inspector->CanAddMoreTroops();
}

namespace {
// Army::None as the filter means any kind.
int CountOccupied(const std::vector<ButtonArmyValues>& cells, Army only) {
    int n = 0;
    for (const ButtonArmyValues& cell : cells)
        if (cell.IsOccupied() && (only == Army::None || cell.armyValue == only)) ++n;
    return n;
}
}  // namespace

int Level_Manager::CountActiveArmyPlayer() const { return CountOccupied(ButtonsPlayerValues, Army::None); }
int Level_Manager::CountActiveArmyEnemy() const { return CountOccupied(ButtonsEnemyValues, Army::None); }

// Sums the returnMoney kept in each cell, not the catalogue's current prices.
int Level_Manager::ArmyGold(bool player) const {
    int gold = 0;
    for (const ButtonArmyValues& cell : player ? ButtonsPlayerValues : ButtonsEnemyValues)
        if (cell.IsOccupied()) gold += cell.returnMoney;
    return gold;
}

// None has to be caught here, because CountOccupied would take it as any kind and count the whole
// side. CountEnemyBosses does the same.
int Level_Manager::CountPlayerBosses(Army targetArmyValue) const {
    return targetArmyValue == Army::None ? 0 : CountOccupied(ButtonsPlayerValues, targetArmyValue);
}

int Level_Manager::CountEnemyBosses(Army targetArmyValue) const {
    return targetArmyValue == Army::None ? 0 : CountOccupied(ButtonsEnemyValues, targetArmyValue);
}

// The limit is one of each boss kind a side: a second boss of the same kind is refused, one of
// another kind is not, and ordinary troops always pass.
bool Level_Manager::CanAddBossEachTeamCustom(Army targetArmyValue, bool playerPanelActive) const {
    if (!IsBoss(targetArmyValue)) return true;
    return (playerPanelActive ? CountPlayerBosses(targetArmyValue) : CountEnemyBosses(targetArmyValue)) == 0;
}

// The counters are shared by both sides, so clearing one grid resets them for the other as well;
// SetCountersValuesCustom counts what is still standing.
void Level_Manager::ResetPlayerButtons() {
    for (ButtonArmyValues& cell : ButtonsPlayerValues) cell.Clear();
    ResetCountersValues();
}

void Level_Manager::ResetEnemyButtons() {
    for (ButtonArmyValues& cell : ButtonsEnemyValues) cell.Clear();
    ResetCountersValues();
}

// ---------------------------------------------------------------------------------------------
// Campaign levels

const LevelValues* Level_Manager::CurrentLevel() const {
    // Null when no level is selected. The pointer leads into LevelsValues, so it must not be kept
    // across anything that adds levels.
    if (levelIndex < 0 || levelIndex >= static_cast<int>(LevelsValues.size())) return nullptr;
    return &LevelsValues[static_cast<size_t>(levelIndex)];
}

void Level_Manager::NextLevel() {
    if (!IsLastLevel()) ++levelIndex;
}

void Level_Manager::PreviousLevel() {
    // The caller's button is not interactable on the first level; a stray call stays put.
    if (levelIndex > 0) --levelIndex;
}

// Stores the enemy grid as it is now in a new object; later edits of the grid do not reach it. An
// empty grid gives an empty army, not null.
LevelSetUp* Level_Manager::CreateLevelSetUp() {
    host::GameObject& go = gameObject().world().CreateObject("Enemy Army");
    LevelSetUp& setUp = go.AddComponent<LevelSetUp>();
    for (const ButtonArmyValues& cell : ButtonsEnemyValues)
        if (cell.IsOccupied()) setUp.ArmySetUp.push_back({cell.armyValue, cell.quadID, cell.column, cell.row});
    return &setUp;
}

bool Level_Manager::LoadLevels(std::string& error) {
    error.clear();
    // Having no table is not an error: the call succeeds and adds nothing.
    if (levelsTable.empty()) return true;
    auto table = host::Resources::ReadFile(levelsTable, {".json"}, "campaign table");
    if (!table) {
        error = levelsTable + ": (file): missing";
        return false;
    }
    std::vector<std::string> paths;
    if (!ParseCampaignTable(*table, levelsTable, paths, error)) return false;
    // Made only once the table has been parsed, so a refused table leaves no object behind.
    host::GameObject& parent = gameObject().world().CreateObject("Levels", &gameObject().transform());
    for (size_t i = 0; i < paths.size(); ++i) {
        auto text = host::Resources::ReadFile(paths[i], {".json"}, "level");
        LevelFile file;
        if (!text) {
            error = paths[i] + ": (file): missing";
            return false;
        }
        // Parse checks the cells against `sides`, so the grid size must be set before loading. A
        // level enters the lists only after passing, and those read before a bad one stay.
        if (!LevelFile::Parse(*text, paths[i], sides, file, error)) return false;
        // Object names count from 1, so "Level 1" holds the army of index 0.
        host::GameObject& go = parent.world().CreateObject("Level " + std::to_string(i + 1), &parent.transform());
        LevelSetUp& setUp = go.AddComponent<LevelSetUp>();
        setUp.ArmySetUp = file.enemy;
        LevelValues level;
        level.levelSetUp = &setUp;
        level.availableGold = file.availableGold;
        level.availableArmy = file.availableArmy;
        level.design = file.design;
        level.isBossLevel = file.isBossLevel;
        level.bossReward = file.bossReward;
        // Both lists grow together, so one index means the same level in each; the prover reads
        // LevelsFiles by the index it later sets as levelIndex. The move comes last because it
        // empties `file`, which the lines above still read.
        LevelsValues.push_back(level);
        LevelsFiles.push_back(std::move(file));
    }
    return true;
}

void SetLevelsInfo::SetLevels(const std::vector<LevelValues>& levels) {
    // Only "zh" and "en" are handled: with any other setting the loop changes neither names nor
    // order.
    std::string lang = host::Prefs::GetString("lang");
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelValues& level = levels[i];
        std::string name;
        if (lang == "zh")
            name = "关卡 " + std::to_string(i) + (level.isBossLevel ? " - 首领" : "");
        else if (lang == "en")
            name = "Level " + std::to_string(i) + (level.isBossLevel ? " - Boss" : "");
        else
            continue;
        // A level without a set-up object is passed over, but the others keep their own index as
        // sibling position.
        if (!level.levelSetUp) continue;
        host::GameObject& go = level.levelSetUp->gameObject();
        go.name = name;
        go.transform().SetSiblingIndex(static_cast<int>(i));
    }
}

}  // namespace game
