/*
 * Turns a press on a grid cell into a placement or a removal, keeps the sandbox totals as texts,
 * and decides whether the start button may go on. ButtonsEvent tests the mode's limits against the
 * army manager, updates manager and cell, then hands the amount to SetArmiesGoldCustom. Its
 * previousResult outlives the press, so the gesture must be ended before a new one can switch
 * between placing and removing. CheckCanStartGame uses none of that state and asks the manager
 * alone.
 */
#include "game/armies/SetUpPress.h"

#include <cstdlib>

#include "game/armies/Level_Manager.h"
#include "host/core/Log.h"

namespace game {

namespace {
void Call(const std::function<void()>& f) {
    if (f) f();
}

// A total's text as a number; anything else counts as 0 so one bad text cannot stop the totals.
int ReadTotal(const std::string& text) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // Both pointer tests matter: empty text leaves end at the start, where the terminator also
    // stands, and trailing text leaves end on a character. So "120" gives 120, while "" and "120g"
    // give 0.
    return end && end != text.c_str() && *end == '\0' ? static_cast<int>(v) : 0;
}
}  // namespace

EventResultTroop SetUpPress::ButtonsEvent(ButtonArmyValues& C) {
    if (!level_Manager) {
        host::Log::Line("SetUpPress: no army manager");
        return EventResultTroop::None;
    }
    Level_Manager& lm = *level_Manager;
    const GameMode M = lm.gameMode;
    EventResultTroop result = EventResultTroop::None;
    int amount = 0;

    if (C.IsOccupied()) {
        // A gesture that began by placing gets None from occupied cells, so dragging back over
        // fresh troops does not remove them.
        if (previousResult == EventResultTroop::None || previousResult == EventResultTroop::RemoveTroop) {
            if (M == GameMode::Multiplayer && sendToOpponent) sendToOpponent(C.quadID, C.armyValue, C.column, C.row, false);
            amount = C.returnMoney;
            lm.SetAvailableGold(C.returnMoney);
            lm.SetAvailableArmy(1);
            lm.SetCountersValues(-1, M != GameMode::Custom, C.armyValue);
            C.Clear();
            Call(refreshTexts);
            Call(playRemove);
            result = EventResultTroop::RemoveTroop;
        }
    } else if (previousResult == EventResultTroop::None || previousResult == EventResultTroop::AddTroop) {
        const int P = lm.priceValue;
        // These defaults let a mode without slots pass the slot test and a mode without a charge
        // take nothing: only Levels reads availableArmy, and Custom leaves charged at 0.
        int goldLeft = 0, slots = 1, charged = 0;
        if (M == GameMode::Levels) {
            goldLeft = lm.availableGold - P;
            slots = lm.availableArmy;
            charged = P;
        } else if (M == GameMode::Multiplayer) {
            goldLeft = lm.tempUserAvailableGold - P;
            charged = P;
        } else {
            // The sandbox charges nothing to the campaign's gold but holds each army to its own
            // budget: what the side being edited already costs, plus this troop.
            goldLeft = lm.customAvailableGold - lm.ArmyGold(PlayerPanel()) - P;
        }
        // Level creation waives gold, slots and caps, but not the boss rule or the catalogue
        // check. Spending everything is allowed: 30 gold at a price of 30 leaves goldLeft at 0,
        // which passes.
        const bool budget = lm.CreateLevels || (goldLeft >= 0 && slots > 0);
        const bool boss = lm.CanAddBossEachTeamCustom(lm.armyValue, PlayerPanel());
        const bool cap = lm.CreateLevels || M == GameMode::Custom || lm.CanAddMoreTroops();
        // A kind outside the catalogue has nothing to place.
        const bool known = lm.ReturnArmyInspector(lm.armyValue) != nullptr;
        if (budget && boss && cap && known) {
            lm.SetAvailableGold(lm.CreateLevels ? 0 : -charged);
            lm.SetAvailableArmy(-1);
            lm.SetCountersValues(1, M != GameMode::Custom, lm.armyValue);
            C.ShowImage(true);
            C.armyValue = lm.armyValue;
            // The cell keeps the price paid, so a later removal refunds this amount even if
            // another kind is selected by then.
            C.returnMoney = P;
            if (M == GameMode::Multiplayer && sendToOpponent) sendToOpponent(C.quadID, C.armyValue, C.column, C.row, true);
            Call(refreshTexts);
            Call(playAdd);
            result = EventResultTroop::AddTroop;
            amount = P;
        } else {
            Call(playFail);
            Call(showNoMoneyTips);
            result = EventResultTroop::FailAddTroop;
        }
    }

    // Runs for None and FailAddTroop too: their delta is 0, but the texts are still rewritten and
    // totalsChanged still fires.
    SetArmiesGoldCustom(amount, result);
    if ((result == EventResultTroop::AddTroop || result == EventResultTroop::RemoveTroop) &&
        previousResult == EventResultTroop::None)
        previousResult = result;
    return result;
}

