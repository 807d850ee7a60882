#pragma once
// The army manager of the main scene: the troop catalogue, the per-kind unit pools, the two
// placement grids and battlefield quads, spawning armies into the battle roster, the campaign
// table it reads budgets from, the generated developer armies and the battlefield looks.
//
// Pools. Every kind has a list of records for units made once from its template and re-used
// across battles; a unit is free while its object is inactive. Units are named "<template> <n>"
// with n never repeating within a kind, because the name is the unit's key in the roster. The
// records are owned here (stable addresses: the roster and the units point at them).
//
// The kind lookup goes through the one table of ArmyKinds.h: each kind's record, pool and
// parent are fields named after it (`Knight`, `Knight_Values`, `Knight_Parent`).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/armies/ArmyInspector.h"
#include "game/armies/ArmyKinds.h"
#include "game/armies/ButtonArmyValues.h"
#include "game/armies/EnemyArmySetUp.h"
#include "game/armies/LevelDesignValues.h"
#include "game/armies/LevelFile.h"
#include "game/armies/LevelValues.h"
#include "game/armies/QuadValues.h"
#include "game/battle/BotInfo.h"
#include "host/core/Component.h"

namespace game {

class GameController;
class Ui_Manager;

class Level_Manager : public host::Component {
public:
    // --- catalogue, pools and parents (one of each per kind) ---
#define SKIRMORA_X(k) ArmyInspector k;
    SKIRMORA_ARMY_KINDS(SKIRMORA_X)
#undef SKIRMORA_X
#define SKIRMORA_X(k) std::vector<std::unique_ptr<BotInfo>> k##_Values;
    SKIRMORA_ARMY_KINDS(SKIRMORA_X)
#undef SKIRMORA_X
#define SKIRMORA_X(k) host::GameObject* k##_Parent = nullptr;
    SKIRMORA_ARMY_KINDS(SKIRMORA_X)
#undef SKIRMORA_X
    host::GameObject* Troops_Parent = nullptr;
    host::GameObject* Bosses_Parent = nullptr;
    int troopsNumber = 20;
    int bossesNumber = 2;

    // --- grid ---
    int sides = 8;
    float offsetQuad = 1.0f;
    float offsetButtons = 2.0f;
    std::vector<QuadValues> PlayerQuadsValues;
    std::vector<QuadValues> EnemyQuadsValues;
    std::vector<ButtonArmyValues> ButtonsPlayerValues;
    std::vector<ButtonArmyValues> ButtonsEnemyValues;
    std::vector<EnemyArmySetUp> EnemyArmyValues;

    // --- battle ---
    BotRoster bots;
    Ui_Manager* ui_Manager = nullptr;
    GameController* gc = nullptr;

    // --- selection and budgets ---
    Army armyValue = Army::None;
    std::string spriteValue;
    int priceValue = 0;
    int availableGold = 0;
    int availableArmy = 0;
    int maxArmy = 0;
    bool bonusGold = false;
    bool bonusArmy = false;
    int bonusGoldValue = 300;
    int bonusArmyValue = 3;
    int tempUserAvailableGold = 0;
    // The sandbox's gold for each of its two armies (authored): a side's troops, at their prices,
    // may cost this much in all.
    int customAvailableGold = 10000;
    GameMode gameMode = GameMode::Levels;

    // --- campaign ---
    std::vector<LevelValues> LevelsValues;
    // The campaign's table of level files (content/Levels), read on start when no level is
    // authored in the scene itself. Empty: none.
    std::string levelsTable;
    // What the table's files said about each level beyond LevelValues (kinds, proof), in order.
    std::vector<LevelFile> LevelsFiles;
    int levelIndex = 0;
    int lastPlayedLevelIndex = 0;
    BattleResult battleResult = BattleResult::Win;  // the last battle's, from the player's side
    bool CreateLevels = false;

    // --- generated armies ---
    bool IsProfile = false;
    std::vector<Army> Troops;
    float armyPecernt = 0.5f;
    bool IsBalance = false;
    float xBalance = 20.0f;
    std::vector<Army> ButtonsPlayerValuesBalance;
    std::vector<Army> EnemyArmySetUpBalance;

    // --- battlefield looks ---
    std::vector<LevelDesignValues> LevelsDesignValues;
    LevelDesign customDesign = LevelDesign::Ruins;
    LevelDesign multiplayerDesign = LevelDesign::Ruins;
    LevelDesign CreateDesign = LevelDesign::Ruins;
    std::vector<host::GameObject*> MenuGOs;
    std::vector<host::GameObject*> ShopGOs;
    // The battle cameras' objects, shown and hidden with the menu and battle looks.
    host::GameObject* cameraBestGO = nullptr;
    host::GameObject* cameraFreelookGO = nullptr;
    host::GameObject* cameraInputsGO = nullptr;
    host::GameObject* cameraTopDownGO = nullptr;
    // The set-up screen's design picture, as last shown.
    std::string levelDesign_Img;

    static void Describe(host::TypeBuilder<Level_Manager>& t);

    // The start-up sequence: parents, grids, catalogue, pools, quads, target level, looks.
    void Awake() override;

    // --- kind lookup: null for None and every value outside the 33 kinds ---
    ArmyInspector* ReturnArmyInspector(Army army);
    std::vector<std::unique_ptr<BotInfo>>* ReturnArmyValues(Army army);
    host::GameObject* ReturnArmyParent(Army army);

