/*
 * Runs the desktop game loop in a GLFW window with an OpenGL 3.3 core context. Run brings GLFW up
 * once through Init, creates the window and registers callbacks that pass keys, pointers and
 * scroll straight to Input. Typed characters and focus changes wait in file-level variables until
 * the loop picks them up after polling. Each pass polls, settles pausing, updates the screen size,
 * feeds text to the interface and then advances the world by the measured time. While unfocused or
 * minimised it waits for events instead of drawing.
 */
#include "host/platform/Window.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/input/Input.h"
#include "host/render/GraphicsBackend.h"
#include "host/render/RenderWorld.h"
#include "host/ui/UiSystem.h"

namespace host {

namespace {
bool g_initialised = false;
std::vector<uint32_t> g_chars;  // typed this frame, for text fields
bool g_focusChanged = false;
bool g_focus = true;
int g_glfwError = 0;
// Last text reported by the GLFW error callback; the failure paths in Init and Run use it as the
// reason when it is not empty.
std::string g_glfwMessage;

KeyCode MapKey(int key) {
    // Ranges are mapped by offset, so this relies on KeyCode keeping its letters, digits and
    // function keys consecutive and in GLFW's order: GLFW_KEY_D is 3 past GLFW_KEY_A and becomes
    // KeyCode::A + 3.
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - GLFW_KEY_A));
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - GLFW_KEY_0));
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - GLFW_KEY_F1));
    switch (key) {
        case GLFW_KEY_ESCAPE: return KeyCode::Escape;
        case GLFW_KEY_SPACE: return KeyCode::Space;
        case GLFW_KEY_ENTER: return KeyCode::Return;
        case GLFW_KEY_BACKSPACE: return KeyCode::Backspace;
        case GLFW_KEY_TAB: return KeyCode::Tab;
        case GLFW_KEY_LEFT_SHIFT: return KeyCode::LeftShift;
        case GLFW_KEY_LEFT_CONTROL: return KeyCode::LeftControl;
        case GLFW_KEY_LEFT: return KeyCode::LeftArrow;
        case GLFW_KEY_RIGHT: return KeyCode::RightArrow;
        case GLFW_KEY_UP: return KeyCode::UpArrow;
        case GLFW_KEY_DOWN: return KeyCode::DownArrow;
        case GLFW_KEY_DELETE: return KeyCode::Delete;
        case GLFW_KEY_HOME: return KeyCode::Home;
        case GLFW_KEY_END: return KeyCode::End;
        default: return KeyCode::None;
    }
}

// Cursor positions come from the top left in window units; the game wants framebuffer
// pixels from the bottom left.
Vector2 ToPixels(GLFWwindow* w, double x, double y) {
    int ww, wh, fw, fh;
    glfwGetWindowSize(w, &ww, &wh);
    glfwGetFramebufferSize(w, &fw, &fh);
    // The two sizes differ on scaled displays. With an 800x600 window and a 1600x1200 framebuffer
    // both scales are 2, so the point (100, 50) becomes (200, 1200 - 100) = (200, 1100). A zero
    // window size would divide by zero, so the scale falls back to 1.
    float sx = ww > 0 ? static_cast<float>(fw) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(fh) / static_cast<float>(wh) : 1.0f;
    return Vector2(static_cast<float>(x) * sx, static_cast<float>(fh) - static_cast<float>(y) * sy);
}

// Typed characters go to the interface's selected text field; pointers and keys it reads
// from the platform input itself.
void FeedInterface(World& world) {
    if (UiSystem* ui = world.FindSystem<UiSystem>())
        for (uint32_t c : g_chars) ui->Char(c);
    // Cleared even when there is no UiSystem, so text typed before one exists is not delivered to
    // it later.
    g_chars.clear();
}

Vector2 Cursor(GLFWwindow* w) {
    double x, y;
    glfwGetCursorPos(w, &x, &y);
    return ToPixels(w, x, y);
}

// Succeeds at once after the first success. A failure leaves g_initialised false, so the next call
// tries again; why is filled only on failure.
bool Init(std::string& why) {
    if (g_initialised) return true;
    // GLFW accepts an error callback before glfwInit, and setting it first lets the message of a
    // failed start be caught. The text is copied because GLFW owns the string it passes.
    glfwSetErrorCallback([](int code, const char* msg) {
        g_glfwError = code;
        g_glfwMessage = msg ? msg : "";
    });
    // Without a display there is nothing to open: say so instead of letting GLFW complain.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        why = "no display";
        return false;
    }
    if (!glfwInit()) {
        why = g_glfwMessage.empty() ? "GLFW cannot start" : g_glfwMessage;
        return false;
    }
    g_initialised = true;
    return true;
}
}  // namespace

// Asking has a side effect: on success GLFW stays initialised, and a later Run reuses it.
bool WindowLoop::Available() {
    std::string why;
    return Init(why);
}

