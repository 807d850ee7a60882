#pragma once
// The set-up screen's press rule: what one touch on a grid cell does (place the selected kind,
// remove the troop there, or nothing), with the gold, slot, cap and boss checks of each game
// mode, and the sandbox's two army totals. The sandbox holds each of its armies to the authored
// `customAvailableGold` (what that side's troops cost), without slots or caps.
//
// A gesture (press, drag across cells, release) either only places or only removes, decided by
// its first successful action: `previousResult` remembers it until the gesture ends
// (EndGesture). A refused placement leaves it None, so the same drag may go on trying.
//
// The screen manager owns one and wires its signals (sounds, notice, texts, the online send, which
// grid panel is shown); without them (a headless test, the level prover) the rule runs the same.
#include <functional>
#include <string>

#include "game/armies/ArmyTypes.h"
#include "game/armies/ButtonArmyValues.h"

namespace game {

class Level_Manager;

enum class EventResultTroop : int32_t { None = 0, AddTroop = 1, RemoveTroop = 2, FailAddTroop = 3 };

// The text keys (My/lang) of the press rule's and the start check's messages.
inline constexpr const char* kFailAddTroopTip = "setup.fail";  // the notice of a refused placement
inline constexpr const char* kNoTroopsMessage = "setup.notroops";
inline constexpr const char* kRedNoTroopsMessage = "setup.noredtroops";
inline constexpr const char* kBlueNoTroopsMessage = "setup.nobluetroops";
inline constexpr const char* kLockedLevelMessage = "setup.lockedlevel";

struct SetUpPress {
    Level_Manager* level_Manager = nullptr;
    EventResultTroop previousResult = EventResultTroop::None;
    // The sandbox totals: the blue and the red army's price, as their texts hold them.
    std::string armyBlueGold_Txt = "0";
    std::string armyRedGold_Txt = "0";

    // Which grid the screen shows: the player's (`ButtonsPanel`) or the enemy's
    // (`EnemyButtonsPanel`). Without a screen, the player's.
    std::function<bool()> playerPanelActive;
    std::function<bool()> enemyPanelActive;
    std::function<void()> refreshTexts;   // the set-up screen's text refresh
    std::function<void()> playAdd, playRemove, playFail;
    std::function<void()> showNoMoneyTips;  // the failure object and the short notice
    // Online: tells the opponent about a placement (true) or a removal (false).
    std::function<void(QuadID, Army, int column, int row, bool added)> sendToOpponent;
    std::function<void()> totalsChanged;  // the totals' texts were rewritten

    // The press rule for one cell; called once for every cell the gesture enters.
    EventResultTroop ButtonsEvent(ButtonArmyValues& tempValue);
    void EndGesture() { previousResult = EventResultTroop::None; }
    void SetArmiesGoldCustom(int tempPrice, EventResultTroop tempResult);
    void ResetBlueArmyGoldCustom();
    void ResetRedArmyGoldCustom();

private:
    bool PlayerPanel() const { return playerPanelActive ? playerPanelActive() : true; }
    bool EnemyPanel() const { return enemyPanelActive ? enemyPanelActive() : !PlayerPanel(); }
};

// The start button's check. `Start` and `OnlineReady` go on to the battle or the online ready
// step; `Refuse` shows `message`; `Locked` (a campaign level not yet open) has already gone back
// to the target level with its budgets and look, and shows `message` too. `message` is a key of
// the text table, shown in the player's language. A campaign start records the level as the one
// last played.
enum class StartDecision { Start, OnlineReady, Refuse, Locked };
struct StartCheck {
    StartDecision decision = StartDecision::Refuse;
    std::string message;
};
StartCheck CheckCanStartGame(Level_Manager& lm);

// The set-up screen's level label ("Level 12", "关卡 12"); false for a language with no label,
// which leaves the label as it was.
bool LevelLabel(int levelIndex, const std::string& lang, std::string& out);

}  // namespace game
