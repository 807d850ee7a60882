/*
 * Lays out, hit-tests and draws the canvases and dispatches pointer, scroll and key events to
 * handlers on their objects. Collect() is the base of it all: it walks the active root canvases,
 * syncs rectangles from parent to child and rebuilds flat lists of graphics and selectables, with
 * a contiguous range of graphics per canvas entry. Drawing reads the entries back to front,
 * raycasts front to back. Input is fed from the platform, queued, then dispatched in
 * ProcessInput(), where a pointer's record carries its press, drag and click state from Down
 * through Move to Up. Handlers may change all of this, so records are looked up again after
 * calling them.
 */
#include "host/ui/UiSystem.h"

#include <algorithm>
#include <utility>

#include "host/core/Application.h"
#include "host/core/GameObject.h"
#include "host/input/Input.h"
#include "host/ui/Canvas.h"
#include "host/ui/Controls.h"
#include "host/ui/Graphic.h"
#include "host/ui/Layout.h"
#include "host/ui/RectTransform.h"

namespace host {

namespace {
Vector2 ScreenNow() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

// The nearest object at or above `from` with an active, enabled component handling I.
template <class I>
GameObject* HandlerAbove(GameObject* from) {
    // The search starts at the object itself, so a hit on a button's label finds the button above
    // it. A null `from` gives null.
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        GameObject& g = t->gameObject();
        for (const auto& c : g.components())
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled() && !g.destroyed()) return &g;
    }
    return nullptr;
}

// Calls `f` on every active, enabled handler of I on `g`. The handlers are gathered first: a
// handler may add components or switch objects while it runs.
template <class I, class F>
void Execute(GameObject* g, F&& f) {
    // Accepting null lets callers pass the result of a failed search or a cleared pointer
    // unchecked.
    if (!g || g->destroyed()) return;
    I* found[16];
    int n = 0;
    for (const auto& c : g->components())
        if (auto* h = dynamic_cast<I*>(c.get()); h && c->isActiveAndEnabled() && n < 16) found[n++] = h;
    for (int i = 0; i < n; ++i) f(*found[i]);
}

// Takes the point into the element's own units, so rotation and scale are accounted for by the
// inverse transform. The element's own z is used to keep the point at its depth.
bool HitLocal(RectTransform& rt, Vector2 p) {
    Transform& t = rt.transform();
    Vector3 s = t.lossyScale();
    if (s.x == 0 || s.y == 0) return false;  // collapsed, as during a zoom from scale 0
    Vector3 l = t.InverseTransformPoint({p.x, p.y, t.position().z});
    return rt.rect().Contains({l.x, l.y});
}

// The upright box around the four transformed corners. A 100 by 100 rectangle turned by 45 degrees
// gives a box of about 141 by 141, so a rotated mask clips to more than its own outline.
Rect ScreenBounds(RectTransform& rt) {
    Vector3 c[4];
    Rect r = rt.rect();
    Transform& t = rt.transform();
    c[0] = t.TransformPoint({r.xMin(), r.yMin(), 0});
    c[1] = t.TransformPoint({r.xMin(), r.yMax(), 0});
    c[2] = t.TransformPoint({r.xMax(), r.yMax(), 0});
    c[3] = t.TransformPoint({r.xMax(), r.yMin(), 0});
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& v : c) x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    return Rect::MinMax(x0, y0, x1, y1);
}
}  // namespace

Vector2 UiSystem::ScreenSize() { return ScreenNow(); }

// A canvas is listed once however often it is added. The order of this list decides between root
// canvases with equal sorting order.
void UiSystem::AddCanvas(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void UiSystem::ComponentDestroyed(Component& c) {
    if (auto* cv = dynamic_cast<Canvas*>(&c)) canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), cv), canvases_.end());
    // The walk's lists are rebuilt before every use, so they hold nothing stale for long;
    // clear them anyway so nothing reads a destroyed element between passes.
    elements_.clear();
    selectables_.clear();
}