// Blocks until the window is closed or the world asks to quit, then returns true. False means the
// loop never started, with the reason in whyOut unless that is null.
bool WindowLoop::Run(World& world, const WindowSettings& s, const std::function<void()>& beforeFrame,
                     std::string* whyOut) {
    std::string why;
    if (!Init(why)) {
        if (whyOut) *whyOut = why;
        return false;
    }
    // Hints affect only windows created after them, so they all precede glfwCreateWindow.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    // macOS grants a core context of this version only when it is forward compatible.
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    GLFWwindow* win = glfwCreateWindow(s.width, s.height, s.title.c_str(), nullptr, nullptr);
    if (!win) {
        if (whyOut) *whyOut = g_glfwMessage.empty() ? "no window" : g_glfwMessage;
        return false;
    }
    // The swap interval applies to the current context, so the context has to be made current
    // first.
    glfwMakeContextCurrent(win);
    glfwSwapInterval(s.vsync ? 1 : 0);
    gfx::SetWindowContext(true);
    Application::SetHeadless(false);
    world.time().frameTime = s.frameTime;
    Log::Line("Window: " + gfx::Backend().Describe());

    glfwSetKeyCallback(win, [](GLFWwindow*, int key, int, int action, int) {
        // Repeats are dropped so a held key counts as one press until its release.
        if (action == GLFW_REPEAT) return;
        Input::SetKey(MapKey(key), action == GLFW_PRESS);
    });
    glfwSetMouseButtonCallback(win, [](GLFWwindow* w, int button, int action, int) {
        // Buttons 0, 1 and 2 become pointers -1, -2 and -3, which keeps mouse pointers negative;
        // further buttons are ignored.
        if (button > 2) return;
        if (action == GLFW_PRESS) Input::PointerDown(-1 - button, Cursor(w));
        else Input::PointerUp(-1 - button, Cursor(w));
    });
    glfwSetCursorPosCallback(win, [](GLFWwindow* w, double x, double y) { Input::MouseMove(ToPixels(w, x, y)); });
    glfwSetCharCallback(win, [](GLFWwindow*, unsigned int c) { g_chars.push_back(c); });
    glfwSetScrollCallback(win, [](GLFWwindow*, double x, double y) {
        Input::AddScroll(Vector2(static_cast<float>(x), static_cast<float>(y)));
    });
    // Only notes the change; the loop acts on it after polling, so the world is not paused from
    // inside a GLFW callback.
    glfwSetWindowFocusCallback(win, [](GLFWwindow*, int focused) {
        g_focus = focused != 0;
        g_focusChanged = true;
    });

    world.System<RenderWorld>();  // drawn every frame, even before anything is visible
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool paused = false;
    while (!glfwWindowShouldClose(win) && !world.quitRequested()) {
        // The callbacks run inside glfwPollEvents, so beginning the input frame first makes what
        // they report part of the coming world.Frame.
        Input::BeginFrame();
        glfwPollEvents();
        if (g_focusChanged) {
            g_focusChanged = false;
            Screen::SetFocus(g_focus);
            // Only the final state counts: focus lost and regained within one poll leaves g_focus
            // true and paused false, and neither branch runs.
            if (!g_focus && !paused) {
                paused = true;
                // A button released over another window may not be reported here, so held pointers
                // are dropped before the pause.
                Input::CancelPointers();
                if (UiSystem* ui = world.FindSystem<UiSystem>()) ui->CancelPointers();
                world.ApplicationPause(true);
            } else if (g_focus && paused) {
                paused = false;
                world.ApplicationPause(false);
                last = Clock::now();  // the time away is not game time
            }
        }
        if (paused) {
            // Wakes early on an event. A focus change handled here stays flagged in g_focusChanged
            // until the next pass reads it.
            glfwWaitEventsTimeout(0.25);
            continue;
        }
        int fw, fh;
        glfwGetFramebufferSize(win, &fw, &fh);
        if (fw <= 0 || fh <= 0) {  // minimised
            glfwWaitEventsTimeout(0.25);
            continue;
        }
        Screen::SetSize(fw, fh);
        FeedInterface(world);
        RenderWorld::SetScreen(true, fw, fh);
        if (beforeFrame) beforeFrame();
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // Keeps the step positive when the clock has not advanced between two passes.
        if (dt <= 0.0f) dt = 1.0f / 1000.0f;
        world.Frame(dt);
        glfwSwapBuffers(win);
    }
    // The world is told to quit while the window and its context still exist; the window is
    // destroyed only after the screen and context have been switched off.
    world.ApplicationQuit();
    RenderWorld::SetScreen(false, 0, 0);
    gfx::SetWindowContext(false);
    glfwDestroyWindow(win);
    Application::SetHeadless(true);
    return true;
}

}  // namespace host
