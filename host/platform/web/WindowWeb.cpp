// The window loop in the browser: the page's full-screen canvas, drawn with WebGL 2 at the
// display's rate (the browser's animation frames), its size followed in device pixels so a
// phone's screen is drawn sharp in portrait and landscape alike.
//
// Input: the mouse's buttons are pointers -1, -2, -3 as on the desktop; each finger on the
// screen is a pointer of its own, numbered from 0 in the order the fingers came down (two of
// them make a pinch for whoever reads them). The back key is Escape, or the browser's back
// gesture, which the page turns into a call of skirmora_web_back. A hidden page pauses the
// game like a window that lost its focus.
//
// Run never returns: the browser calls the frame from then on. The caller's locals stay alive
// (the stack is not unwound), as the desktop's loop keeps them alive while it runs.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/input/Input.h"
#include "host/platform/ScriptDriver.h"
#include "host/platform/Window.h"
#include "host/render/GraphicsBackend.h"
#include "host/render/RenderWorld.h"
#include "host/ui/UiSystem.h"

namespace host {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr int kMaxFingers = 10;

struct Page {
    World* world = nullptr;
    std::function<void()> beforeFrame;
    double last = 0;
    bool paused = false;
    bool hidden = false;
    bool focusChanged = false;
    int backFrames = 0;  // the back gesture: Escape held for one frame, then let go
    int width = 0, height = 0;
    double ratio = 1;
    long fingers[kMaxFingers];  // the browser's touch identifier in each pointer slot, -1 free
    std::vector<uint32_t> chars;
};

Page& P() {
    static Page* p = new Page();  // the page lives as long as the module
    return *p;
}

KeyCode MapKey(const char* code) {
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && !code[4])
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code[3] - 'A'));
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && !code[6])
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (code[5] - '0'));
    if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
        int n = std::atoi(code + 1);
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    }
    struct Named {
        const char* code;
        KeyCode key;
    };
    static const Named named[] = {
        {"Escape", KeyCode::Escape},       {"Space", KeyCode::Space},         {"Enter", KeyCode::Return},
        {"NumpadEnter", KeyCode::Return},  {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab},
        {"ShiftLeft", KeyCode::LeftShift}, {"ControlLeft", KeyCode::LeftControl},
        {"ArrowLeft", KeyCode::LeftArrow}, {"ArrowRight", KeyCode::RightArrow},
        {"ArrowUp", KeyCode::UpArrow},     {"ArrowDown", KeyCode::DownArrow}, {"Delete", KeyCode::Delete},
        {"Home", KeyCode::Home},           {"End", KeyCode::End},
    };
    for (const Named& n : named)
        if (std::strcmp(code, n.code) == 0) return n.key;
    return KeyCode::None;
}

// The typed character of a key event, when it is one (the key's text is a single character).
uint32_t TypedChar(const char* key) {
    const auto* s = reinterpret_cast<const unsigned char*>(key);
    size_t n = std::strlen(key);
    if (n == 1 && s[0] >= 0x20 && s[0] < 0x7f) return s[0];
    if (n == 2 && (s[0] & 0xe0) == 0xc0) return ((s[0] & 0x1fu) << 6) | (s[1] & 0x3fu);
    if (n == 3 && (s[0] & 0xf0) == 0xe0) return ((s[0] & 0x0fu) << 12) | ((s[1] & 0x3fu) << 6) | (s[2] & 0x3fu);
    if (n == 4 && (s[0] & 0xf8) == 0xf0)
        return ((s[0] & 0x07u) << 18) | ((s[1] & 0x3fu) << 12) | ((s[2] & 0x3fu) << 6) | (s[3] & 0x3fu);
    return 0;
}

