#pragma once
// The interface's part of the frame: in the input step it lays out every canvas and hands
// the queued pointer and key input to the elements; on request it builds the draw list.
//
// Each pass walks the canvases' trees top-down in drawing order (root canvases by sorting
// order, then creation; children in child order), carrying what the canvas groups and
// masks above allow, and syncs each RectTransform on the way, so the walk is also the
// layout pass. The walk reuses its buffers: after the first frames it allocates nothing.
#include <cstdint>
#include <vector>

#include "host/core/World.h"
#include "host/ui/DrawList.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Rect.h"

namespace host {

class Canvas;
class Graphic;
class Selectable;

class UiSystem : public WorldSystem {
public:
    int order() const override { return -100; }
    void Input() override;
    void ObjectDestroyed(GameObject& g) override;
    void ComponentDestroyed(Component& c) override;

    // The screen in pixels (host::Screen: the window's drawable, or the capture size).
    static Vector2 ScreenSize();

    void AddCanvas(Canvas& c);
    // Fits a root canvas to the screen: its rectangle, position and scale.
    static void PlaceRoot(Canvas& c);
    // Syncs every rectangle of the shown canvases.
    void Layout();
    void RaycastAll(Vector2 p, std::vector<RaycastResult>& out);
    // Appends this frame's quads to `out` (cleared first).
    void BuildDrawList(UiDrawList& out);

    // Input, queued for the next input step.
    void PointerDown(int id, Vector2 p) { queue_.push_back({Ev::Down, id, p, {}, {}, 0}); }
    void PointerMove(int id, Vector2 p) { queue_.push_back({Ev::Move, id, p, {}, {}, 0}); }
    void PointerUp(int id, Vector2 p) { queue_.push_back({Ev::Up, id, p, {}, {}, 0}); }
    void Scroll(Vector2 p, Vector2 d) { queue_.push_back({Ev::Scroll, 0, p, d, {}, 0}); }
    void Key(UiKey k) { queue_.push_back({Ev::Key, 0, {}, {}, k, 0}); }
    void Char(uint32_t c) { queue_.push_back({Ev::Char, 0, {}, {}, {}, c}); }
    void ProcessInput();
    // Takes this frame's pointer events, wheel and editing keys from the platform's Input.
    void FeedFromPlatform();
    // Releases every pressed pointer where it is (application paused, focus lost).
    void CancelPointers();

    GameObject* selected() const { return selected_; }
    void SetSelected(GameObject* g);
    // Movement in pixels a pressed pointer must make before drags start (0: any movement).
    float dragThreshold = 0.0f;
    bool IsPointerDown(int id) const;

private:
    struct Element {
        Graphic* graphic;
        float alpha;
        bool raycastable;
        bool clipped;
        Rect clip;
    };
    struct State {
        float alpha = 1.0f;
        bool blocks = true;
        bool raycaster = false;
        bool clipped = false;
        Rect clip;
    };
    struct Entry {
        Canvas* canvas;
        State state;
        size_t seq;
        size_t begin = 0, end = 0;
    };
    enum class Ev : uint8_t { Down, Move, Up, Scroll, Key, Char };
    struct Queued {
        Ev kind;
        int id;
        Vector2 pos;
        Vector2 delta;
        UiKey key;
        uint32_t ch;
    };
    struct Pointer {
        bool down = false;
        PointerEventData data;
    };

    void Collect();
    void Walk(Transform& t, State st, Canvas* entryCanvas);
    Pointer& PointerFor(int id);
    void Down(int id, Vector2 p);
    void Move(int id, Vector2 p);
    void Up(int id, Vector2 p);
    void DoScroll(Vector2 p, Vector2 d);
    RaycastResult FirstHit(Vector2 p);

    std::vector<Canvas*> canvases_;
    std::vector<Element> elements_;
    std::vector<Entry> entries_;
    std::vector<size_t> entryOrder_;
    std::vector<Selectable*> selectables_;
    std::vector<RaycastResult> hits_;
    std::vector<Queued> queue_;
    std::vector<Queued> processing_;
    std::vector<std::pair<int, Pointer>> pointers_;
    GameObject* selected_ = nullptr;
    size_t seq_ = 0;
    size_t platformTaken_ = 0;
    uint64_t platformFrame_ = 0;  // Input::frameNumber() when the events were taken
};

}  // namespace host