// Parses both totals, applies the signed price to the shown side and writes both back: "120" plus
// a troop of 30 becomes "150". The player's panel is asked first, so at most one total changes.
void SetUpPress::SetArmiesGoldCustom(int tempPrice, EventResultTroop tempResult) {
    int blue = ReadTotal(armyBlueGold_Txt), red = ReadTotal(armyRedGold_Txt);
    int delta = tempResult == EventResultTroop::AddTroop ? tempPrice
                : tempResult == EventResultTroop::RemoveTroop ? -tempPrice
                                                               : 0;
    if (PlayerPanel())
        blue += delta;
    else if (EnemyPanel())
        red += delta;
    armyBlueGold_Txt = std::to_string(blue);
    armyRedGold_Txt = std::to_string(red);
    Call(totalsChanged);
}

void SetUpPress::ResetBlueArmyGoldCustom() {
    armyBlueGold_Txt = "0";
    Call(totalsChanged);
}

void SetUpPress::ResetRedArmyGoldCustom() {
    armyRedGold_Txt = "0";
    Call(totalsChanged);
}

StartCheck CheckCanStartGame(Level_Manager& lm) {
    const bool player = lm.CountActiveArmyPlayer() > 0, enemy = lm.CountActiveArmyEnemy() > 0;
    switch (lm.gameMode) {
        case GameMode::Multiplayer:
            return player ? StartCheck{StartDecision::OnlineReady, ""} : StartCheck{StartDecision::Refuse, kNoTroopsMessage};
        case GameMode::Custom:
            if (player && enemy) return {StartDecision::Start, ""};
            if (!player && !enemy) return {StartDecision::Refuse, kNoTroopsMessage};
            return {StartDecision::Refuse, player ? kRedNoTroopsMessage : kBlueNoTroopsMessage};
        case GameMode::Levels:
            break;
    }
    // Only the campaign gets here. The lock is tested before the troops, so a locked level with an
    // empty grid answers Locked, not Refuse.
    if (!lm.IsCurrentLevelUnlocked()) {
        lm.SetTargetLevel();
        lm.GetAvailableValues();
        if (const LevelValues* level = lm.CurrentLevel()) lm.SetLevelDesign(level->design);
        return {StartDecision::Locked, kLockedLevelMessage};
    }
    if (!player) return {StartDecision::Refuse, kNoTroopsMessage};
    // Reached only when the start is granted, so a refusal leaves the last played level as it was.
    lm.lastPlayedLevelIndex = lm.levelIndex;
    return {StartDecision::Start, ""};
}

bool LevelLabel(int levelIndex, const std::string& lang, std::string& out) {
    if (lang == "zh")
        out = "关卡 " + std::to_string(levelIndex + 1);
    else if (lang == "en")
        out = "Level " + std::to_string(levelIndex + 1);
    else
        return false;
    return true;
}

}  // namespace game
