// The match flow: from the set-up screen into a battle, pause and resume, the game over and
// its result, and back to the set-up screen or the main menu.
#include <algorithm>
#include <utility>

#include "game/armies/Level_Manager.h"
#include "game/armies/SetUpPress.h"
#include "game/screens/SetUpScreen.h"
#include "game/battle/BattleSession.h"
#include "game/battle/GameController.h"
#include "game/multiplayer/NetworkUtils.h"
#include "game/persistence/PlayerPrefs_Saves.h"
#include "game/screens/Rewards.h"
#include "game/screens/Ui_Manager.h"
#include "game/services/Analytics.h"
#include "game/services/LocalizationManager.h"
#include "game/sound/AudioBattleManager.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/prefs/Prefs.h"
#include "host/tween/Ease.h"

namespace game {

namespace {
// Carries a match from the set-up screen to its result and back. StartPressed checks the army,
// StartGame changes screens within a fade, and StartGameMode picks the seed and deals both sides
// from a battle code, a hook or the mode's own data. SetGameOver works out the result screen's
// content, while GameOverBegin and GameOverEnd bring it into view. The seed, lastBattle and
// watchingAgain are shared so that a battle can be repeated. Budgets and counters are rebuilt from
// the occupied cells, then drawn by SetAvailableTexts.
bool LevelInRange(const Level_Manager& lm) {
    return lm.levelIndex >= 0 && lm.levelIndex < static_cast<int>(lm.LevelsValues.size());
}
}  // namespace

// Fills in the first {n} only; 3 is the marker's length. "Level {n}" with 5 gives "Level 5", and a
// text without the marker comes back unchanged, without the value.
std::string WithText(std::string text, const std::string& value) {
    size_t at = text.find("{n}");
    if (at != std::string::npos) text.replace(at, 3, value);
    return text;
}

std::string WithNumber(std::string text, int n) { return WithText(std::move(text), std::to_string(n)); }
std::string Plus(int n) { return WithNumber("+{n}", n); }

void Ui_Manager::StartGame() {
    if (audioBattleManager) audioBattleManager->UnmuteAudio();
    // The armies are dealt in the first callback and the controller begins in the second, so the
    // battle does not run before both sides stand on the field.
    RestartFade(
        "StartGame_CR", 0.25f,
        [this] {
            // A repeat starts from the result screen with the old battle still in place, so that
            // battle is cleared before StartGameMode seeds and deals the new one.
            if (watchingAgain) {
                gameOver_Gui.SetCanvas(false);
                LeaveBattle();
                CamerasToStart();
            }
            StartGameMode();
            setUpArmy_Gui.SetCanvas(false);
            game_Gui.SetCanvas(true);
            // GameOverBegin fades this group to 0 and turns its input off, so both are restored
            // for the next battle.
            game_Gui.SetAlpha(1);
            if (game_Gui.thisCanvasGroup) game_Gui.thisCanvasGroup->interactable = true;
            bool online = level_Manager && level_Manager->gameMode == GameMode::Multiplayer;
            if (game_Gui.versusPanel) game_Gui.versusPanel->SetActive(online);
            if (online) {
                if (game_Gui.playerVS_Txt) game_Gui.playerVS_Txt->text = playerName;
                if (game_Gui.enemyVS_Txt) game_Gui.enemyVS_Txt->text = enemyName;
            }
        },
        [this] {
            if (gc) gc->Begin();
            SetWhichGuiIsOpen(WhichGuiIsOpen::Game_Gui);
        });
}

void Ui_Manager::WatchAgain() {
    if (gameOver_Gui.thisCanvasGroup) gameOver_Gui.thisCanvasGroup->interactable = false;
    // Set before StartGame, whose first callback and StartGameMode both branch on it. The group's
    // input is already off, so a second press cannot start another fade.
    watchingAgain = true;
    StartGame();
}

// Settles the seed and the aid plan first, then deals from the first source that applies: a chosen
// code, the onStartBattle hook, or the game mode. The first two return early, so a battle is dealt
// once.
void Ui_Manager::StartGameMode() {
    // Watching a shared battle again deals its code again.
    if (watchingAgain && lastFromCode) {
        codeChosen = true;
        chosenBattle = lastBattle;
    }
    // An online battle is the room's: both devices deal the seed the server handed them.
    const bool roomSeed = level_Manager && level_Manager->gameMode == GameMode::Multiplayer && NetworkUtils::battleSeed != 0;
    // A chosen code brings its own seed, and a repeat leaves battleSeed as it was. Otherwise the
    // room's seed is used, with 0 meaning none, or the next local one: if nextBattleSeed is 7,
    // this battle gets 7 and the next new one 8, however often the first is watched again in
    // between.
    if (codeChosen)
        battleSeed = chosenBattle.seed;
    else if (!watchingAgain)
        battleSeed = roomSeed ? NetworkUtils::battleSeed : nextBattleSeed++;
    if (gc) {
        SeedBattle(*gc, battleSeed);
        // The aids a battle watched again (or a shared one) was given come again on their frames.
        gc->aidPlan = codeChosen ? chosenBattle.aids : watchingAgain ? lastBattle.aids : std::vector<BattleAidUse>{};
    }
    // Noted before codeChosen is cleared below, so that a later WatchAgain knows to deal from the
    // code and not from the set-up grid.
    lastFromCode = codeChosen;
    if (codeChosen && level_Manager) {
        codeChosen = false;
        lastBattle = chosenBattle;
        // The record starts without aids; SetGameOver fills in the ones really used and encodes it
        // again. The deal below reads chosenBattle, which keeps its planned aids.
        lastBattle.aids.clear();
        lastBattleCode = lastBattle.Encode();
        std::string error;
        level_Manager->EnsureGridCells();
        if (!BattleCodeDeal(chosenBattle)(*level_Manager, error)) host::Log::Line("Ui_Manager: no battle (" + error + ")");
        return;
    }
    codeChosen = false;
    RememberBattle();
    // A hook replaces the whole deal, including the player's army.
    if (onStartBattle) {
        onStartBattle();
        return;
    }
    if (!level_Manager) return;
    Level_Manager& lm = *level_Manager;
    lm.EnsureGridCells();
    switch (lm.gameMode) {
        case GameMode::Levels:
            // A level out of range or without a set-up gets an empty enemy army, and the player's
            // army is still spawned after the switch.
            if (!LevelInRange(lm) || !lm.LevelsValues[static_cast<size_t>(lm.levelIndex)].levelSetUp) {
                host::Log::Line("Ui_Manager: level " + std::to_string(lm.levelIndex + 1) + " has no enemy army");
                lm.SpawnEnemyArmy({});
            } else {
                lm.SpawnEnemyArmy(lm.LevelsValues[static_cast<size_t>(lm.levelIndex)].levelSetUp->ArmySetUp);
            }
            break;
        case GameMode::Multiplayer:
            // When the online side reports the battle started, nothing more is dealt here. When it
            // does not, or there is no online object, the match is dealt as a custom one.
            if (online && online->StartOnlineBattle()) return;
            [[fallthrough]];
        case GameMode::Custom:
            lm.SetEnemyArmyValues();
            lm.SpawnEnemyArmy(lm.EnemyArmyValues);
            break;
        default: return;
    }
    lm.SpawnPlayerArmy();
}

void Ui_Manager::Pause() {
    if (!Canvas) return;  // no screens: a battle watched on its own
    if (audioBattleManager) audioBattleManager->MuteAudio();
    SetWhichGuiIsOpen(WhichGuiIsOpen::Pause_Gui);
    if (battleCameras) battleCameras->ResetJoysticks();  // a held stick would fly on after the pause
    pause_Gui.SetCanvas(true);
    game_Gui.SetCanvas(false);
    // A hook takes over the pausing when one is set; otherwise the time scale stops. Resume has to
    // make the same choice, or the side that was stopped would stay stopped.
    if (onPauseBattle)
        onPauseBattle(true);
    else
        host::Time::SetTimeScale(0);
}

void Ui_Manager::Resume() {
    if (audioBattleManager) audioBattleManager->UnmuteAudio();
    SetWhichGuiIsOpen(WhichGuiIsOpen::Game_Gui);
    pause_Gui.SetCanvas(false);
    game_Gui.SetCanvas(true);
    if (onPauseBattle)
        onPauseBattle(false);
    else
        host::Time::SetTimeScale(1);
}

// The hook runs before the reset, so it still finds the controller as the battle left it.
void Ui_Manager::LeaveBattle() {
    if (onLeaveBattle) onLeaveBattle();
    if (gc) gc->Reset();
}

void Ui_Manager::MainMenu() {
    if (audioBattleManager) audioBattleManager->StopAudio_Battle();
    SetWhichGuiIsOpen(WhichGuiIsOpen::CanQuit);
    gameOver_Gui.SetCanvas(false);
    pause_Gui.SetCanvas(false);
    game_Gui.SetCanvas(false);
    main_Gui.SetCanvas(true);
    LeaveBattle();
    if (level_Manager) {
        level_Manager->SetStartMenu(true);
        level_Manager->SetLevelDesign(LevelDesign::None);
    }
    Menu_GameMode();
    SetConsumablesTexts();
    // Left set, this would make the next new battle keep the old seed and aids.
    watchingAgain = false;
    // The menu can be reached from a pause, so both ways of pausing are undone here, whichever one
    // was used.
    if (onPauseBattle) onPauseBattle(false);
    host::Time::SetTimeScale(1);
}

void Ui_Manager::Menu_GameMode() {
    ResetPlayerButtons();
    SetAvailableTexts();
}

void Ui_Manager::ResetPlayerButtons() {
    // The kinds' counters go with the cells: a grid emptied by the next level or a restart kept
    // the last battle's counts, shown on the bar and held against each kind's cap.
    if (level_Manager) level_Manager->ResetPlayerButtons();
}

void Ui_Manager::Restart() {
    if (gameOver_Gui.thisCanvasGroup) gameOver_Gui.thisCanvasGroup->interactable = false;
    if (Online()) {
        // Playing again online goes back to the lobby and looks for a new opponent at once.
        RestartFade(
            "Restart_CR", 0.25f,
            [this] {
                gameOver_Gui.SetCanvas(false);
                LeaveBattle();
                online->Restart_GameMode();
            },
            nullptr, false);
        return;
    }
    // The old battle is left and the level's values reloaded before onOpenSetUpArmy runs, so the
    // set-up screen opens on the new state. Clearing watchingAgain makes the next start a fresh
    // battle.
    RestartFade(
        "Restart_CR", 0.25f,
        [this] {
            gameOver_Gui.SetCanvas(false);
            setUpArmy_Gui.SetCanvas(true);
            CamerasToStart();
            watchingAgain = false;
            LeaveBattle();
            Restart_GameMode();
            if (onOpenSetUpArmy) onOpenSetUpArmy();
        },
        [this] { SetWhichGuiIsOpen(WhichGuiIsOpen::SetUpArmy_Gui); }, false);
}

// Outside the levels the placed troops stay in their cells, since the grid is emptied only in the
// Levels branch.
void Ui_Manager::Restart_GameMode() {
    if (!level_Manager) return;
    Level_Manager& lm = *level_Manager;
    if (lm.gameMode == GameMode::Levels) {
        // battleResult is the one SetGameOver stored. After a defeat or a draw the index is left
        // alone, so the same level comes up again.
        if (lm.battleResult == BattleResult::Win && lm.levelIndex <= static_cast<int>(lm.LevelsValues.size()) - 1)
            lm.SetTargetLevel();
        lm.GetAvailableValues();
        if (LevelInRange(lm)) lm.SetLevelDesign(lm.LevelsValues[static_cast<size_t>(lm.levelIndex)].design);
        ResetPlayerButtons();
    }
    SetAvailableTexts();
}

void Ui_Manager::PlayFirstIncompleteLevel() {
    if (!level_Manager) return;
    level_Manager->SetTargetLevel();
    ShowChosenLevel();
}

void Ui_Manager::NextLevel() {
    if (!level_Manager) return;
    level_Manager->NextLevel();
    ShowChosenLevel();
}

void Ui_Manager::PreviousLevel() {
    if (!level_Manager) return;
    level_Manager->PreviousLevel();
    ShowChosenLevel();
}

// Callers check level_Manager first; it is used here without a test. The grid is emptied before
// the counters are charged, and the labels come last because they read the results of both.
void Ui_Manager::ShowChosenLevel() {
    level_Manager->GetAvailableValues();
    if (LevelInRange(*level_Manager))
        level_Manager->SetLevelDesign(level_Manager->LevelsValues[static_cast<size_t>(level_Manager->levelIndex)].design);
    ResetPlayerButtons();
    // The set-up screen shows the new level's enemy and budgets at once.
    if (setUpArmy_Gui.isShown() && onOpenSetUpArmy) onOpenSetUpArmy();
    ChargePlayerArmy();
    SetAvailableTexts();
}

void Ui_Manager::GameOverBegin() {
    if (!Canvas) return;  // no screens: a battle watched on its own
    SetWhichGuiIsOpen(WhichGuiIsOpen::Between);
    if (battleCameras) battleCameras->ResetJoysticks();
    if (game_Gui.thisCanvasGroup) {
        game_Gui.thisCanvasGroup->interactable = false;
        // The result screen waits for this 0.6 second fade. Without a group there is no completion
        // to wait for, so the branch below calls GameOverEnd directly.
        host::Tweens::Fade(*game_Gui.thisCanvasGroup, 0.0f, 0.6f).SetEase(host::Ease::InCirc).OnComplete([this] {
            GameOverEnd();
        });
    } else {
        GameOverEnd();
    }
}

void Ui_Manager::GameOverEnd() {
    game_Gui.SetCanvas(false);
    gameOver_Gui.SetCanvas(true);
    visited.push_back("GameOver_Gui");
    host::Log::Line("Screen: GameOver_Gui");
    if (gameOver_Gui.thisCanvasGroup) {
        gameOver_Gui.thisCanvasGroup->interactable = true;
        // Set at once because the fade starts a second later; without it the result would be fully
        // visible during that delay and then vanish.
        gameOver_Gui.thisCanvasGroup->alpha = 0;
        host::Tweens::Fade(*gameOver_Gui.thisCanvasGroup, 1.0f, 1.2f).SetDelay(1.0f).SetEase(host::Ease::OutCirc);
    }
    if (gameOver_Gui.thisRect) {
        // The panel shrinks from 1.2 to its normal size in step with the fade: both wait 1 second
        // and last 1.2, ending 2.2 seconds from here.
        gameOver_Gui.thisRect->transform().SetLocalScale({1.2f, 1.2f, 1.2f});
        host::Tweens::Scale(gameOver_Gui.thisRect->transform(), 1.0f, 1.2f).SetDelay(1.0f).SetEase(host::Ease::OutCirc);
    }
}

void Ui_Manager::SaveGameOver(BattleResult tempResult) {
    if (!Canvas) return;  // no screens: a battle watched on its own
    if (tempResult == BattleResult::Win && level_Manager && level_Manager->gameMode == GameMode::Levels) {
        // Read before the save overwrites it, since Synchronize needs both ends to find the
        // achievements passed in between.
        const int before = persistence::PlayerPrefs_Saves::LoadLevelsCompleted();
        // The index counts from zero and the store holds a number of levels, so winning index 4
        // saves 5.
        persistence::PlayerPrefs_Saves::SaveLevelsCompleted(level_Manager->levelIndex + 1);
        host::Prefs::Save();
        Synchronize(before);
    }
}

void Ui_Manager::SetGameOver(BattleResult tempResult) {
    if (!Canvas) return;  // no screens: a battle watched on its own
    host::Log::Line("SetGameOver");
    // Kept as the battle itself ended, before the online conversion below turns it into this
    // player's view.
    results.push_back(tempResult);
    if (gc) {
        // The aids the battle was given are part of its code.
        lastBattle.aids = gc->aidsUsed;
        lastBattleCode = lastBattle.Encode();
        // Started after the code has been encoded again, so lastBattleCode already includes the
        // aids.
        StartRoutine("RecordBattle_CR", RecordBattle_CR());
    }
    if (audioBattleManager) audioBattleManager->StopAudio_Battle();
    // From here on the result is the local player's, both for the screen and for battleResult,
    // which Restart_GameMode reads.
    if (Online()) tempResult = online->ForPlayer(tempResult);
    if (level_Manager) level_Manager->battleResult = tempResult;
    // Without a level manager the screen falls back to the level layout, with index 0 shown as
    // level 1.
    GameMode mode = level_Manager ? level_Manager->gameMode : GameMode::Levels;
    GameOver_Gui& g = gameOver_Gui;
    auto picture = [&](const std::shared_ptr<host::Sprite>& p) {
        if (g.result_Img) g.result_Img->sprite = p;
    };
    // Gives the restart button the picture and wording for the mode. The key is changed along with
    // the text, so that the label does not stay tied to its former translation.
    auto restartLook = [&](const std::shared_ptr<host::Sprite>& p, const char* key) {
        if (!g.restart_Btn) return;
        if (auto* img = g.restart_Btn->gameObject().GetComponent<host::Image>()) img->sprite = p;
        for (host::Transform* c : g.restart_Btn->transform().children())
            if (auto* lt = c->gameObject().GetComponent<LocalizationText>()) {
                lt->key = key;
                if (auto* t = c->gameObject().GetComponent<host::Text>()) t->text = Tr(key);
            }
    };
    // Hidden for every result first; below, only a won level shows it again.
    if (g.share_Btn) g.share_Btn->gameObject().SetActive(false);
    ResetAdButtons();
    SetState_RewardedButtons(true);
    std::string resultKey;
    if (mode == GameMode::Multiplayer) {
        restartLook(g.playagain_image, "gameover.playagain");
        if (g.title_Txt) g.title_Txt->text.clear();
        if (tempResult == BattleResult::Win) {
            picture(g.result_multi_you_win);
            persistence::PlayerPrefs_Saves::SaveMultiplayerWins();
            CheckAddDailyWinMultiplayer();
            resultKey = "result.win";
        } else {
            picture(tempResult == BattleResult::Defeat ? g.result_multi_you_lose : g.result_custom_multi_draw);
            resultKey = tempResult == BattleResult::Defeat ? "result.defeat" : "result.draw";
        }
    } else if (mode == GameMode::Custom) {
        restartLook(g.continue_image, "gameover.continue");
        if (g.title_Txt) g.title_Txt->text.clear();
        // In a custom battle the player sets up both sides, so Win and Defeat are reported as blue
        // and red, not as the player's own success.
        picture(tempResult == BattleResult::Win      ? g.result_custom_blue_win
                : tempResult == BattleResult::Defeat ? g.result_custom_red_win
                                                     : g.result_custom_multi_draw);
        resultKey = tempResult == BattleResult::Win      ? "result.blue"
                    : tempResult == BattleResult::Defeat ? "result.red"
                                                         : "result.draw";
    } else {
        // A draw in a level counts as a loss for the button, the analytics and the picture; only
        // the result text tells it apart.
        restartLook(g.continue_image, tempResult == BattleResult::Win ? "gameover.next" : "gameover.retry");
        int level = level_Manager ? level_Manager->levelIndex : 0;
        if (g.title_Txt) g.title_Txt->text = WithNumber(Tr("level.title"), level + 1);
        // The level's analytics identifier: its label in the interface language and its
        // zero-based index ("Level 0", "关卡 0").
        const std::string id =
            (LocalizationManager::GetInstance().language == LocalizationManager::chinese ? "关卡 " : "Level ") +
            std::to_string(level);
        if (tempResult == BattleResult::Win) {
            analytics::Send_LevelWon(id);
        } else {
            analytics::Send_LevelLost(id);
        }
        if (tempResult == BattleResult::Win) {
            if (g.share_Btn) g.share_Btn->gameObject().SetActive(true);
            picture(g.result_level_win);
            resultKey = "result.win";
        } else {
            picture(g.result_level_fail);
            resultKey = tempResult == BattleResult::Draw ? "result.draw" : "result.defeat";
        }
    }
    if (g.result_Txt) {
        g.result_Txt->text = Tr(resultKey);
        if (auto* lt = g.result_Txt->gameObject().GetComponent<LocalizationText>()) lt->key = resultKey;
    }
}

void Ui_Manager::SetAvailableTexts() {
    if (!level_Manager) return;
    Level_Manager& lm = *level_Manager;
    int placed = 0;
    for (const ButtonArmyValues& cell : lm.ButtonsPlayerValues)
        if (cell.IsOccupied()) ++placed;
    bool levels = lm.gameMode == GameMode::Levels, online = lm.gameMode == GameMode::Multiplayer;
    if (setUpArmy_Gui.level_Txt)
        setUpArmy_Gui.level_Txt->text = levels   ? WithNumber(Tr("level.title"), lm.levelIndex + 1)
                                        : online ? std::string()  // the names and the countdown show instead
                                                 : Tr("setup.sandbox");
    // Gold left: the level's, the online budget's, or the blue army's sandbox budget.
    if (setUpArmy_Gui.gold_Txt)
        setUpArmy_Gui.gold_Txt->text = std::to_string(std::max(
            0, levels ? lm.availableGold : online ? lm.tempUserAvailableGold : lm.customAvailableGold - lm.ArmyGold(true)));
    // What each army costs: against its budget, and the level's enemy at its price.
    const int blue = lm.ArmyGold(true);
    // Levels and online matches store what is left, so the full budget is spent plus left: an army
    // costing 120 with 80 left reads 120 / 200. The sandbox stores the whole budget, which is why
    // it is used as it is here and has the army's cost taken off for the gold label.
    const int blueBudget = levels                                     ? blue + std::max(0, lm.availableGold)
                           : online ? blue + std::max(0, lm.tempUserAvailableGold)
                                                                  : lm.customAvailableGold;
    if (setUpArmy_Gui.armyBlueGold_Txt)
        setUpArmy_Gui.armyBlueGold_Txt->text =
            WithText(Tr("setup.blue"), std::to_string(blue) + " / " + std::to_string(blueBudget));
    if (setUpArmy_Gui.armyRedGold_Txt) {
        int red = 0;
        if (levels) {
            // A level's enemy has no budget to show, so its price is summed unit by unit. Kinds
            // without an inspector add nothing.
            for (const EnemyArmySetUp& e : lm.ModeEnemyArmy())
                if (ArmyInspector* a = lm.ReturnArmyInspector(e.armyValue)) red += a->price;
            setUpArmy_Gui.armyRedGold_Txt->text = WithText(Tr("setup.enemy"), std::to_string(red));
        } else {
            red = lm.ArmyGold(false);
            setUpArmy_Gui.armyRedGold_Txt->text =
                WithText(Tr("setup.red"), std::to_string(red) + " / " + std::to_string(lm.customAvailableGold));
        }
    }
    if (setUpArmy_Gui.bonusGold_Txt) setUpArmy_Gui.bonusGold_Txt->text = Plus(lm.bonusGoldValue);
    if (setUpArmy_Gui.bonusArmy_Txt) setUpArmy_Gui.bonusArmy_Txt->text = Plus(lm.bonusArmyValue);
    if (setUpArmy_Gui.army_Txt) {
        std::string t = WithNumber(Tr("setup.troops"), placed);
        // Only levels show a limit on troops, rebuilt the same way: 6 placed with 4 slots left
        // reads 6 / 10.
        if (levels) t += " / " + std::to_string(placed + std::max(0, lm.availableArmy));
        setUpArmy_Gui.army_Txt->text = t;
    }
}

// Recounts from the cells instead of adjusting the last totals, so it can follow any change to the
// grid. The level's values are reloaded before the placed army is worked out against them.
void Ui_Manager::ChargePlayerArmy() {
    if (!level_Manager) return;
    Level_Manager& lm = *level_Manager;
    lm.ResetCountersValues();
    if (lm.gameMode == GameMode::Levels) {
        lm.GetAvailableValues();
        lm.CalculatePlayerArmyValues();
    }
    for (const ButtonArmyValues& cell : lm.ButtonsPlayerValues)
        if (cell.IsOccupied()) lm.SetCountersValues(1, lm.gameMode != GameMode::Custom, cell.armyValue);
}

void Ui_Manager::ClearPlayerArmy() {
    ResetPlayerButtons();
    // Both sandbox armies are the player's to place, and both are cleared.
    if (level_Manager && level_Manager->gameMode == GameMode::Custom) level_Manager->ResetEnemyButtons();
    ChargePlayerArmy();
    SetAvailableTexts();
}

// Builds an army by copying the enemy's placement as far as the budget goes, then filling free
// cells with the cheapest usable kind found there. Clearing and charging first makes the level's
// budget start from an empty grid.
void Ui_Manager::QuickArmy() {
    if (!level_Manager) return;
    Level_Manager& lm = *level_Manager;
    lm.EnsureGridCells();
    ResetPlayerButtons();
    ChargePlayerArmy();
    std::vector<EnemyArmySetUp> enemy;
    if (lm.gameMode == GameMode::Levels && LevelInRange(lm) && lm.LevelsValues[static_cast<size_t>(lm.levelIndex)].levelSetUp)
        enemy = lm.LevelsValues[static_cast<size_t>(lm.levelIndex)].levelSetUp->ArmySetUp;
    int gold = lm.gameMode == GameMode::Levels ? lm.availableGold : lm.customAvailableGold;
    // Outside the levels the army stops at 20 troops.
    int slots = lm.gameMode == GameMode::Levels ? lm.availableArmy : 20;
    // With no enemy list to copy, as in the sandbox, this kind does all the filling. The huge
    // starting price lets the first usable enemy kind replace it.
    Army cheapest = Army::Sword2H;
    int cheapestPrice = 1 << 30;
    int placed = 0;
    // Tries one cell and changes nothing when the kind is unusable, too dear or not open, the
    // slots are used up, or the cell is outside the grid or taken. It spends local copies of the
    // budget; the manager's own counters are not touched.
    auto place = [&](Army kind, QuadID quad, int column, int row) {
        ArmyInspector* a = lm.ReturnArmyInspector(kind);
        if (!a || !a->GO || a->price > gold || placed >= slots || !SetUpScreen::KindOpen(kind, lm)) return false;
        int at = CellIndex(quad, column, row, lm.sides);
        if (at < 0 || at >= static_cast<int>(lm.ButtonsPlayerValues.size())) return false;
        ButtonArmyValues& cell = lm.ButtonsPlayerValues[static_cast<size_t>(at)];
        if (cell.IsOccupied()) return false;
        cell.armyValue = kind;
        cell.returnMoney = a->price;
        cell.ShowImage(true);
        gold -= a->price;
        ++placed;
        return true;
    };
    // A unit that does not fit is passed over and later ones are still tried: with 100 gold and
    // prices 40, 70 and 30, the first and third are placed and 30 is left. The cheapest kind is
    // picked even if its own copy was refused, and a tie keeps the earlier one.
    for (const EnemyArmySetUp& e : enemy) {
        place(e.armyValue, e.quadID, e.column, e.row);
        ArmyInspector* a = lm.ReturnArmyInspector(e.armyValue);
        if (a && a->GO && a->price < cheapestPrice && SetUpScreen::KindOpen(e.armyValue, lm)) {
            cheapest = e.armyValue;
            cheapestPrice = a->price;
        }
    }
    // More of the cheapest kind in the front quads, row by row.
    for (QuadID q : {QuadID::FrontTop, QuadID::FrontBottom, QuadID::BackTop, QuadID::BackBottom})
        for (int c = lm.sides - 1; c >= 0; --c)
            for (int r = 0; r < lm.sides; ++r) place(cheapest, q, c, r);
    // The manager's counters have not seen the new troops yet, so they are recounted before the
    // labels are drawn.
    ChargePlayerArmy();
    SetAvailableTexts();
}

}  // namespace game

namespace game {

// Start and OnlineReady return without a toast. The other decisions stay on the set-up screen and
// show the check's message, and Locked empties the army first. Without a level manager there is
// nothing to check, so the battle starts directly.
void Ui_Manager::StartPressed() {
    if (!level_Manager) {
        StartGame();
        return;
    }
    StartCheck check = CheckCanStartGame(*level_Manager);
    switch (check.decision) {
        case StartDecision::Start: StartGame(); return;
        case StartDecision::OnlineReady:
            // Being ready is only reported to the online side; the battle is not started from
            // here.
            if (online)
                online->MultiplayerPlayerReady();
            else
                StartGame();
            return;
        case StartDecision::Locked: ClearPlayerArmy(); break;
        case StartDecision::Refuse: break;
    }
    OpenToast(Tr(check.message));
}

}  // namespace game
