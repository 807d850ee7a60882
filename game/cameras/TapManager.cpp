/*
 * A tap is resolved by geometry: PickUnit casts a ray from the main camera and measures how far it
 * passes from each candidate unit's middle. Tap then hands the name found to the game controller.
 * Leaving the head camera is handled first and does not depend on canPlay.
 */
#include "game/cameras/TapManager.h"

#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/cameras/BattleCameras.h"
#include "host/core/Transform.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"

namespace game {

void TapManager::Tap(const host::PointerEventData& e) {
    if (!battleCameras) return;
    if (battleCameras->currentCamera == Custom_CameraType::Head) {
        battleCameras->NextCamera();
        return;
    }
    if (!gameController || !gameController->canPlay) return;
    std::string name = PickUnit(e.position);
    if (!name.empty()) gameController->PutCameraOnBot(name);
}

std::string TapManager::PickUnit(host::Vector2 screen) const {
    host::Camera* cam = host::Camera::main();
    if (!cam || !gameController) return {};
    host::Ray ray = cam->ScreenPointToRay(screen, static_cast<float>(host::Screen::width()),
                                          static_cast<float>(host::Screen::height()));
    const std::string* best = nullptr;
    float bestAlong = 0.0f;
    for (const auto& entry : gameController->bots) {
        const PlayerMovement* pm = entry.second ? entry.second->playerMovement : nullptr;
        if (!pm || pm->isDead || !pm->headCamera) continue;
        host::Vector3 middle = pm->transform().position() + host::Vector3(0.0f, 1.0f, 0.0f);
        host::Vector3 to = middle - ray.origin;
        // This is the depth along the ray, taking its direction as unit length; zero or less means
        // the unit is not in front. A middle 10 ahead and 1 aside gives along 10 and off 1, a hit
        // at the default radius.
        float along = host::Vector3::Dot(to, ray.direction);
        if (along <= 0.0f) continue;
        float off = (to - ray.direction * along).magnitude();
        if (off > pickRadius) continue;
        // Among hits the smaller depth wins, even if the ray passes closer to a unit behind.
        if (!best || along < bestAlong) {
            best = &entry.first;
            bestAlong = along;
        }
    }
    return best ? *best : std::string();
}

}  // namespace game
