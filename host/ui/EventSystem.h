#pragma once
// Pointer events of the interface.
//
// Each pointer (a finger, or the mouse as pointer 0) is followed from press to release. A
// press goes to the front-most element under the pointer, or rather to the nearest object at
// or above it that handles presses; the same search finds who receives the drag and the
// click. Moves of a pressed pointer are drags (with the movement since the previous event),
// sent to the object found for dragging at the press. The release goes to the pressed object,
// and a click follows when the pointer is released over the object it pressed. Any number of
// pointers can be down at once, each with its own receivers.
//
// Receivers are components that also derive from the handler interfaces below.
#include <cstdint>
#include <vector>

#include "host/math/Math.h"

namespace host {

class GameObject;
class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    int depth = 0;  // drawing order: larger is further in front
    Vector2 screenPosition;
    bool isValid() const { return gameObject != nullptr; }
};

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;  // movement since the previous event of this pointer
    Vector2 pressPosition;
    GameObject* pointerPress = nullptr;     // the object that received the press
    GameObject* rawPointerPress = nullptr;  // the object hit at the press
    GameObject* pointerDrag = nullptr;      // the object that receives drags
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick = false;
    bool dragging = false;
    Vector2 scrollDelta;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

enum class UiKey { Backspace, Delete, Enter, Escape, Left, Right, Home, End };
// Keys and typed characters go to the selected object.
class IKeyboardHandler {
public:
    virtual ~IKeyboardHandler() = default;
    virtual void OnKey(UiKey key) = 0;
    virtual void OnChar(uint32_t codepoint) = 0;
};

// The current world's interface input, as game code uses it.
struct EventSystem {
    // Every element under the screen point that can receive pointers, front-most first.
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    static void RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& out);
    static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* g);

    // Input from the platform (or a test), handled in the next frame's input step, in order.
    static void PointerDown(int pointerId, Vector2 screen);
    static void PointerMove(int pointerId, Vector2 screen);
    static void PointerUp(int pointerId, Vector2 screen);
    static void Scroll(Vector2 screen, Vector2 delta);
    static void Key(UiKey key);
    static void Char(uint32_t codepoint);
    // Handles the queued input now (tests; the platform uses the frame's input step).
    static void ProcessInput();
};

}  // namespace host
