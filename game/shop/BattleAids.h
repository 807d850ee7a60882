#pragma once
// Battle aids and summons, bought with a rewarded video while a battle runs: herd immunity
// (every player unit of the roster gets 999999 more health), mass extinction (every living
// enemy unit dies, each death reported as usual, so the last one ends the battle as a win) and
// a boss summoned to the player's side, after which its button rests for 15 seconds.
//
// An aid asked for goes to the battle controller, which gives it at the start of its next
// per-frame step and keeps it with the battle (GameController::RequestAid), so a shared battle
// code carries it and its replay gets the same aid on the same frame.
//
// All three act on the battle's live roster, the one the battle controller holds (the army
// manager hands it over, it is never copied), at the moment the reward arrives. A summoned boss
// comes from its kind's pool like any unit, joins the roster, is started and counted as one more
// player unit, so the battle waits for its death too; when the pool has no free boss of the
// kind, nothing is entered at all (never a unit made but not counted).
#include <string>
#include <vector>

#include "game/common/GameTypes.h"
#include "host/core/Component.h"
#include "host/core/Routine.h"

namespace host {
class Button;
class GameObject;
class Text;
}  // namespace host

namespace game {

class Level_Manager;
class GameController;
class PlayerMovement;
class Ui_Manager;

// The aids themselves (no video): what the reward does.
void HerdImmunity(GameController& gc);
// Returns the enemy units killed.
int MassExtinction(GameController& gc);
// The boss of `type` on the player's side behind its army; false when none could be entered.
bool SummonBoss(Level_Manager& lm, GameController& gc, BossType type);
Army BossArmy(BossType type);
BattleAid SummonAid(BossType type);
// What `aid` does to the battle; false when it could not take effect (no free boss to summon).
bool ApplyAid(Level_Manager& lm, GameController& gc, BattleAid aid);
// The controller's aids done through this army manager, with nothing shown (a replay).
void HandAidsToController(Level_Manager& lm, GameController& gc);

// The battle screen's aid and summon buttons (content/Ui/Aids.json), shown while a battle of the
// player's own runs: not online, where each device plays the room's battle by itself and an aid
// on one would part the two, nor while a battle is watched again, which replays its own aids.
// While the summon button rests, a dimmed stand-in counts the seconds left.
//
// The summoned units belong to their battle: leaving it (the menu, playing again, the next
// level, watching it again) returns them to their pool and ends the button's rest
// (DestoryBoss, through Ui_Manager::onLeaveBattle), so the next battle starts with the button.
class BattleAids : public host::Component {
public:
    Ui_Manager* ui = nullptr;
    Level_Manager* level_Manager = nullptr;
    GameController* gc = nullptr;
    host::GameObject* panel = nullptr;  // the buttons' canvas, shown while a battle runs
    host::Button* herd_Btn = nullptr;
    host::Button* wipe_Btn = nullptr;
    host::Button* summon_Btn = nullptr;
    host::GameObject* summonRest = nullptr;  // in the summon button's place while it rests
    host::Text* rest_Txt = nullptr;          // the whole seconds of the rest left
    BossType bossType = BossType::FireDragon;
    float restSeconds = 15.0f;

    void Start() override;
    void Update() override;

    // VideoTeam: a video, then the aid and its notice.
    void VideoHerdImmunity();
    void VideoMassExtinction();
    // VideoBoss: a video, then the summon, the button's rest and the notice.
    void WatchVideo();
    // Every summoned unit still standing dies, each death reported to the battle as usual.
    void DeathAll();
    // The summon button shown again (its rest ended) and every summoned unit taken out of the
    // battle, back to its pool.
    void DestoryBoss();
    const std::vector<PlayerMovement*>& summoned() const { return summoned_; }

private:
    bool Apply(BattleAid aid);
    host::Routine BtnWait(host::Button* button);
    void Tip(const char* key);

    std::vector<PlayerMovement*> summoned_;  // this battle's summoned units
};

}  // namespace game