// CSS pixels from the canvas's top left to drawing pixels from its bottom left.
Vector2 ToPixels(long x, long y) {
    const Page& p = P();
    return Vector2(static_cast<float>(static_cast<double>(x) * p.ratio),
                   static_cast<float>(p.height - static_cast<double>(y) * p.ratio));
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    KeyCode k = MapKey(e->code);
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        if (!e->ctrlKey && !e->metaKey && !e->altKey)
            if (uint32_t c = TypedChar(e->key)) P().chars.push_back(c);
        if (!e->repeat) Input::SetKey(k, true);
    } else {
        Input::SetKey(k, false);
    }
    // The browser keeps its own shortcuts (reload, zoom, developer tools); the game takes the rest.
    return k != KeyCode::None && !e->ctrlKey && !e->metaKey && k != KeyCode::F5 && k != KeyCode::F12;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    Vector2 p = ToPixels(e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        Input::MouseMove(p);
        return true;
    }
    if (e->button > 2) return false;
    // The browser numbers the middle button 1 and the right one 2; the game the other way round.
    int button = e->button == 1 ? 2 : e->button == 2 ? 1 : 0;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) Input::PointerDown(-1 - button, p);
    else Input::PointerUp(-1 - button, p);
    return true;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
    // One notch of a wheel is about 100 CSS pixels (or 3 lines); away from the user is up.
    double scale = e->deltaMode == DOM_DELTA_PIXEL ? 0.01 : e->deltaMode == DOM_DELTA_LINE ? 1.0 / 3.0 : 1.0;
    Input::AddScroll(Vector2(static_cast<float>(-e->deltaX * scale), static_cast<float>(-e->deltaY * scale)));
    return true;
}

int FingerSlot(long identifier, bool claim) {
    Page& p = P();
    for (int i = 0; i < kMaxFingers; ++i)
        if (p.fingers[i] == identifier) return i;
    if (!claim) return -1;
    for (int i = 0; i < kMaxFingers; ++i)
        if (p.fingers[i] < 0) {
            p.fingers[i] = identifier;
            return i;
        }
    return -1;  // more fingers than slots: the extra ones are not pointers
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        Vector2 pos = ToPixels(t.targetX, t.targetY);
        int slot = FingerSlot(t.identifier, type == EMSCRIPTEN_EVENT_TOUCHSTART);
        if (slot < 0) continue;
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: Input::PointerDown(slot, pos); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: Input::PointerMove(slot, pos); break;
            default:  // end and cancel: the finger is gone either way
                Input::PointerUp(slot, pos);
                P().fingers[slot] = -1;
                break;
        }
    }
    return true;  // no emulated mouse events, no scrolling or zooming of the page
}

void SetFocus(bool focus) {
    Page& p = P();
    if (Screen::hasFocus() == focus) return;
    Screen::SetFocus(focus);
    p.focusChanged = true;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    P().hidden = e->hidden;
    SetFocus(!e->hidden);
    return false;
}

EM_BOOL OnBlur(int type, const EmscriptenFocusEvent*, void*) {
    // A window that lost focus but is still shown keeps playing (a phone's notification
    // shade, a second monitor); held pointers and keys are let go all the same.
    if (type == EMSCRIPTEN_EVENT_BLUR) {
        Input::CancelPointers();
        if (UiSystem* ui = P().world ? P().world->FindSystem<UiSystem>() : nullptr) ui->CancelPointers();
        for (long& f : P().fingers) f = -1;
    }
    return false;
}

// Follows the canvas's size on the page in device pixels.
void FollowCanvasSize() {
    Page& p = P();
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    p.ratio = emscripten_get_device_pixel_ratio();
    if (p.ratio <= 0) p.ratio = 1;
    int w = static_cast<int>(cssW * p.ratio + 0.5), h = static_cast<int>(cssH * p.ratio + 0.5);
    if (w < 1 || h < 1) return;
    if (w != p.width || h != p.height) {
        p.width = w;
        p.height = h;
        emscripten_set_canvas_element_size(kCanvas, w, h);
    }
}