    // --- pools and spawning ---
    void InstantiateArmyTroops();
    void InstantiateArmyBosses();
    BotInfo* FirstAvailableArmyValue(std::vector<std::unique_ptr<BotInfo>>& Values, Army tempArmy);
    void SetArmyPiece(Army tempArmy, const QuadValues& tempQuadValues, int column, int row, bool isPlayer);
    // The same at a given world position (the balance lines, army files with free positions).
    void SetArmyPieceAt(Army tempArmy, host::Vector3 position, bool isPlayer);
    void SpawnEnemyArmy(const std::vector<EnemyArmySetUp>& values);
    void SpawnPlayerArmy();
    // Gives the battle controller the roster just spawned and the mode flags its game over
    // reads (profiling, balance, the level). False when there is no controller.
    bool HandRosterToController();
    void SetEnemyArmyValues();
    // The enemy army of the current mode: the level's list, or the enemy grid's.
    const std::vector<EnemyArmySetUp>& ModeEnemyArmy();

    // --- grid ---
    void SetQuadValues();
    QuadValues* ReturnPlayerQuadValue(QuadID tempQuadID);
    QuadValues* ReturnEnemyQuadValue(QuadID tempQuadID);
    // Builds both sides' cell lists as data when no set-up screen has built them.
    void EnsureGridCells();

    // --- selection, counters and budgets used on start ---
    void InitValues();
    void InitArmyInspectorValues();
    void SetValuesArmyInspector(const ArmyInspector& tempInspector);
    void SetTargetLevel();
    void GetAvailableValues();
    bool GameIsCompleted() const;
    // The saved number of completed levels ("LevelsCompleted").
    int CountCompletedLevels() const;

    // --- placement budgets, counters and limits (the press rule's checks) ---
    void SetAvailableGold(int value);
    void SetAvailableArmy(int value);
    // Charges the troops already on the player's grid against the budgets just computed.
    void CalculatePlayerArmyValues();
    void SetCountersValues(int tempValue, bool setPercent, Army targetArmyValue);
    void SetCountersValuesCustom();
    void ResetCountersValues();
    bool CanAddMoreTroops();
    int CountActiveArmyPlayer() const;
    int CountActiveArmyEnemy() const;
    // What the troops on one side's grid cost: the prices their cells recorded.
    int ArmyGold(bool player) const;
    int CountPlayerBosses(Army targetArmyValue) const;
    int CountEnemyBosses(Army targetArmyValue) const;
    bool CanAddBossEachTeamCustom(Army targetArmyValue, bool playerPanelActive) const;
    void ResetPlayerButtons();
    void ResetEnemyButtons();

    // --- campaign levels ---
    // Reads `levelsTable` into LevelsValues (one "Level i" set-up object each, under "Levels").
    // A bad file is refused with one log line naming file, field and reason; the levels before
    // it stay, the rest are dropped, so the campaign never skips a level.
    bool LoadLevels(std::string& error);
    // The lock rule: level i (from 0) is playable once every level before it was won.
    bool IsLevelUnlocked(int index) const { return CountCompletedLevels() >= index; }
    bool IsCurrentLevelUnlocked() const { return IsLevelUnlocked(levelIndex); }
    bool IsLastLevel() const { return levelIndex >= static_cast<int>(LevelsValues.size()) - 1; }
    const LevelValues* CurrentLevel() const;
    void NextLevel();
    void PreviousLevel();
    // The authoring capture: a new "Enemy Army" object holding the enemy grid's placements.
    LevelSetUp* CreateLevelSetUp();
    // Called at the end of every budget computation: the set-up screen updates its lock overlay.
    std::function<void()> onAvailableValues;

    // --- generated armies ---
    void ProfileArmy();
    Army SetRandomArmy();
    void SpawnEnemyArmyBalance();
    void SpawnPlayerArmyBalance();
    void SetArmyPieceBalance(Army tempArmy, bool isPlayer);

    // --- battlefield looks ---
    void SetLevelDesign(LevelDesign tempDesign);
    void SetLevelDesignCustom() { SetLevelDesign(customDesign); }
    void SetLevelDesignMultiplayer() { SetLevelDesign(multiplayerDesign); }
    void SetLevelDesignCreate() { SetLevelDesign(CreateDesign); }
    void ChangeLevelDesignCustom();
    void ChangeLevelDesignMultiplayer();
    void SetStateLevelDesigns(bool state);
    void SetStateFog(bool state);
    void LoadEnvironments();
    void SetStartMenu(bool isStartMenu);
    void SetShopMenu(bool isShopMenu);
    // The design last shown (None when none has an entry).
    LevelDesign shownDesign() const { return shownDesign_; }

    host::Routine LoadIcyAdditive();
    host::Routine LoadLavaAdditive();
    host::Routine LoadRuinsAdditive();

private:
    void LogMissingTemplates(int from, int to);
    BotInfo* AddPooledUnit(std::vector<std::unique_ptr<BotInfo>>& Values, Army army, int number);
    host::Routine LoadEnvironment(const char* scene, const char* object, int designEntry);
    LevelDesign shownDesign_ = LevelDesign::None;
};

}  // namespace game
