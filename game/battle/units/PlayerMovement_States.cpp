// The unit's movement states: the per-frame decision that picks the state (target, distance,
// stagger, flight) and what each state does per physics step and on entry. ChangeState is the
// only writer of the state; a state's animation starts on its first physics step.
#include "game/battle/units/PlayerMovement.h"

#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/HostGlue.h"
#include "game/battle/weapons/WeaponRanged.h"
#include "host/physics/Collider.h"
#include "host/core/Time.h"

namespace game {

namespace {
// Marks that no walk back is under way. It is compared with ==, which holds because the value is
// only assigned, never computed.
constexpr float kNever = -100.0f;
}  // namespace

// ---------------------------------------------------------------- memory hints

void PlayerMovement::PrefetchAhead(int stage) const {
    constexpr size_t kFirstLines = 256;  // the lists ask for these themselves
    // The stages are meant to run in order with time between them: the first fetches the unit's
    // own later lines, the second what its pointers lead to, the last what the target's pointers
    // lead to. Each reads pointers that an earlier stage has made cheap to read.
    switch (stage) {
        case 0: {
            const char* p = reinterpret_cast<const char*>(this);
            for (size_t at = kFirstLines; at < sizeof(PlayerMovement); at += 64) __builtin_prefetch(p + at);
            break;
        }
        case 1:
            if (thisTR) {
                __builtin_prefetch(thisTR);
                __builtin_prefetch(reinterpret_cast<const char*>(thisTR) + 64);
            }
            if (thisRB) __builtin_prefetch(thisRB);
            if (targetEnemy) __builtin_prefetch(targetEnemy);
            break;
        default:
            if (!targetEnemy) break;
            if (const PlayerMovement* t = targetEnemy->playerMovement) {
                __builtin_prefetch(&t->walkBackDistance);
                __builtin_prefetch(&t->thisTR);
                __builtin_prefetch(&t->currentMovementState);
                __builtin_prefetch(&t->isDead);
            }
            if (const host::Transform* tr = targetEnemy->transform) {
                __builtin_prefetch(tr);
                __builtin_prefetch(reinterpret_cast<const char*>(tr) + 64);
            }
            break;
    }
}

// ---------------------------------------------------------------- the decision

void PlayerMovement::Update() {
    // The flag asks for death from outside the damage path; it is handled before the early return
    // so that it works for a staying unit too.
    if (die) {
        Die();
        die = false;
    }
    // A staying unit makes no decisions, but FixedUpdate doesn't check stay, so it goes on
    // carrying out its current state.
    if (stay || isDead) return;
    if (gameController && gameController->canPlay) {
        FindNextMove();
    } else if (currentMovementState != MovementState::IDLE) {
        // NextMove doesn't run while play is off, so the idle animation has to be started here
        // rather than by the state's entry.
        ChangeState(MovementState::IDLE);
        Animation_Idle();
    }
}

void PlayerMovement::FindNextMove() {
    if (currentMovementState == MovementState::START_FLYING) return;
    // Until the stagger has run its time, no other state may replace it.
    if (currentMovementState == MovementState::GET_HIT && BattleNow() - lastTime_GetHit < timeStayStill_GetHit)
        return;
    // While this is set the rider runs on without looking at targets or distances, until it leaves
    // the field.
    if (hasSpecialRotateSpeed) {
        if (!IsOutOfBounds()) {
            ChangeState(MovementState::RUN);
            return;
        }
        // The routine is stopped before the turning speed is restored, so that it can't change the
        // speed again afterwards. A fresh target is then sought and the normal decision follows in
        // the same frame.
        StopRoutine("SpecialRotateSpeed");
        rotateSpeed = startRotateSpeed;
        CheckForTarget();
        hasSpecialRotateSpeed = false;
    }
    // A living, grounded target is kept even if another comes nearer; a new search is made only
    // when the current one is gone, dead or in flight.
    if (!targetEnemy || !targetEnemy->playerMovement || targetEnemy->playerMovement->isDead ||
        targetEnemy->playerMovement->currentMovementState == MovementState::START_FLYING)
        CheckForTarget();
    if (!targetEnemy) {
        ChangeState(MovementState::IDLE);
        return;
    }
    if (specialBotType == SpecialBotType::DRAGON || specialBotType == SpecialBotType::DRAGON_PROJECTILE) {
        if (ShouldFly()) {
            StartFlying();
            return;
        }
    }
    HandleTargetDistance();
}

void PlayerMovement::CheckForTarget() {
    if (!gameController) {
        targetEnemy = nullptr;
        return;
    }
    host::Vector3 pos = thisTR->position();
    // The ranged horseman's search also gets twice its weapon's minimum distance: a minDist of 4
    // passes 8.
    if (specialBotType == SpecialBotType::RANGED_HORSEMAN && weaponRanged)
        targetEnemy = gameController->GetNearestTarget_2(pos, this, 2.0f * weaponRanged->minDist);
    else
        targetEnemy = gameController->GetNearestTarget(pos, this);
}

float PlayerMovement::GetColliderDistance(host::Vector3 otherPos) const {
    host::Vector3 center, extents;
    // A long unit is measured to the nearest point of its bounds, not to its middle. For a box
    // reaching 3 units towards a point 10 away, the result is 7 + 0.5 = 7.5 instead of 10; a point
    // inside the box gives 0.5. Without bounds, the plain distance is used.
    if (hasLongCollider && glue::ColliderBounds(thisCollider, center, extents)) {
        host::Bounds b;
        b.center = center;
        b.extents = extents;
        return host::Vector3::Distance(otherPos, b.ClosestPoint(otherPos)) + 0.5f;
    }
    return host::Vector3::Distance(thisTR->position(), otherPos);
}

bool PlayerMovement::IsOutOfBounds() const {
    if (!gameController) return false;
    host::Vector3 p = thisTR->position();
    // The bounds are two-dimensional, so their y holds the limit along world z. A unit exactly on
    // the border counts as inside.
    return p.x < gameController->minBounds.x || p.z < gameController->minBounds.y ||
           p.x > gameController->maxBounds.x || p.z > gameController->maxBounds.y;
}

void PlayerMovement::HandleTargetDistance() {
    PlayerMovement* target = targetEnemy->playerMovement;
    float now = BattleNow();
    // The target does the measuring, because it is the target's long collider that matters; this
    // unit counts as a point.
    dist = target->GetColliderDistance(thisTR->position());
    // Too close: the unit backs off, except from riders.
    if (dist <= walkBackDistance && !target->IsRider()) {
        // At the edge there is no room to back into, so the unit stands and fights.
        if (IsOutOfBounds()) {
            ChangeState(MovementState::ATTACK);
            lastTime_WalkBack = kNever;
        } else if (lastTime_WalkBack == kNever) {
            // The first frame in range starts the timer and the retreat; later frames leave the
            // state alone until timeBetween_WalkBack has passed.
            lastTime_WalkBack = now;
            ChangeState(MovementState::MOVE_BACKWARD);
        } else if (now - lastTime_WalkBack > timeBetween_WalkBack) {
            ChangeState(MovementState::ATTACK);
            lastTime_WalkBack = kNever;
        }
        return;
    }
    // Once out of the walk-back range, the next approach gets a full retreat time of its own.
    lastTime_WalkBack = kNever;
    if (specialBotType == SpecialBotType::RANGED_HORSEMAN && weaponRanged && dist < weaponRanged->minDist &&
        !hasSpecialRotateSpeed)
        StartRoutine("SpecialRotateSpeed", SpecialRotateSpeed());
    // A rider on its run through doesn't attack, and a target that has taken off is out of reach.
    if (dist <= hitDistance && !(IsRider() && hasSpecialRotateSpeed) &&
        target->currentMovementState != MovementState::START_FLYING)
        ChangeState(MovementState::ATTACK);
    else if (dist <= walkDistance && target->walkBackDistance < hitDistance)
        ChangeState(MovementState::MOVE_FORWARD);
    else
        ChangeState(MovementState::RUN);
}

// ---------------------------------------------------------------- motion and turning

void PlayerMovement::FixedUpdate() {
    if (isDead) return;
    if (gameController && gameController->canPlay) {
        NextMove();
        // Turning comes after the step, and a flying unit is left out because its path steers it.
        if (currentMovementState != MovementState::START_FLYING) RotateToTarget();
    } else if (currentMovementState != MovementState::START_FLYING) {
        ConstrainRotation();
        ConstrainPosition();
    }
}

void PlayerMovement::MoveBy(float d) {
    host::Vector3 p = thisTR->position() + thisTR->forward() * d;
    // Keeps ground units at height 0 even when forward is tilted.
    p.y = 0.0f;
    glue::MoveBody(thisRB, p);
}

void PlayerMovement::NextMove() {
    // Must be compared before the last state is updated below. Only the states seen by physics
    // steps count: a change from RUN to ATTACK and back between two steps starts no animation.
    bool changed = currentMovementState != lastMovementState;
    // A stagger keeps the state it interrupted as the last one, so whatever follows it starts
    // its animation afresh.
    if (currentMovementState != MovementState::GET_HIT) lastMovementState = currentMovementState;
    // The enum value is the index, so a new or moved state needs its row in kStateSteps at the
    // same place.
    const StateSteps& state = kStateSteps[static_cast<int>(currentMovementState)];
    if (state.move) (this->*state.move)();
    if (changed && state.enter) (this->*state.enter)();
}

void PlayerMovement::ChangeState(MovementState s, StateEntry entry) {
    currentMovementState = s;
    // By default the last state is left alone, which is what makes the next physics step run the
    // entry. Entered skips that for callers that have started the animation themselves.
    if (entry == StateEntry::Entered) lastMovementState = s;
}

// ---- what each state does per physics step, and on its first step

void PlayerMovement::Move_Idle() { ConstrainPosition(); }
// MoveBy applies the speed unscaled, so it is a distance per physics step and the pace depends on
// the step rate.
void PlayerMovement::Move_Run() { MoveBy(runSpeed); }
void PlayerMovement::Move_Attack() {
    if (IsRider())
        MoveBy(runSpeed);  // riders charge through
    else
        ConstrainPosition();
}
void PlayerMovement::Move_Forward() { MoveBy(walkSpeed); }
// The negative distance moves the unit back along its own forward, so it retreats while still
// facing the target.
void PlayerMovement::Move_Backward() { MoveBy(-walkSpeed); }
void PlayerMovement::Enter_Idle() { Animation_Idle(); }
void PlayerMovement::Enter_Run() { Animation_Move(0); }
void PlayerMovement::Enter_Attack() { Animation_Attack(); }
void PlayerMovement::Enter_Forward() { Animation_Move(1); }
void PlayerMovement::Enter_Backward() { Animation_Move(-1); }
void PlayerMovement::Enter_Flying() { Animation_StartFlying(); }

// By MovementState value: GET_HIT, IDLE, RUN, ATTACK, MOVE_FORWARD, MOVE_BACKWARD, START_FLYING.
// A stagger neither moves nor starts anything (its animation began with the blow); the flight
// moves along its path through FlyAnimation.
const PlayerMovement::StateSteps PlayerMovement::kStateSteps[kMovementStateCount] = {
    {nullptr, nullptr},
    {&PlayerMovement::Move_Idle, &PlayerMovement::Enter_Idle},
    {&PlayerMovement::Move_Run, &PlayerMovement::Enter_Run},
    {&PlayerMovement::Move_Attack, &PlayerMovement::Enter_Attack},
    {&PlayerMovement::Move_Forward, &PlayerMovement::Enter_Forward},
    {&PlayerMovement::Move_Backward, &PlayerMovement::Enter_Backward},
    {nullptr, &PlayerMovement::Enter_Flying},
};

}  // namespace game