void UiSystem::ObjectDestroyed(GameObject& g) {
    // Pointer records and the selection hold plain pointers to objects, so references to the dying
    // one are dropped here. The pointer stays down, and its later release still runs, with no
    // press target.
    for (auto& [id, p] : pointers_) {
        PointerEventData& d = p.data;
        if (d.pointerPress == &g) d.pointerPress = nullptr;
        if (d.rawPointerPress == &g) d.rawPointerPress = nullptr;
        if (d.pointerDrag == &g) d.pointerDrag = nullptr;
        if (d.pointerCurrentRaycast.gameObject == &g) d.pointerCurrentRaycast = {};
        if (d.pointerPressRaycast.gameObject == &g) d.pointerPressRaycast = {};
    }
    if (selected_ == &g) selected_ = nullptr;
    elements_.clear();
    selectables_.clear();
}

// Visits the object, then its children in order, so elements_ ends up in drawing order. `st` is
// passed by value: alpha, blocking and clip changes reach the subtree but not the siblings.
void UiSystem::Walk(Transform& t, State st, Canvas* entryCanvas) {
    GameObject& g = t.gameObject();
    if (!g.activeInHierarchy() || g.destroyed()) return;
    RectTransform* rt = nullptr;
    Graphic* graphics[8];
    int ng = 0;
    bool mask = false;
    SafeArea* safe = nullptr;
    PortraitLayout* portrait = nullptr;
    for (const auto& c : g.components()) {
        Component* comp = c.get();
        if (auto* r = dynamic_cast<RectTransform*>(comp)) {
            rt = r;
        } else if (auto* cv = dynamic_cast<Canvas*>(comp)) {
            if (!cv->enabled()) return;
            // A nested canvas with its own sorting is queued with the alpha and clip inherited so
            // far, and Collect() walks it later. The entryCanvas test keeps it from being queued
            // again when that walk starts at it.
            if (cv != entryCanvas && cv->overrideSorting) {
                entries_.push_back({cv, st, seq_++});
                return;
            }
            // The flag restarts at each canvas, so a nested canvas without its own enabled
            // raycaster takes no hits even if the outer one has one.
            st.raycaster = false;
            for (const auto& o : g.components())
                if (dynamic_cast<GraphicRaycaster*>(o.get()) && o->enabled()) st.raycaster = true;
        }
    }
    // Groups after the canvas test, so a group on a canvas's own object applies below it.
    bool reset = false;
    for (const auto& c : g.components())
        if (auto* cg = dynamic_cast<CanvasGroup*>(c.get()); cg && cg->enabled() && cg->ignoreParentGroups) reset = true;
    // Drops what the groups above contributed before this object's own groups are applied; the
    // clip is kept. A separate pass finds the flag first, so component order does not matter.
    if (reset) st.alpha = 1.0f, st.blocks = true;
    for (const auto& c : g.components()) {
        Component* comp = c.get();
        if (auto* cg = dynamic_cast<CanvasGroup*>(comp)) {
            if (!cg->enabled()) continue;
            // Alphas multiply down the tree: a group at 0.5 inside another at 0.5 draws at 0.25.
            st.alpha *= cg->alpha;
            st.blocks = st.blocks && cg->blocksRaycasts;
        } else if (auto* gr = dynamic_cast<Graphic*>(comp)) {
            if (gr->enabled() && ng < 8) graphics[ng++] = gr;
        } else if (dynamic_cast<RectMask2D*>(comp) && comp->enabled()) {
            mask = true;
        } else if (auto* s = dynamic_cast<Selectable*>(comp)) {
            if (s->enabled()) selectables_.push_back(s);
        } else if (auto* sa = dynamic_cast<SafeArea*>(comp)) {
            if (sa->enabled()) safe = sa;
        } else if (auto* pl = dynamic_cast<PortraitLayout*>(comp)) {
            if (pl->enabled()) portrait = pl;
        }
    }
    // These run before Sync() so that what they set on the rectangle counts in this same pass,
    // before the mask bounds and the children are worked out.
    if (rt && portrait) portrait->Apply(*rt, ScreenIsPortrait());
    if (rt && safe) safe->Apply(*rt);
    if (rt) rt->Sync();
    if (mask && rt) {
        Rect b = ScreenBounds(*rt);
        // Nested masks narrow each other. The clip is set before the graphics are recorded, so it
        // also applies to graphics on the mask's own object.
        st.clip = st.clipped ? Rect::Intersect(st.clip, b) : b;
        st.clipped = true;
    }
    for (int i = 0; i < ng; ++i) elements_.push_back({graphics[i], st.alpha, st.raycaster && st.blocks, st.clipped, st.clip});
    for (Transform* child : t.children()) Walk(*child, st, entryCanvas);
}

