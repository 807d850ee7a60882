#pragma once
// Input as the game reads it during a frame: keys, the mouse, and pointer events with ids
// (mouse buttons and touches alike), plus the device's back key. The window loop feeds it
// before each frame; tests feed it directly. Edges (Down/Up) last for the frame they happened in.
//
// Pointer ids: the mouse buttons are -1 (left), -2 (right), -3 (middle); touches count up
// from 0. Positions are pixels from the bottom left of the screen.
#include <cstdint>
#include <vector>

#include "host/math/Vector2.h"
#include "host/ui/Rect.h"

namespace host {

enum class KeyCode : int {
    None = 0,
    Escape, Space, Return, Backspace, Tab, LeftShift, LeftControl,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Delete, Home, End,
    Count
};

enum class PointerPhase : int { Down, Move, Up, Cancel };

struct PointerEvent {
    int id = -1;
    PointerPhase phase = PointerPhase::Down;
    Vector2 position;
    Vector2 delta;  // since this pointer's previous event
};

struct Input {
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    // The back key (Escape on a desktop) went down this frame.
    static bool backKeyDown() { return GetKeyDown(KeyCode::Escape); }

    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static Vector2 mouseScrollDelta();  // this frame's wheel turn (y: away from the user > 0)

    // This frame's pointer events, in the order they happened.
    static const std::vector<PointerEvent>& pointerEvents();
    // Pointers held down now (ids).
    static const std::vector<int>& pointersDown();

    // Feeding (the platform, tests).
    static void BeginFrame();  // forgets the previous frame's edges, events and wheel
    // Goes up with every BeginFrame: a reader of pointerEvents() that keeps its place in the
    // list across frames (headless, a test may feed it without starting frames) starts over.
    static uint64_t frameNumber();
    static void SetKey(KeyCode k, bool down);
    static void PointerDown(int id, Vector2 position);
    static void PointerMove(int id, Vector2 position);
    static void PointerUp(int id, Vector2 position);
    // The mouse moved: every held button's pointer moves, or, with none held, only the position.
    static void MouseMove(Vector2 position);
    static void CancelPointers();  // focus lost: every held pointer is released
    static void AddScroll(Vector2 delta);
    static void Reset();
};

// The screen the game draws into (the window's drawable size; headless, a fixed size).
struct Screen {
    static int width();
    static int height();
    static void SetSize(int width, int height);
    static bool hasFocus();
    static void SetFocus(bool focus);
    // The part of the screen no notch, rounded corner or system bar covers, in pixels from the
    // bottom left. The whole screen unless the platform (or a test) sets one; a set area is
    // clipped to the screen, and one that leaves nothing counts as the whole screen.
    static Rect safeArea();
    static void SetSafeArea(Rect area);
    static void ClearSafeArea();
};

}  // namespace host
