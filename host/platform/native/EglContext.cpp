// GL contexts on the desktop. A window brings its own (GLFW); without one, an off-screen context comes
// from EGL on Mesa's surfaceless platform, so pictures can be made with no display server at
// all (tests, CI, the screenshot tool). Set SKIRMORA_GLES=1 to ask for OpenGL ES 3.0 instead
// of OpenGL 3.3 core (the browser's subset).
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <string>

#include "host/render/GraphicsBackend.h"

namespace host::gfx {

namespace {
bool g_window = false;
bool g_tried = false;
bool g_es = false;
std::string g_why;
EGLDisplay g_display = EGL_NO_DISPLAY;
EGLContext g_context = EGL_NO_CONTEXT;

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

bool TryDisplay(EGLDisplay d, bool es) {
    if (d == EGL_NO_DISPLAY) return false;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(d, &major, &minor)) return false;
    if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) return false;
    const EGLint attrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                            EGL_RENDERABLE_TYPE, es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                            EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                            EGL_DEPTH_SIZE, 24, EGL_NONE};
    EGLConfig config;
    EGLint n = 0;
    if (!eglChooseConfig(d, attrs, &config, 1, &n) || n < 1) {
        g_why = "no pbuffer-capable RGBA config";
        return false;
    }
    const EGLint glAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    const EGLint esAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext c = eglCreateContext(d, config, EGL_NO_CONTEXT, es ? esAttrs : glAttrs);
    if (c == EGL_NO_CONTEXT) {
        g_why = es ? "no OpenGL ES 3.0 context" : "no OpenGL 3.3 core context";
        return false;
    }
    // Surfaceless when the driver allows it (we draw into our own framebuffers anyway); else
    // a tiny pbuffer to be current against.
    if (!eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, c)) {
        const EGLint pb[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface s = eglCreatePbufferSurface(d, config, pb);
        if (s == EGL_NO_SURFACE || !eglMakeCurrent(d, s, s, c)) {
            eglDestroyContext(d, c);
            g_why = "cannot make the context current";
            return false;
        }
    }
    g_display = d;
    g_context = c;
    return true;
}
}  // namespace

bool IsEsContext() { return g_es; }
void* CurrentContextKey() {
    if (g_window) return reinterpret_cast<void*>(1);
    return g_context;
}

// Desktop drivers, Mesa's llvmpipe included, draw instanced batches as they come.
bool IsSoftwareRasteriser() { return false; }

bool HasGlContext() { return g_window || g_context != EGL_NO_CONTEXT; }
void SetWindowContext(bool current) { g_window = current; }

bool EnsureGlContext(std::string& why) {
    if (HasGlContext()) return true;
    if (g_tried) {
        why = g_why;
        return false;
    }
    g_tried = true;
    // Off-screen pictures (tests, CI, the screenshot tool) keep no shader cache on disk: it
    // would write into the user's cache folder, and its writer thread is only stopped by the
    // driver's exit handler, where its ending raced the sanitizer build's leak check. A
    // setting the user made stays.
    ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    const char* es = std::getenv("SKIRMORA_GLES");
    g_es = es && *es == '1';
    g_why = "EGL has no usable display";
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    bool ok = false;
    if (getPlatformDisplay)
        ok = TryDisplay(getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr), g_es);
    if (!ok) ok = TryDisplay(eglGetDisplay(EGL_DEFAULT_DISPLAY), g_es);
    why = ok ? "" : g_why;
    return ok;
}

}  // namespace host::gfx