void UiSystem::PlaceRoot(Canvas& c) {
    Vector2 screen = ScreenNow();
    float s = c.scaleFactor();
    RectTransform* rt = c.gameObject().GetComponent<RectTransform>();
    // The size is in canvas units and the pivot position in pixels: a 1920 pixel wide screen at
    // scale 2 is 960 units wide, and a centred pivot sits at pixel 960.
    if (rt) rt->SetRootRect({screen.x / s, screen.y / s}, {screen.x * rt->pivot.x, screen.y * rt->pivot.y}, s);
}

void UiSystem::Collect() {
    elements_.clear();
    entries_.clear();
    selectables_.clear();
    seq_ = 0;
    for (Canvas* c : canvases_) {
        if (!c->gameObject().activeInHierarchy() || !c->enabled() || !c->isRootCanvas()) continue;
        PlaceRoot(*c);
        entries_.push_back({c, State{}, seq_++});
    }
    // Nested canvases with their own sorting are appended while walking; each entry's
    // elements stay contiguous.
    for (size_t i = 0; i < entries_.size(); ++i) {
        entries_[i].begin = elements_.size();
        Canvas* cv = entries_[i].canvas;
        State st = entries_[i].state;
        Walk(cv->gameObject().transform(), st, cv);
        entries_[i].end = elements_.size();
    }
    entryOrder_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) entryOrder_.push_back(i);
    std::stable_sort(entryOrder_.begin(), entryOrder_.end(), [this](size_t a, size_t b) {
        const Entry& x = entries_[a];
        const Entry& y = entries_[b];
        // Lower sorting orders come first and are drawn behind. Ties go by seq, which numbers root
        // canvases before the nested ones found while walking.
        if (x.canvas->sortingOrder != y.canvas->sortingOrder) return x.canvas->sortingOrder < y.canvas->sortingOrder;
        return x.seq < y.seq;
    });
}

void UiSystem::Layout() { Collect(); }

void UiSystem::RaycastAll(Vector2 p, std::vector<RaycastResult>& out) {
    out.clear();
    // Rebuilds the lists first, so hits match the hierarchy as it is now, including changes made
    // by a handler a moment ago.
    Collect();
    int depth = static_cast<int>(elements_.size());
    for (size_t k = entryOrder_.size(); k-- > 0;) {
        const Entry& e = entries_[entryOrder_[k]];
        for (size_t i = e.end; i-- > e.begin;) {
            // Counts down for skipped elements too, so depth is the place in the overall drawing
            // order: of 10 elements the front one has 9.
            --depth;
            const Element& el = elements_[i];
            if (!el.raycastable || !el.graphic->raycastTarget) continue;
            if (el.clipped && !el.clip.Contains(p)) continue;
            RectTransform* rt = el.graphic->rectTransform();
            if (!rt || !HitLocal(*rt, p)) continue;
            out.push_back({&el.graphic->gameObject(), el.graphic, depth, p});
        }
    }
}

// Results are listed front to back, so the first is the topmost; with no hit the result is empty
// and its object is null.
RaycastResult UiSystem::FirstHit(Vector2 p) {
    RaycastAll(p, hits_);
    return hits_.empty() ? RaycastResult{} : hits_.front();
}

