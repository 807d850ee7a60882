/*
 * Collects keyboard, pointer and screen state in one static State that the feeding calls write and
 * the game reads back. Key changes pass through SetKey, and pointer presses, drags and releases
 * through Push, which also works out each event's delta. BeginFrame must run before a frame's
 * input is fed, since it wipes edges, events and scroll while keeping what is held.
 */
#include "host/input/Input.h"

#include <algorithm>

namespace host {

namespace {
constexpr int kKeys = static_cast<int>(KeyCode::Count);
struct State {
    bool down[kKeys] = {};
    bool pressed[kKeys] = {};
    bool released[kKeys] = {};
    std::vector<PointerEvent> events;
    std::vector<int> held;
    struct Last {
        int id;
        Vector2 pos;
    };
    std::vector<Last> last;
    Vector2 mouse;
    Vector2 scroll;
    uint64_t frames = 0;  // BeginFrame calls
    int width = 1280, height = 720;
    bool focus = true;
};
State& S() {
    static State s;
    return s;
}
// None and out-of-range codes map to slot 0, which callers treat as no key, so that slot is never
// set.
int Index(KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeys ? i : 0;
}
// Stores p as the pointer's latest position and returns the step from the previous one, or zero
// for an id not seen before.
Vector2 Delta(int id, Vector2 p) {
    for (auto& l : S().last)
        if (l.id == id) {
            Vector2 d = p - l.pos;
            l.pos = p;
            return d;
        }
    S().last.push_back({id, p});
    return {};
}
void Push(int id, PointerPhase phase, Vector2 p) {
    if (id < 0) S().mouse = p;
    PointerEvent e;
    e.id = id;
    e.phase = phase;
    e.position = p;
    e.delta = phase == PointerPhase::Down ? Vector2() : Delta(id, p);
    // Called only to record the press position. A touch lifted at (10, 10), pressed again at (200,
    // 50) and moved to (205, 50) then reports (5, 0), not the jump between touches.
    if (phase == PointerPhase::Down) Delta(id, p);
    S().events.push_back(e);
}
bool Held(int id) {
    auto& h = S().held;
    return std::find(h.begin(), h.end(), id) != h.end();
}
}  // namespace

bool Input::GetKey(KeyCode k) { return Index(k) && S().down[Index(k)]; }
bool Input::GetKeyDown(KeyCode k) { return Index(k) && S().pressed[Index(k)]; }
bool Input::GetKeyUp(KeyCode k) { return Index(k) && S().released[Index(k)]; }

bool Input::GetMouseButton(int b) { return Held(-1 - b); }
bool Input::GetMouseButtonDown(int b) {
    for (const auto& e : S().events)
        if (e.id == -1 - b && e.phase == PointerPhase::Down) return true;
    return false;
}
bool Input::GetMouseButtonUp(int b) {
    for (const auto& e : S().events)
        if (e.id == -1 - b && (e.phase == PointerPhase::Up || e.phase == PointerPhase::Cancel)) return true;
    return false;
}
Vector2 Input::mousePosition() { return S().mouse; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }
const std::vector<PointerEvent>& Input::pointerEvents() { return S().events; }
const std::vector<int>& Input::pointersDown() { return S().held; }

void Input::BeginFrame() {
    State& s = S();
    std::fill(std::begin(s.pressed), std::end(s.pressed), false);
    std::fill(std::begin(s.released), std::end(s.released), false);
    s.events.clear();
    s.scroll = Vector2();
    ++s.frames;
}

uint64_t Input::frameNumber() { return S().frames; }

void Input::SetKey(KeyCode k, bool down) {
    int i = Index(k);
    // Repeated reports of the same state raise no new edge. A key pressed and released within one
    // frame keeps both edges, though GetKey is already false.
    if (!i || S().down[i] == down) return;
    S().down[i] = down;
    (down ? S().pressed : S().released)[i] = true;
}

void Input::PointerDown(int id, Vector2 p) {
    if (Held(id)) return;
    S().held.push_back(id);
    Push(id, PointerPhase::Down, p);
}

void Input::PointerMove(int id, Vector2 p) {
    if (id < 0 && !Held(id)) {  // the mouse moves without a button held: only its position
        S().mouse = p;
        return;
    }
    Push(id, PointerPhase::Move, p);
}

void Input::MouseMove(Vector2 p) {
    bool any = false;
    for (int b = 0; b < 3; ++b)
        if (GetMouseButton(b)) {
            PointerMove(-1 - b, p);
            any = true;
        }
    // With no button held, id -1 takes PointerMove's early return, so no event is queued.
    if (!any) PointerMove(-1, p);
}

void Input::PointerUp(int id, Vector2 p) {
    auto& h = S().held;
    auto it = std::find(h.begin(), h.end(), id);
    if (it == h.end()) return;
    h.erase(it);
    Push(id, PointerPhase::Up, p);
}

void Input::CancelPointers() {
    // Works from a copy because the held list is emptied first; no pointer counts as held once its
    // Cancel event is queued.
    std::vector<int> held = S().held;
    S().held.clear();
    for (int id : held) {
        Vector2 p = S().mouse;
        // Cancels each pointer where it was last seen, so its delta is zero.
        for (auto& l : S().last)
            if (l.id == id) p = l.pos;
        Push(id, PointerPhase::Cancel, p);
    }
    // Only keys that were down get a released edge; SetKey ignores the rest.
    for (int i = 1; i < kKeys; ++i) SetKey(static_cast<KeyCode>(i), false);
}

void Input::AddScroll(Vector2 d) { S().scroll = S().scroll + d; }

void Input::Reset() {
    int w = S().width, h = S().height;
    // Focus returns to true and the frame count to 0; only the screen size is carried over.
    S() = State();
    S().width = w;
    S().height = h;
}

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
void Screen::SetSize(int w, int h) {
    S().width = w;
    S().height = h;
}
bool Screen::hasFocus() { return S().focus; }

namespace {
// Held outside State, so Input::Reset leaves it alone.
bool g_hasSafeArea = false;
Rect g_safeArea;
}  // namespace

Rect Screen::safeArea() {
    Rect whole(0, 0, static_cast<float>(S().width), static_cast<float>(S().height));
    if (!g_hasSafeArea) return whole;
    // Clipped on each read rather than when set, so a later SetSize is taken into account.
    Rect r = Rect::Intersect(g_safeArea, whole);
    return r.empty() ? whole : r;
}
void Screen::SetSafeArea(Rect area) {
    g_safeArea = area;
    g_hasSafeArea = true;
}
void Screen::ClearSafeArea() { g_hasSafeArea = false; }
void Screen::SetFocus(bool f) { S().focus = f; }

}  // namespace host
