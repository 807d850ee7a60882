#pragma once
// Internal to host/render and the platform's backends: the drawing backend behind the render
// world. No graphics headers here. Two backends: GL (GlBackend.cpp: OpenGL 3.3 core or
// OpenGL ES 3.0 on the desktop, WebGL 2 in the browser, with the same shaders) and null
// (draws nothing, so headless runs need no graphics context at all).
//
// The GL backend draws into whatever context the platform made current: a window's, the
// page's canvas, or an off-screen one (host/platform/native/EglContext.cpp and
// host/platform/web/WebGlContext.cpp provide the context functions at the bottom).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {
struct DrawList;
struct UiDrawList;

namespace gfx {

class GraphicsBackend {
public:
    virtual ~GraphicsBackend() = default;
    virtual const char* name() const = 0;
    // Whether there is a target to draw into now (a window's or an off-screen context).
    virtual bool HasContext() = 0;
    // Makes an off-screen target drawable unless one already is. False, with the reason in
    // `why`, when none can be had.
    virtual bool EnsureContext(std::string& why) = 0;
    // "OpenGL 3.3 (Mesa ...)" or "" without a context.
    virtual std::string Describe() = 0;

    // Draws into the bound target. `clear` follows the list's clear flags.
    virtual void Draw(const DrawList& list) = 0;
    // Draws the interface's quads over whatever the target holds (blended, no depth test).
    virtual void DrawUi(const UiDrawList& list, int width, int height) = 0;
    // Binds the screen (the window's default framebuffer) at this size.
    virtual void BindScreen(int width, int height) = 0;
    // Binds an off-screen target of this size (made or resized as needed), colour and 24-bit depth.
    virtual void BindOffscreen(int width, int height) = 0;
    // Reads back the bound off-screen target, RGBA with the top row first.
    virtual void ReadOffscreen(int width, int height, std::vector<uint8_t>& rgba) = 0;
    // Waits for the drawing to finish (for timing).
    virtual void Finish() = 0;
    // Draw calls issued since the last call (sky, batches, shadows).
    virtual int TakeDrawCallCount() = 0;
};

// The backend in use: GL unless another was chosen.
GraphicsBackend& Backend();
// Replaces the backend (nullptr: back to GL).
void UseBackend(std::unique_ptr<GraphicsBackend> backend);
std::unique_ptr<GraphicsBackend> MakeGlBackend();
std::unique_ptr<GraphicsBackend> MakeNullBackend();

// The GL contexts, from the platform.
// Whether a GL context is current on this thread (a window's, the canvas's or an off-screen one).
bool HasGlContext();
// The window loop made its context current (or is about to drop it).
void SetWindowContext(bool current);
// Makes an off-screen context current unless one already is. False, with the reason in
// `why`, when none can be made.
bool EnsureGlContext(std::string& why);
// Whether the current context speaks OpenGL ES 3.0 / WebGL 2 (the shaders' version line).
bool IsEsContext();
// Which context is current: GL objects made under another one are made again.
void* CurrentContextKey();
// Whether the current context rasterises in software without a GPU (a browser's SwiftShader).
bool IsSoftwareRasteriser();

// Whom the GL backend draws for. A software rasteriser sets every instance of an instanced
// draw up as a draw of its own, and that setting-up, not the triangles, takes its frame; there
// a batch is drawn as copies of its shape laid end to end in one buffer, each copy reading its
// placement from a uniform block, so a few hundred instances are one draw. The picture is the
// same either way. Auto: for the software rasteriser when the context is one, else for a GPU.
enum class Rasteriser { Auto, Gpu, Software };
void SetRasteriser(Rasteriser r);

}  // namespace gfx
}  // namespace host
