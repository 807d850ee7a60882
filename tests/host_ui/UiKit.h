#pragma once
// Small builders for interface trees in tests.
#include <string>

#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/ui/Ui.h"

namespace uikit {
using namespace host;

inline RectTransform& Rt(GameObject& g) { return *g.GetComponent<RectTransform>(); }

// A root canvas with a raycaster and (optionally) a scaler for `reference`.
inline GameObject& MakeCanvas(const char* name, Vector2 reference = {0, 0}, float match = 0.0f, int order = 0) {
    GameObject& g = CreateObject(name);
    g.AddComponent<RectTransform>();
    g.AddComponent<Canvas>().sortingOrder = order;
    g.AddComponent<GraphicRaycaster>();
    if (reference.x > 0) {
        auto& s = g.AddComponent<CanvasScaler>();
        s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        s.referenceResolution = reference;
        s.matchWidthOrHeight = match;
    }
    return g;
}

// An element with anchors, pivot, anchored position and size delta.
inline GameObject& MakeRect(GameObject& parent, const char* name, Vector2 aMin, Vector2 aMax, Vector2 pos, Vector2 size,
                            Vector2 pivot = {0.5f, 0.5f}) {
    GameObject& g = CreateObject(name, &parent.transform());
    auto& r = g.AddComponent<RectTransform>();
    r.anchorMin = aMin;
    r.anchorMax = aMax;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    r.pivot = pivot;
    return g;
}

// A centred box of `size` at `pos` from the parent's centre, with an image.
inline GameObject& MakeImage(GameObject& parent, const char* name, Vector2 pos, Vector2 size) {
    GameObject& g = MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    g.AddComponent<Image>();
    return g;
}

inline std::string FirstHit(Vector2 p) {
    auto hits = EventSystem::RaycastAll(p);
    return hits.empty() ? std::string("-") : hits.front().gameObject->name;
}

inline void Click(int id, Vector2 p) {
    EventSystem::PointerDown(id, p);
    EventSystem::PointerUp(id, p);
    EventSystem::ProcessInput();
}

// Screen rectangle of an element (from its corners).
inline Rect ScreenRect(GameObject& g) {
    Vector3 c[4];
    Rt(g).GetWorldCorners(c);
    return Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
}
}  // namespace uikit