void Frame(void*) {
    Page& p = P();
    World& world = *p.world;
    if (world.quitRequested()) {
        emscripten_cancel_main_loop();
        world.ApplicationQuit();
        RenderWorld::SetScreen(false, 0, 0);
        Application::SetHeadless(true);
        EM_ASM({
            if (Module.onGameQuit) Module.onGameQuit();
        });
        return;
    }
    if (p.focusChanged) {
        p.focusChanged = false;
        if (!Screen::hasFocus() && !p.paused) {
            p.paused = true;
            Input::CancelPointers();
            if (UiSystem* ui = world.FindSystem<UiSystem>()) ui->CancelPointers();
            world.ApplicationPause(true);
        } else if (Screen::hasFocus() && p.paused) {
            p.paused = false;
            world.ApplicationPause(false);
            p.last = emscripten_get_now();  // the time away is not game time
        }
    }
    if (p.paused) return;
    FollowCanvasSize();
    if (p.width <= 0 || p.height <= 0) return;
    Screen::SetSize(p.width, p.height);
    if (UiSystem* ui = world.FindSystem<UiSystem>())
        for (uint32_t c : p.chars) ui->Char(c);
    p.chars.clear();
    if (p.backFrames == 2) Input::SetKey(KeyCode::Escape, true);
    RenderWorld::SetScreen(true, p.width, p.height);
    if (p.beforeFrame) p.beforeFrame();
    double now = emscripten_get_now();
    float dt = static_cast<float>((now - p.last) / 1000.0);
    p.last = now;
    if (dt <= 0.0f) dt = 1.0f / 1000.0f;
    world.Frame(dt);
    // Frames shown so far, for the page (and its test: the first frames take a while to come).
    EM_ASM({ Module.framesShown = (Module.framesShown | 0) + 1; });
    // Input gathered from here on belongs to the next frame.
    Input::BeginFrame();
    if (p.backFrames > 0 && --p.backFrames == 0) Input::SetKey(KeyCode::Escape, false);
}

}  // namespace

bool WindowLoop::Available() { return true; }

bool WindowLoop::Run(World& world, const WindowSettings& settings, const std::function<void()>& beforeFrame,
                     std::string* whyOut) {
    std::string why;
    if (!gfx::EnsureGlContext(why)) {
        if (whyOut) *whyOut = why;
        return false;
    }
    Page& p = P();
    p.world = &world;
    world.time().frameTime = settings.frameTime;
    p.beforeFrame = beforeFrame;
    for (long& f : p.fingers) f = -1;
    Application::SetHeadless(false);
    Log::Line("Window: " + gfx::Backend().Describe());

    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, OnKey);
    emscripten_set_mousedown_callback(kCanvas, nullptr, true, OnMouse);
    // Moves and releases are followed outside the canvas too, so a drag that leaves it ends.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, nullptr, true, OnMouse);
    emscripten_set_wheel_callback(kCanvas, nullptr, false, OnWheel);
    emscripten_set_touchstart_callback(kCanvas, nullptr, false, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, false, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, false, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, false, OnTouch);
    emscripten_set_visibilitychange_callback(nullptr, false, OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, OnBlur);

    world.System<RenderWorld>();  // drawn every frame, even before anything is visible
    FollowCanvasSize();
    p.last = emscripten_get_now();
    Input::BeginFrame();
    EM_ASM({
        if (Module.onGameStarted) Module.onGameStarted();
    });
    emscripten_set_main_loop_arg(Frame, nullptr, 0, true);
    return true;  // not reached: the browser runs the frames from here on
}

}  // namespace host

// The page's back gesture (a history step back, or a phone's back button): the back key for
// one frame.
extern "C" EMSCRIPTEN_KEEPALIVE void skirmora_web_back() {
    host::Page& p = host::P();
    if (p.backFrames == 0) p.backFrames = 2;
}

// Where a shown interface element is, for the page's own tests: Module.skirmoraLocated becomes
// {x, y} in canvas pixels from the top left (where a finger on the canvas reaches it), or
// {error} saying why there is no such place.
extern "C" EMSCRIPTEN_KEEPALIVE void skirmora_web_locate(const char* name) {
    host::Page& p = host::P();
    host::Vector2 at;
    std::string why;
    if (!p.world || !host::ReachableElement(*p.world, name ? name : "", at, why)) {
        EM_ASM({
            var l = {};
            l.error = UTF8ToString($0);
            Module.skirmoraLocated = l;
        }, why.empty() ? "no game" : why.c_str());
        return;
    }
    EM_ASM({
        var l = {};
        l.x = $0;
        l.y = $1;
        Module.skirmoraLocated = l;
    }, at.x, p.height - at.y);
}
