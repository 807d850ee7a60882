#pragma once
// Scrolls its object's texture with game time (water, lava, banners).
#include "host/core/Component.h"
#include "host/core/Fields.h"

namespace host {
class Renderer;
}

namespace game {

class TextureAnim : public host::Component {
public:
    host::Vector2 scrollSpeed;       // authored; texture widths per second
    host::Renderer* rend = nullptr;  // taken before the first frame

    static void Describe(host::TypeBuilder<TextureAnim>& t) { t.field("scrollSpeed", &TextureAnim::scrollSpeed); }

    void Start() override;
    void Update() override;
};

}  // namespace game
