/*
 * Hides one renderer by disabling it on each update, undoing whatever enabled it since the last
 * one.
 */
#include "game/battle/units/Pistol_RenderClose.h"

#include "host/render/Renderer.h"

namespace game {

void Pistol_RenderClose::Describe(host::TypeBuilder<Pistol_RenderClose>& t) {
    t.field("renderer", &Pistol_RenderClose::renderer);
}

void Pistol_RenderClose::Update() {
    if (renderer) renderer->SetEnabled(false);
}

}  // namespace game