void UiSystem::BuildDrawList(UiDrawList& out) {
    out.Clear();
    out.screen = ScreenNow();
    Collect();
    // The selectables are gathered by Collect(), and their visuals must be brought up to date
    // before the graphics are emitted below.
    for (Selectable* s : selectables_) s->UpdateVisuals();
    UiQuadSink sink;
    sink.list = &out;
    for (size_t k : entryOrder_) {
        const Entry& e = entries_[k];
        for (size_t i = e.begin; i < e.end; ++i) {
            const Element& el = elements_[i];
            // Fully faded elements are skipped for drawing alone; RaycastAll() does not look at
            // alpha, so they can still be hit.
            if (el.alpha <= 0.0f) continue;
            sink.clipped = el.clipped;
            sink.clip = el.clip;
            el.graphic->Emit(sink, el.alpha);
        }
    }
}

void UiSystem::Input() {
    FeedFromPlatform();
    ProcessInput();
}

void UiSystem::FeedFromPlatform() {
    // The platform's pointer events of this frame. The window loop starts each frame with a
    // fresh list; headless, a test may feed the list without starting frames, so only events
    // not taken before are taken.
    const std::vector<PointerEvent>& events = host::Input::pointerEvents();
    // Start again from the first event when the list has shrunk or the frame has changed. Headless
    // within one frame, if 3 events were taken and 2 more appended, the loop starts at index 3.
    if (!Application::isHeadless() || events.size() < platformTaken_ || host::Input::frameNumber() != platformFrame_)
        platformTaken_ = 0;
    platformFrame_ = host::Input::frameNumber();
    for (size_t i = platformTaken_; i < events.size(); ++i) {
        const PointerEvent& e = events[i];
        // The left mouse button is pointer 0; the other buttons do not press the interface.
        int id = e.id == -1 ? 0 : e.id;
        if (id < 0) continue;
        switch (e.phase) {
            case PointerPhase::Down: PointerDown(id, e.position); break;
            case PointerPhase::Move: PointerMove(id, e.position); break;
            case PointerPhase::Up:
            case PointerPhase::Cancel: PointerUp(id, e.position); break;
        }
    }
    platformTaken_ = events.size();
    Vector2 wheel = host::Input::mouseScrollDelta();
    if (wheel.x != 0 || wheel.y != 0) Scroll(host::Input::mousePosition(), wheel);
    static const std::pair<KeyCode, UiKey> keys[] = {
        {KeyCode::Backspace, UiKey::Backspace}, {KeyCode::Delete, UiKey::Delete},    {KeyCode::Return, UiKey::Enter},
        {KeyCode::LeftArrow, UiKey::Left},      {KeyCode::RightArrow, UiKey::Right}, {KeyCode::Home, UiKey::Home},
        {KeyCode::End, UiKey::End},
    };
    for (const auto& k : keys)
        if (host::Input::GetKeyDown(k.first)) Key(k.second);
}

void UiSystem::ProcessInput() {
    if (queue_.empty()) {
        Collect();  // the layout pass of this frame
        return;
    }
    // The batch is swapped out before dispatch, so whatever a handler adds to queue_ waits for the
    // next call and the loop runs over a fixed list.
    processing_.swap(queue_);
    queue_.clear();
    for (const Queued& q : processing_) {
        switch (q.kind) {
            case Ev::Down: Down(q.id, q.pos); break;
            case Ev::Move: Move(q.id, q.pos); break;
            case Ev::Up: Up(q.id, q.pos); break;
            case Ev::Scroll: DoScroll(q.pos, q.delta); break;
            // The selection is read when the event's turn comes, so a press earlier in the batch
            // already redirects the keys after it.
            case Ev::Key: Execute<IKeyboardHandler>(selected_, [&](IKeyboardHandler& h) { h.OnKey(q.key); }); break;
            case Ev::Char: Execute<IKeyboardHandler>(selected_, [&](IKeyboardHandler& h) { h.OnChar(q.ch); }); break;
        }
    }
    processing_.clear();
}

