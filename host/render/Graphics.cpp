/*
 * Holds the one drawing backend in use and forwards the static Graphics calls to it. GL is made on
 * first need, so choosing the null backend before the first forwarded call means no GL backend is
 * made.
 */
#include "host/render/Graphics.h"

#include "host/render/GraphicsBackend.h"

namespace host {

namespace gfx {
namespace {

class NullBackend final : public GraphicsBackend {
public:
    const char* name() const override { return "null"; }
    bool HasContext() override { return false; }
    bool EnsureContext(std::string& why) override {
        why = "drawing is off (the null graphics backend)";
        return false;
    }
    std::string Describe() override { return ""; }
    void Draw(const DrawList&) override {}
    void DrawUi(const UiDrawList&, int, int) override {}
    void BindScreen(int, int) override {}
    void BindOffscreen(int, int) override {}
    void ReadOffscreen(int width, int height, std::vector<uint8_t>& rgba) override {
        // A readback gives transparent black at the size asked for: 2 x 2 fills 16 zero bytes. The
        // casts come first so that the product is not worked out in int.
        rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    }
    void Finish() override {}
    int TakeDrawCallCount() override { return 0; }
};

std::unique_ptr<GraphicsBackend>& Current() {
    // The holder is never deleted, so code running in static destructors can still reach the
    // backend.
    static std::unique_ptr<GraphicsBackend>* b = new std::unique_ptr<GraphicsBackend>();  // until the very end
    return *b;
}

}  // namespace

std::unique_ptr<GraphicsBackend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

GraphicsBackend& Backend() {
    std::unique_ptr<GraphicsBackend>& b = Current();
    if (!b) b = MakeGlBackend();
    return *b;
}

void UseBackend(std::unique_ptr<GraphicsBackend> backend) { Current() = std::move(backend); }

}  // namespace gfx

bool Graphics::EnsureContext(std::string& why) { return gfx::Backend().EnsureContext(why); }
std::string Graphics::Describe() { return gfx::Backend().Describe(); }
void Graphics::UseNull() { gfx::UseBackend(gfx::MakeNullBackend()); }
// Empties the slot, which destroys the old backend at once; the next Backend() call builds a GL
// one. References taken earlier from Backend() are stale after this.
void Graphics::UseDefault() { gfx::UseBackend(nullptr); }
const char* Graphics::backendName() { return gfx::Backend().name(); }

}  // namespace host
