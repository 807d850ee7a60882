#pragma once
// Keeps one model part hidden: every frame it switches that part's renderer off again.
#include "host/core/Component.h"
#include "host/core/Fields.h"

namespace host {
class MeshRenderer;
}

namespace game {

class Pistol_RenderClose : public host::Component {
public:
    host::MeshRenderer* renderer = nullptr;  // authored

    static void Describe(host::TypeBuilder<Pistol_RenderClose>& t);
    void Update() override;
};

}  // namespace game
