/*
 * Referees a battle: it starts the units, counts the dead, picks targets and decides the result.
 * Begin counts both armies and restarts the clock; BotDied compares deaths with those counts and
 * starts a delayed GameOver, while Update ends a battle in which no health is lost for too long.
 * The roster `bots` is the shared state that nearly all of this walks, and canPlay tells whether a
 * battle is running. Begin only adds to the counts and Reset zeroes them, so each battle needs a
 * Reset before the next Begin.
 */
#include "game/battle/GameController.h"

#include <limits>

#include "game/battle/effects/BasicPoolManager.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/battle/weapons/WeaponRanged.h"
#include "game/cameras/Camera_Head.h"
#include "game/screens/Ui_Manager.h"
#include "game/services/Constant.h"
#include "game/sound/AudioBattleManager.h"
#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/World.h"
#include "host/core/Log.h"
#include "host/core/Time.h"

namespace game {

void GameController::Describe(host::TypeBuilder<GameController>& t) {
    t.field("ui_Manager", &GameController::ui_Manager)
        .field("poolManager_ArrowBow", &GameController::poolManager_ArrowBow)
        .field("poolManager_ArrowCrossbow", &GameController::poolManager_ArrowCrossbow)
        .field("maxBounds", &GameController::maxBounds)
        .field("minBounds", &GameController::minBounds)
        .field("RewardPanle", &GameController::RewardPanle);
}

void GameController::Awake() {
    if (host::GameObject* g = host::GameObject::FindWithTag("AudioBattleManager"))
        audioBattleManager = g->GetComponent<AudioBattleManager>();
}

// Puts a death off until the next LetFall, at the start of FixedUpdate or Update, so the roster's
// units do not die halfway through a step.
void GameController::FallAfterStep(PlayerMovement* unit) { falling_.push_back(unit); }

void GameController::LetFall() {
    // Die can end a battle and reset nothing else here; a unit already dead is skipped by Die.
    for (size_t i = 0; i < falling_.size(); ++i) falling_[i]->Die();
    falling_.clear();
}

void GameController::FixedUpdate() { LetFall(); }

void GameController::Update() {
    LetFall();
    if (canPlay) {
        // Counted before the aids are given, so the first Update after Begin is frame 1 for them.
        ++battleFrames;
        GiveAids();
    }
    // A game over may leave canPlay set (profile and balance battles), hence the separate check of
    // gameOverCalls.
    if (!canPlay || stalemateCalled_ || gameOverCalls > 0) return;
    if (Now() - lastTime_Damage < stalemateSeconds) return;
    stalemateCalled_ = true;
    host::Log::Line("GameController: no unit has lost health for " + std::to_string(static_cast<int>(stalemateSeconds)) +
                    " s; the battle ends in a draw");
    GameOver(BattleResult::Draw);
}

// Each call pushes the stalemate back by a full stalemateSeconds from now.
void GameController::NoteDamage() { lastTime_Damage = Now(); }

// Only queued here: the aid is tried in the next Update of a running battle, which ties it to a
// definite frame. Begin and Reset drop whatever is still waiting.
void GameController::RequestAid(BattleAid aid) { aidsAsked_.push_back(aid); }

void GameController::GiveAids() {
    // A replay's aids first, on the frames they came on; then the ones asked for since the last
    // frame. Only an aid that took effect is kept with the battle.
    auto give = [this](BattleAid aid) {
        if (applyAid && applyAid(aid)) aidsUsed.push_back({static_cast<uint32_t>(battleFrames), aid});
    };
    // Relies on aidPlan being sorted by frame. At frame 120 an entry for 118 is passed over
    // without being given, one for 120 is given, and one for 121 stops the loop until the next
    // frame.
    while (aidPlanAt_ < aidPlan.size() && aidPlan[aidPlanAt_].frame <= static_cast<uint32_t>(battleFrames)) {
        if (aidPlan[aidPlanAt_].frame == static_cast<uint32_t>(battleFrames)) give(aidPlan[aidPlanAt_].aid);
        ++aidPlanAt_;
    }
    for (size_t i = 0; i < aidsAsked_.size(); ++i) give(aidsAsked_[i]);
    aidsAsked_.clear();
}

// Inside a physics step the time is that of the step, not of the frame around it, so several steps
// in one frame each see their own time. With the origin at 500, a time of 512.5 reads as 12.5.
float GameController::Now() const {
    const host::TimeState& t = gameObject().world().time();
    return static_cast<float>((t.inFixedStep ? t.fixedTime : t.time) - clockOrigin_);
}

void GameController::RestartClock() {
    host::TimeState& t = gameObject().world().time();
    // The next physics step comes a whole step after the deal, as in a fresh world.
    t.fixedAccumulator = 0.0;
    // Lines the physics clock up with the frame clock; otherwise Now would jump by their
    // difference on entering or leaving a physics step.
    t.fixedTime = t.time;
    clockOrigin_ = t.time;
}

void GameController::OnApplicationPause(bool paused) {
    // Acts only in a running battle whose pause screen is not already open, so repeated pause
    // events do not call Pause again.
    if (canPlay && paused && ui_Manager && ui_Manager->whichGuiIsOpen != WhichGuiIsOpen::Pause_Gui)
        ui_Manager->Pause();
}

// One copy per unit shooting from a pool, made before the clock starts: a shot is in the air
// for about as long as its shooter takes to shoot again, so a battle seldom needs more and does
// not make copies while it runs. Which copy a shot takes is the same either way (the first free
// one in the stock's order), so stocking changes nothing in the battle.
void GameController::StockPools() {
    struct Need {
        BasicPoolManager* pool;
        size_t shooters;
    };
    std::vector<Need> needs;
    // Tallies shooters per pool: 30 units drawing on one pool end in a single Reserve(30). A
    // weapon without a pool adds nothing.
    auto count = [&](const WeaponRanged* w) {
        BasicPoolManager* pool = w ? w->PoolOf(w->rangedWeaponType) : nullptr;
        if (!pool) return;
        for (Need& n : needs)
            if (n.pool == pool) {
                ++n.shooters;
                return;
            }
        needs.push_back({pool, 1});
    };
    for (const auto& e : bots) {
        const PlayerMovement* pm = e.second ? e.second->playerMovement : nullptr;
        if (!pm) continue;
        count(pm->weaponRanged);
        // Both slots may hold the same weapon, which has to count once.
        if (pm->weaponRanged2 != pm->weaponRanged) count(pm->weaponRanged2);
    }
    for (const Need& n : needs) n.pool->Reserve(n.shooters);
}

void GameController::Begin() {
    if (poolManager_ArrowBow) poolManager_ArrowBow->ResetEverything();
    if (poolManager_ArrowCrossbow) poolManager_ArrowCrossbow->ResetEverything();
    // Comes after the pool resets and before any unit's Begin.
    StockPools();
    for (const auto& e : bots) {
        BotInfo* b = e.second;
        if (!b || !b->playerMovement) continue;
        b->playerMovement->Begin();
        if (b->isPlayer)
            ++allPlayerBots;
        else
            ++allEnemyBots;
    }
    canPlay = true;
    // The battle's clock and its physics steps start here, however long the armies stood before
    // (the game's fade into the battle): a battle dealt and begun at once runs the same.
    RestartClock();
    battleFrames = 0;
    aidsUsed.clear();
    aidsAsked_.clear();
    aidPlanAt_ = 0;
    beginTime = host::Time::time();
    // Now is 0 just after the restart, so the stalemate countdown starts at its full length.
    lastTime_Damage = Now();
    stalemateCalled_ = false;
    // A battle with an empty side gets no deciding death from BotDied, so its result is fixed
    // here: Win with only player units, Defeat with only enemies, Draw with neither.
    if (allPlayerBots != 0 && allEnemyBots != 0) return;
    BattleResult r = BattleResult::Draw;
    if (allPlayerBots != 0)
        r = BattleResult::Win;
    else if (allEnemyBots != 0)
        r = BattleResult::Defeat;
    StartRoutine("AutoGameOver", AutoGameOver(r));
}

host::Routine GameController::AutoGameOver(BattleResult result) {
    co_await host::WaitForSeconds(2.0);
    GameOver(result);
}

void GameController::BotDied(bool isPlayer) {
    if (isPlayer)
        ++playerBotsDied;
    else
        ++enemyBotsDied;
    if (enemyBotsDied == allEnemyBots || playerBotsDied == allPlayerBots) {
        // Once a side is wiped out, each further death restarts the two seconds. If the last
        // player unit falls one second after the last enemy, the wait starts over and the outcome
        // becomes a Draw.
        StopRoutine("DelayGameOver");
        StartRoutine("DelayGameOver", DelayGameOver());
    }
}

host::Routine GameController::DelayGameOver() {
    co_await host::WaitForSeconds(2.0);
    // Judged after the wait, not at the death that started it, so units dying meanwhile still
    // count.
    if (enemyBotsDied == allEnemyBots)
        GameOver(playerBotsDied != allPlayerBots ? BattleResult::Win : BattleResult::Draw);
    else if (playerBotsDied == allPlayerBots)
        GameOver(BattleResult::Defeat);
}

void GameController::GameOver(BattleResult tempResult) {
    // Later calls raise the counter but leave the first result and time alone; BattleSession reads
    // these to see that the battle is over.
    if (gameOverCalls++ == 0) {
        firstGameOverResult = tempResult;
        firstGameOverTime = host::Time::time();
    }
    if (audioBattleManager) audioBattleManager->StopAudio_Battle();
    // Profile and balance battles stop here with canPlay still set, without screens, saving or
    // reward. For the others, canPlay being cleared below makes a second call end here.
    if (mode.isProfile || mode.isBalance || !canPlay) return;
    canPlay = false;
    int levelIndex = mode.levelIndex;
    // A battle watched again is the same battle with the same result: it is neither saved nor
    // rewarded a second time.
    bool again = ui_Manager && ui_Manager->watchingAgain;
    if (ui_Manager) {
        ui_Manager->GameOverBegin();
        if (!again) ui_Manager->SaveGameOver(tempResult);
        ui_Manager->SetGameOver(tempResult);
        if (!again) {
            ui_Manager->SetConsumablesReward(tempResult);
            ui_Manager->SetConsumablesTexts();
            if (tempResult == BattleResult::Win) ui_Manager->OpenRatePopUp(levelIndex);
        }
    }
    if (!again) ShopReward();
}

void GameController::Win() { GameOver(BattleResult::Win); }
void GameController::Lose() { GameOver(BattleResult::Defeat); }

void GameController::ShopReward() {
    if (Constant::instance) Constant::instance->changeState(3);
    if (RewardPanle) RewardPanle->SetActive(true);
}

void GameController::Reset() {
    canPlay = false;
    aidsAsked_.clear();
    StopRoutine("AutoGameOver");
    hasFlyingTroop_Player = hasFlyingTroop_Enemy = false;
    playerBotsDied = enemyBotsDied = allPlayerBots = allEnemyBots = 0;
    gameOverCalls = 0;
    firstGameOverResult = BattleResult::Draw;
    firstGameOverTime = -1.0f;
    // The roster is walked but not emptied; whoever spawns next replaces it or adds to it.
    for (const auto& e : bots) {
        BotInfo* b = e.second;
        if (!b || !b->gameObject || !b->playerMovement) {
            host::Log::Line("botInfo.gameObjec初始化失败");
            continue;
        }
        host::Transform* parent = b->gameObject->transform().parent();
        // Units parented to "BossObj" are left as they are, neither reset nor switched off.
        if (parent && parent->gameObject().name == "BossObj") continue;
        b->playerMovement->ResetEverything();
        b->gameObject->SetActive(false);
    }
}

void GameController::SetupLevel(const BotRoster& newBots) { bots = newBots; }

void GameController::DisableBots() {
    for (const auto& e : bots)
        if (e.second && e.second->gameObject) e.second->gameObject->SetActive(false);
}

namespace {
// A roster record that can be targeted by `localPm` at all: present, alive, not itself, other side.
const PlayerMovement* Targetable(const BotInfo* b, const PlayerMovement* localPm) {
    if (!b || !b->playerMovement || !b->transform) return nullptr;
    const PlayerMovement* pm = b->playerMovement;
    if (pm->isDead || pm == localPm) return nullptr;
    // With a null localPm the side test drops out, and living units of both armies qualify.
    if (localPm && pm->isPlayer == localPm->isPlayer) return nullptr;
    return pm;
}
}  // namespace

BotInfo* GameController::GetNearestTarget(host::Vector3 pos, const PlayerMovement* localPm) const {
    BotInfo* found = nullptr;
    // The index returns whether it could answer, not whether it found someone: a true result with
    // `found` still null means there is no target. Only on false does the full walk decide.
    if (targetIndex_.Nearest(bots, gameObject().world(), pos, localPm, found)) return found;
    return WalkNearestTarget(pos, localPm);
}

BotInfo* GameController::GetNearestTarget_2(host::Vector3 pos, const PlayerMovement* localPm,
                                            float distLimit) const {
    BotInfo* found = nullptr;
    if (targetIndex_.Nearest_2(bots, gameObject().world(), pos, localPm, distLimit, found)) return found;
    return WalkNearestTarget_2(pos, localPm, distLimit);
}

BotInfo* GameController::WalkNearestTarget(host::Vector3 pos, const PlayerMovement* localPm) const {
    float best = std::numeric_limits<float>::infinity();
    float bestSq = best;  // the squared distance `best` was taken from
    BotInfo* ground = nullptr;
    BotInfo* flyer = nullptr;
    for (const auto& e : bots) {
        const PlayerMovement* pm = Targetable(e.second, localPm);
        if (!pm) continue;
        // The root is monotonic, so a larger square can never give a nearer distance: skip it
        // before paying for the root. Equal squares still go through the exact comparison.
        float sq = host::Vector3::SqrDistance(pos, e.second->transform->position());
        if (sq > bestSq) continue;
        float d = host::Mathf::Sqrt(sq);
        // The strict comparison keeps the earlier roster entry when two distances are equal.
        if (!(d < best)) continue;
        if (pm->currentMovementState == MovementState::START_FLYING) {
            // A flyer does not tighten `best`, so a ground unit farther away than the flyer can
            // still be chosen; flyers serve only when no ground unit qualifies.
            flyer = e.second;
        } else {
            ground = e.second;
            best = d;
            bestSq = sq;
        }
    }
    return ground ? ground : flyer;
}

BotInfo* GameController::WalkNearestTarget_2(host::Vector3 pos, const PlayerMovement* localPm,
                                             float distLimit) const {
    float nearest = std::numeric_limits<float>::infinity();
    float largest = -1.0f;
    BotInfo* nearChoice = nullptr;
    BotInfo* farChoice = nullptr;
    for (const auto& e : bots) {
        const PlayerMovement* pm = Targetable(e.second, localPm);
        if (!pm || pm->currentMovementState == MovementState::START_FLYING) continue;
        float d = host::Vector3::Distance(pos, e.second->transform->position());
        // Prefers the nearest unit beyond distLimit and falls back to the farthest one within it.
        // With a limit of 5, distances 3, 8 and 6 give the unit at 6, while 3 and 4 give the one
        // at 4. A unit beyond the limit may also land in farChoice, which is harmless because
        // nearChoice is set by then.
        if (d > distLimit && d < nearest) {
            nearChoice = e.second;
            nearest = d;
        } else if (d > largest) {
            farChoice = e.second;
            largest = d;
        }
    }
    return nearChoice ? nearChoice : farChoice;
}

int GameController::GetRemainingBots(bool isPlayer) const {
    // Uses the counts taken in Begin, so both sides read 0 between Reset and Begin.
    return isPlayer ? allPlayerBots - playerBotsDied : allEnemyBots - enemyBotsDied;
}

bool GameController::HasFlyingTroop(bool isPlayer) const {
    return isPlayer ? hasFlyingTroop_Player : hasFlyingTroop_Enemy;
}

void GameController::SetFlying(bool isFlying, bool isPlayer) {
    (isPlayer ? hasFlyingTroop_Player : hasFlyingTroop_Enemy) = isFlying;
}

float GameController::GetPercentEnemiesKilled() const {
    int enemies = 0;
    for (const auto& e : bots)
        if (e.second && !e.second->isPlayer) ++enemies;
    // Gives a fraction from 0 to 1: 3 dead out of 12 enemies is 0.25. The divisor is the roster as
    // it stands now, dead units included, and zero enemies give 0 instead of a division by zero.
    return enemies == 0 ? 0.0f : static_cast<float>(enemyBotsDied) / static_cast<float>(enemies);
}

FlyPath GameController::GetFlyPath(bool isPlayer) const {
    int total = 0, left = 0, right = 0;
    for (const auto& e : bots) {
        const BotInfo* b = e.second;
        if (!b || !b->playerMovement || !b->transform) continue;
        const PlayerMovement* pm = b->playerMovement;
        if (pm->isPlayer == isPlayer || pm->isDead || pm->currentMovementState == MovementState::START_FLYING)
            continue;
        ++total;
        if (b->transform->position().x > 0.0f)
            ++right;
        else
            ++left;
    }
    if (total == 0) return FlyPath::LEFT;
    float t = static_cast<float>(total);
    // The side with more living ground enemies wins: 3 right and 2 left is 0.6 against 0.4, so
    // RIGHT. A tie goes LEFT, and a unit at exactly x = 0 counts as left.
    return static_cast<float>(right) / t > static_cast<float>(left) / t ? FlyPath::RIGHT : FlyPath::LEFT;
}

void GameController::PutCameraOnBot(std::string_view botName) {
    BotInfo* b = bots.Find(botName);
    if (!b || !b->playerMovement) return;
    PlayerMovement* pm = b->playerMovement;
    if (pm->isDead || !pm->headCamera) return;
    if (ui_Manager) {
        if (ui_Manager->game_Gui.cameraHead) ui_Manager->game_Gui.cameraHead->Init(pm->headCamera);
        ui_Manager->ChangeCamera(Custom_CameraType::Head);
    }
    // The old flag is cleared before the new one is set; the other way round, choosing the same
    // unit twice would leave it without its flag.
    RemoveHeadCameraFromBot();
    pm->hasCameraOnHead = true;
    lastBotCameraOnHead = pm;
}

void GameController::RemoveHeadCameraFromBot() {
    if (lastBotCameraOnHead) lastBotCameraOnHead->hasCameraOnHead = false;
}

}  // namespace game
