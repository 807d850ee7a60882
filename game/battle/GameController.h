#pragma once
// The battle controller of the main scene: owns the roster, starts every unit when a battle
// begins, answers the units' target queries, counts deaths per side and, two seconds after a
// side has emptied, hands the result to the screen manager. Units find it by the scene tag
// "GameController".
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/battle/BotInfo.h"
#include "game/common/GameTypes.h"
#include "game/battle/TargetIndex.h"
#include "host/core/Component.h"
#include "host/math/Math.h"

namespace host {
class GameObject;
}

namespace game {

// What the game over needs to know of where the armies came from. The army manager fills it
// whenever it hands a roster over; a battle session starts from its settings' copy.
struct BattleMode {
    bool isProfile = false;  // generated test armies: no game-over screen
    bool isBalance = false;
    int levelIndex = 0;      // the campaign level, for the rating pop-up after a win
};

class Ui_Manager;
class BasicPoolManager;
class AudioBattleManager;
class PlayerMovement;

class GameController : public host::Component {
public:
    // Authored.
    Ui_Manager* ui_Manager = nullptr;
    BasicPoolManager* poolManager_ArrowBow = nullptr;
    BasicPoolManager* poolManager_ArrowCrossbow = nullptr;

    BotRoster bots;  // replaced by the army manager when it spawns the armies
    BattleMode mode;

    // Authored battlefield rectangle: x bounds world x, y bounds world z.
    host::Vector2 maxBounds{60.0f, 40.0f};
    host::Vector2 minBounds{-60.0f, -40.0f};

    bool canPlay = false;  // a battle runs; units think and move only then
    bool hasFlyingTroop_Player = false;
    bool hasFlyingTroop_Enemy = false;
    int allPlayerBots = 0;
    int allEnemyBots = 0;
    int playerBotsDied = 0;
    int enemyBotsDied = 0;
    AudioBattleManager* audioBattleManager = nullptr;  // found by the tag "AudioBattleManager"
    PlayerMovement* lastBotCameraOnHead = nullptr;
    host::GameObject* RewardPanle = nullptr;  // authored; the post-battle bonus panel

    // What the battle session and the tests read: the first GameOver call since the last Reset
    // (its argument and game time), whether or not a screen followed.
    int gameOverCalls = 0;
    BattleResult firstGameOverResult = BattleResult::Draw;
    float firstGameOverTime = -1.0f;
    float beginTime = -1.0f;  // game time of the last Begin

    // Stalemate: a battle in which no unit has lost health for this long (units that can never
    // reach or hit each other: a crew on the far side of a wall of fliers, two stay-put units) is
    // over as a draw. Any blow that takes health off resets the wait.
    float stalemateSeconds = 60.0f;
    float lastTime_Damage = -100.0f;  // on the battle's clock

    // The battle's own clock: game seconds since its Begin (RestartClock, which SeedBattle and
    // Begin call). Units and the stalemate time their decisions by it rather than by the world's
    // clock, whose single-precision reading rounds differently as a world grows older: the same
    // seed dealt again into a world that ran other battles gives the same battle only this way.
    float Now() const;
    void RestartClock();

    // Frames this battle has run since Begin (each per-frame step while it plays).
    long battleFrames = 0;
    // Aids are part of the battle. One asked for (RequestAid, at any point of a frame) is given at
    // the start of the controller's next per-frame step, the first component to run after the
    // physics steps, and kept in `aidsUsed` with its frame; a replay hands the same list back as
    // `aidPlan`, and each aid is given again on its frame at that same point. `applyAid` is what
    // an aid does (the army manager's side sets it); it says whether the aid took effect.
    std::vector<BattleAidUse> aidsUsed;  // this battle's, from Begin on
    std::vector<BattleAidUse> aidPlan;   // kept from battle to battle until replaced
    std::function<bool(BattleAid)> applyAid;
    void RequestAid(BattleAid aid);

    static void Describe(host::TypeBuilder<GameController>& t);

    void Awake() override;
    void FixedUpdate() override;  // the falls of the last physics step
    void Update() override;       // the same, then the stalemate rule
    // A unit lost health: the stalemate wait starts again.
    void NoteDamage();
    // A unit lost its last health during a physics step; it dies (Die) once the step's events
    // are all delivered, before any other component runs (the controller comes first).
    void FallAfterStep(PlayerMovement* unit);
    void OnApplicationPause(bool paused) override;

    void Begin();
    void Reset();
    void SetupLevel(const BotRoster& newBots);
    void DisableBots();
    BotInfo* GetNearestTarget(host::Vector3 pos, const PlayerMovement* localPm) const;
    BotInfo* GetNearestTarget_2(host::Vector3 pos, const PlayerMovement* localPm, float distLimit) const;
    // The same answers by walking the whole roster: what the target index must agree with.
    BotInfo* WalkNearestTarget(host::Vector3 pos, const PlayerMovement* localPm) const;
    BotInfo* WalkNearestTarget_2(host::Vector3 pos, const PlayerMovement* localPm, float distLimit) const;
    const TargetIndex& targetIndex() const { return targetIndex_; }
    // A unit changed side or came back to life: the target index is built afresh.
    void UnitChanged() { targetIndex_.Invalidate(); }
    void BotDied(bool isPlayer);
    void GameOver(BattleResult tempResult);
    void Win();
    void Lose();
    void ShopReward();
    int GetRemainingBots(bool isPlayer) const;
    bool HasFlyingTroop(bool isPlayer) const;
    void SetFlying(bool isFlying, bool isPlayer);
    // enemyBotsDied over the enemy records of the roster, 0..1 (0 when there are none).
    float GetPercentEnemiesKilled() const;
    FlyPath GetFlyPath(bool isPlayer) const;
    void PutCameraOnBot(std::string_view botName);
    void RemoveHeadCameraFromBot();

    // The routines "AutoGameOver" and "DelayGameOver".
    host::Routine AutoGameOver(BattleResult result);
    host::Routine DelayGameOver();

private:
    mutable TargetIndex targetIndex_;
    bool stalemateCalled_ = false;
    double clockOrigin_ = 0.0;
    std::vector<PlayerMovement*> falling_;  // kept between steps: no allocation once grown
    void LetFall();
    void GiveAids();
    void StockPools();
    std::vector<BattleAid> aidsAsked_;
    size_t aidPlanAt_ = 0;
};

}  // namespace game
