// The GL context in the browser: WebGL 2 on the page's canvas (#canvas), the only context a
// page has. It speaks OpenGL ES 3.0, so the shaders take their ES version line. Pictures
// without a window are drawn into an off-screen target of the same context.
#include <emscripten/em_asm.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <string>

#include "host/render/GraphicsBackend.h"

namespace host::gfx {

namespace {
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE g_context = 0;
bool g_tried = false;
bool g_software = false;
std::string g_why;

// Whether the browser draws WebGL in software (SwiftShader, llvmpipe): there smoothing the
// edges by multisampling costs every pixel several times over, for a picture that runs at a
// fraction of its rate. Asked of a throwaway context, since a canvas keeps the attributes of
// its first one.
bool SoftwareRenderer() {
    return EM_ASM_INT({
        try {
            var gl = document.createElement("canvas").getContext("webgl2");
            if (!gl) return 0;
            var info = gl.getExtension("WEBGL_debug_renderer_info");
            var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
            var lose = gl.getExtension("WEBGL_lose_context");
            if (lose) lose.loseContext();
            return /swiftshader|llvmpipe|softpipe|software/i.test(name) ? 1 : 0;
        } catch (e) {
            return 0;
        }
    }) != 0;
}
}  // namespace

bool HasGlContext() { return g_context > 0; }

// The canvas's context stays current for the page's whole life.
void SetWindowContext(bool) {}

bool EnsureGlContext(std::string& why) {
    if (HasGlContext()) return true;
    if (g_tried) {
        why = g_why;
        return false;
    }
    g_tried = true;
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.majorVersion = 2;
    a.minorVersion = 0;
    // The shadows gather their darkness in the target's alpha: the canvas needs one. Each frame
    // leaves it opaque again, so the page behind never shows through; and since every pixel
    // ends at alpha 1, its colour is the same premultiplied or not. Premultiplied, the browser
    // composites the canvas as it stands, where otherwise it converts every pixel of every frame
    // first (in software, a pass over the whole screen).
    a.alpha = true;
    a.depth = true;
    a.stencil = false;
    g_software = SoftwareRenderer();
    a.antialias = !g_software;
    a.premultipliedAlpha = true;
    a.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE c = emscripten_webgl_create_context("#canvas", &a);
    if (c <= 0 || emscripten_webgl_make_context_current(c) != EMSCRIPTEN_RESULT_SUCCESS) {
        g_why = "this browser has no WebGL 2";
        why = g_why;
        return false;
    }
    g_context = c;
    return true;
}

bool IsEsContext() { return true; }
bool IsSoftwareRasteriser() { return g_software; }
void* CurrentContextKey() { return reinterpret_cast<void*>(static_cast<intptr_t>(g_context)); }

}  // namespace host::gfx
