/*
 * Flies a unit round a closed loop and hands control back to its PlayerMovement. Begin records the
 * take-off point, classifies its quarter, builds four waypoints from that quarter and the side
 * chosen by the controller, derives the duration and starts the path tween. The flight ends
 * through StopFlying, either when the tween completes or when Stop cuts it short.
 */
#include "game/battle/units/FlyAnimation.h"

#include "game/battle/units/AnimationHash.h"
#include "game/battle/GameController.h"
#include "game/battle/HostGlue.h"
#include "game/battle/units/PlayerMovement.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/core/World.h"
#include "host/anim/Animator.h"

namespace game {

void FlyAnimation::Describe(host::TypeBuilder<FlyAnimation>& t) {
    t.field("animator", &FlyAnimation::animator)
        .field("playerMovement", &FlyAnimation::playerMovement)
        .field("maxX", &FlyAnimation::maxX)
        .field("maxY", &FlyAnimation::maxY)
        .field("maxZ", &FlyAnimation::maxZ)
        .op("AttackDelay", &FlyAnimation::AttackDelay)
        .op("Completed", &FlyAnimation::Completed);
}

void FlyAnimation::Awake() {
    thisTR = &transform();
    if (host::GameObject* g = gameObject().world().FindWithTag("GameController"))
        gameController = g->GetComponent<GameController>();
    pathPoints_.reserve(4);
}

void FlyAnimation::Begin() {
    if (!thisTR) thisTR = &transform();
    // Looks the controller up again in case Awake did not find it; without one,
    // SetupStartingPoints falls back to the left path.
    if (!gameController)
        if (host::GameObject* g = gameObject().world().FindWithTag("GameController"))
            gameController = g->GetComponent<GameController>();
    // Must be stored before SetupStartingPoints, which uses it as the last waypoint.
    startPos = thisTR->position();
    FindMyLoc();
    SetupStartingPoints();
    duration = GetTimeFromDistance(points);
    pathPoints_.assign(points.begin(), points.end());
    path_ = host::Tweens::Path(*thisTR, pathPoints_, duration, host::PathType::CatmullRom, host::PathMode::Full3D, 10)
                .SetLookAt(0.01f)
                .SetEase(host::Ease::Linear)
                .OnComplete([this] {
                    if (playerMovement) playerMovement->StopFlying();
                });
    Invoke("AttackDelay", 0.1f);
}

void FlyAnimation::FindMyLoc() {
    host::Vector3 p = thisTR ? thisTR->position() : transform().position();
    // Bit 0 is set for x above 0 and bit 1 for z at or below 0, matching the MyLocation values.
    // For x = 12, z = -5 this gives 1 | 2 = 3, BOT_RIGHT; the exact origin gives 2, BOT_LEFT.
    int loc = (p.x > 0.0f ? 1 : 0) | (p.z <= 0.0f ? 2 : 0);
    myLoc = static_cast<MyLocation>(loc);
}

void FlyAnimation::SetupStartingPoints() {
    bool isPlayer = playerMovement ? playerMovement->isPlayer : true;
    flyPath = gameController ? gameController->GetFlyPath(isPlayer) : FlyPath::LEFT;
    // Half the width but the full depth: with the defaults, x is 20 and z is 15, so A, B and C
    // stay between the centre line and 20 units to one side.
    x = maxX * 0.5f;
    y = maxY;
    z = maxZ;
    using V = host::Vector3;
    // Each row: A, B, C for one take-off quarter; the loop ends back at the take-off point.
    if (flyPath == FlyPath::LEFT) {
        switch (myLoc) {
            case MyLocation::TOP_LEFT: pointA = V(-x, y, -z), pointB = V(0, y, -z), pointC = V(0, y, z); break;
            case MyLocation::TOP_RIGHT: pointA = V(-x, y, z), pointB = V(-x, y, -z), pointC = V(0, y, -z); break;
            case MyLocation::BOT_LEFT: pointA = V(-x, y, z), pointB = V(0, y, z), pointC = V(0, y, -z); break;
            case MyLocation::BOT_RIGHT: pointA = V(-x, y, -z), pointB = V(-x, y, z), pointC = V(0, y, z); break;
        }
    } else {
        switch (myLoc) {
            case MyLocation::TOP_LEFT: pointA = V(x, y, z), pointB = V(x, y, -z), pointC = V(0, y, -z); break;
            case MyLocation::TOP_RIGHT: pointA = V(x, y, -z), pointB = V(0, y, -z), pointC = V(0, y, z); break;
            case MyLocation::BOT_LEFT: pointA = V(x, y, -z), pointB = V(x, y, z), pointC = V(0, y, z); break;
            case MyLocation::BOT_RIGHT: pointA = V(x, y, z), pointB = V(0, y, z), pointC = V(0, y, -z); break;
        }
    }
    pointD = startPos;
    points = {pointA, pointB, pointC, pointD};
}

float FlyAnimation::GetTimeFromDistance(const std::array<host::Vector3, 4>& pts) {
    float d = host::Vector3::Distance(pts[0], pts[1]) + host::Vector3::Distance(pts[1], pts[2]) +
              host::Vector3::Distance(pts[2], pts[3]);
    // Legs totalling 90 units take 12 seconds; legs totalling 60 would take 8 and are raised to
    // 10.
    float t = d / 7.5f;
    return t < 10.0f ? 10.0f : t;
}

void FlyAnimation::AttackDelay() { glue::SetBool(animator, AnimationHash::ATTACK, true); }

void FlyAnimation::Stop() {
    path_.Kill(false);
    // Without this, a flight stopped within its first 0.1 seconds would still switch ATTACK on
    // after landing.
    CancelInvoke("AttackDelay");
    if (playerMovement) playerMovement->StopFlying();
}

void FlyAnimation::Completed() {
    if (playerMovement) playerMovement->StopFlying();
}

}  // namespace game
