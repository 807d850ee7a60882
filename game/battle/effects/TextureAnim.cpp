#include "game/battle/effects/TextureAnim.h"

#include <memory>

#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/render/Renderer.h"

namespace game {

void TextureAnim::Start() {
    rend = GetComponent<host::Renderer>();
    // The offset belongs to this object alone: scroll a copy of a shared material.
    if (rend && rend->material) rend->material = std::make_shared<host::Material>(*rend->material);
}

void TextureAnim::Update() {
    if (!rend || !rend->material) return;
    rend->material->SetTextureOffset("_MainTex", scrollSpeed * host::Time::time());
}

}  // namespace game
