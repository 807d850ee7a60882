#pragma once
// Internal to host/render and host/platform: the graphics backend behind the render world.
// No graphics headers here; the OpenGL code lives in GlBackend.cpp and EglContext.cpp.
#include <cstdint>
#include <string>
#include <vector>

namespace host {
struct DrawList;
struct UiDrawList;

namespace gfx {

// Whether a graphics context is current on this thread (a window's, or an off-screen one).
bool HasContext();
// The window loop made its context current (or is about to drop it).
void SetWindowContext(bool current);
// Makes an off-screen context (EGL, no display server needed) current unless one already is.
// False, with the reason in `why`, when none can be made.
bool EnsureContext(std::string& why);
// "OpenGL 3.3 (Mesa ...)" or "" without a context.
std::string Describe();

// Draws into the bound target. `clear` follows the list's clear flags.
void Draw(const DrawList& list);
// Draws the interface's quads over whatever the target holds (blended, no depth test).
void DrawUi(const UiDrawList& list, int width, int height);
// Binds the screen (the window's default framebuffer) at this size.
void BindScreen(int width, int height);
// Binds an off-screen target of this size (made or resized as needed), colour and 24-bit depth.
void BindOffscreen(int width, int height);
// Reads back the bound off-screen target, RGBA with the top row first.
void ReadOffscreen(int width, int height, std::vector<uint8_t>& rgba);
// Waits for the drawing to finish (for timing).
void Finish();
// Draw calls issued since the last call (sky, batches, shadows).
int TakeDrawCallCount();

}  // namespace gfx
}  // namespace host