// Creates the record on first use. Adding one may move the others, so a reference obtained here
// should be fetched again after handlers have run.
UiSystem::Pointer& UiSystem::PointerFor(int id) {
    for (auto& [pid, p] : pointers_)
        if (pid == id) return p;
    pointers_.push_back({id, Pointer{}});
    pointers_.back().second.data.pointerId = id;
    return pointers_.back().second;
}

bool UiSystem::IsPointerDown(int id) const {
    for (auto& [pid, p] : pointers_)
        if (pid == id) return p.down;
    return false;
}

void UiSystem::SetSelected(GameObject* g) {
    if (g == selected_) return;
    GameObject* old = selected_;
    // Changed before the handlers run, so both OnDeselect and OnSelect already see the new
    // selection. Selecting the current object again calls nothing.
    selected_ = g;
    Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    Execute<ISelectHandler>(g, [](ISelectHandler& h) { h.OnSelect(); });
}

void UiSystem::Down(int id, Vector2 p) {
    Pointer& ptr = PointerFor(id);
    if (ptr.down) Up(id, ptr.data.position);  // a lost release: finish the old press first
    Pointer& pt = PointerFor(id);
    PointerEventData& d = pt.data;
    // Clears the whole record, so no drag or click state of an earlier press carries over.
    d = PointerEventData{};
    d.pointerId = id;
    d.position = p;
    d.pressPosition = p;
    d.pointerCurrentRaycast = FirstHit(p);
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    d.eligibleForClick = true;
    pt.down = true;
    GameObject* hit = d.pointerCurrentRaycast.gameObject;

    // Pressing where nothing selectable is found passes null, which clears the selection.
    SetSelected(HandlerAbove<ISelectHandler>(hit));
    // The nearest object handling presses becomes the press target. If there is none, the nearest
    // click handler is taken, so an object that handles clicks alone can still be clicked.
    GameObject* press = HandlerAbove<IPointerDownHandler>(hit);
    if (press)
        Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    else
        press = HandlerAbove<IPointerClickHandler>(hit);
    // The handlers may have pressed or destroyed things: look the pointer up again.
    PointerEventData& d2 = PointerFor(id).data;
    d2.pointerPress = press;
    d2.rawPointerPress = hit;
    // Searched separately from the press target: a press on a button inside a scrolling area can
    // click the button or turn into a drag of the area.
    d2.pointerDrag = HandlerAbove<IDragHandler>(hit);
    if (d2.pointerDrag)
        Execute<IInitializePotentialDragHandler>(d2.pointerDrag, [&](IInitializePotentialDragHandler& h) {
            h.OnInitializePotentialDrag(PointerFor(id).data);
        });
}

void UiSystem::Move(int id, Vector2 p) {
    Pointer& pt = PointerFor(id);
    PointerEventData& d = pt.data;
    d.delta = p - d.position;
    d.position = p;
    // Without a press the move just records position and delta; no handler is called.
    if (!pt.down) return;
    if (d.delta.x == 0 && d.delta.y == 0) return;
    d.pointerCurrentRaycast = FirstHit(p);
    if (d.pointerDrag && !d.dragging) {
        Vector2 moved = p - d.pressPosition;
        // Squares are compared to avoid a root. With a threshold of 10, a move of (6, 8) gives
        // 100, which is not below 100, so the drag begins and its first OnDrag follows in this
        // same call.
        if (moved.sqrMagnitude() < dragThreshold * dragThreshold) return;
        GameObject* drag = d.pointerDrag;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(PointerFor(id).data); });
        PointerEventData& d2 = PointerFor(id).data;
        d2.dragging = true;
        // A drag taken by another object than the pressed one ends the press without a click.
        if (d2.pointerPress && d2.pointerPress != d2.pointerDrag) {
            GameObject* press = d2.pointerPress;
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(PointerFor(id).data); });
            PointerEventData& d3 = PointerFor(id).data;
            d3.eligibleForClick = false;
            // With the press target cleared, Up() will not send a second OnPointerUp to it.
            d3.pointerPress = nullptr;
            d3.rawPointerPress = nullptr;
        }
    }
    PointerEventData& d4 = PointerFor(id).data;
    if (d4.dragging && d4.pointerDrag)
        Execute<IDragHandler>(d4.pointerDrag, [&](IDragHandler& h) { h.OnDrag(PointerFor(id).data); });
}

void UiSystem::Up(int id, Vector2 p) {
    Pointer& pt = PointerFor(id);
    if (!pt.down) return;
    PointerEventData& d = pt.data;
    // A release away from the last position counts as a move first, so a drag can begin or get its
    // last step here before it is ended.
    if (p.x != d.position.x || p.y != d.position.y) Move(id, p);
    PointerEventData& e = PointerFor(id).data;
    e.delta = {0, 0};
    e.pointerCurrentRaycast = FirstHit(p);
    // Copied out, with the click target found below, before any handler runs, so the decisions
    // that follow rest on the state at the release.
    GameObject* press = e.pointerPress;
    GameObject* drag = e.pointerDrag;
    bool dragging = e.dragging;
    bool eligible = e.eligibleForClick;
    GameObject* clickTarget = HandlerAbove<IPointerClickHandler>(e.pointerCurrentRaycast.gameObject);
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(PointerFor(id).data); });
    // A click needs the nearest click handler under the release to be the pressed object itself.
    // Pressing A and releasing over B sends A an OnPointerUp and clicks neither.
    if (press && press == clickTarget && eligible)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(PointerFor(id).data); });
    if (dragging && drag) Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(PointerFor(id).data); });
    // The state is cleared last, so the up, click and end-drag handlers still see the press and
    // drag they belong to.
    Pointer& done = PointerFor(id);
    done.down = false;
    done.data.pointerPress = nullptr;
    done.data.rawPointerPress = nullptr;
    done.data.pointerDrag = nullptr;
    done.data.dragging = false;
    done.data.eligibleForClick = false;
}

void UiSystem::DoScroll(Vector2 p, Vector2 delta) {
    GameObject* target = HandlerAbove<IScrollHandler>(FirstHit(p).gameObject);
    // A fresh record is used, so scrolling does not disturb the press or drag of a pointer.
    PointerEventData d;
    d.position = p;
    d.scrollDelta = delta;
    Execute<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(d); });
}

void UiSystem::CancelPointers() {
    // Ends presses through Up() at their last position, so press targets get their OnPointerUp and
    // running drags their OnEndDrag. The loop goes by index because handlers may add pointers.
    for (size_t i = 0; i < pointers_.size(); ++i)
        if (pointers_[i].second.down) Up(pointers_[i].first, pointers_[i].second.data.position);
}

// The static shorthands.
namespace {
// Looked up anew per call, so the static shorthands follow whichever world is current.
UiSystem& Ui() { return World::Current().System<UiSystem>(); }
}  // namespace
std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 p) {
    std::vector<RaycastResult> out;
    Ui().RaycastAll(p, out);
    return out;
}
void EventSystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& out) { Ui().RaycastAll(e.position, out); }
GameObject* EventSystem::currentSelectedGameObject() { return Ui().selected(); }
void EventSystem::SetSelectedGameObject(GameObject* g) { Ui().SetSelected(g); }
void EventSystem::PointerDown(int id, Vector2 p) { Ui().PointerDown(id, p); }
void EventSystem::PointerMove(int id, Vector2 p) { Ui().PointerMove(id, p); }
void EventSystem::PointerUp(int id, Vector2 p) { Ui().PointerUp(id, p); }
void EventSystem::Scroll(Vector2 p, Vector2 d) { Ui().Scroll(p, d); }
void EventSystem::Key(UiKey k) { Ui().Key(k); }
void EventSystem::Char(uint32_t c) { Ui().Char(c); }
void EventSystem::ProcessInput() { Ui().ProcessInput(); }

}  // namespace host
