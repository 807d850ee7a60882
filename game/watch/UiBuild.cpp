/*
 * Builds interface objects in code, each helper layering on the one before: a rectangle gains an
 * image to become a panel, and a panel gains a button and a caption. The returned references
 * belong to objects in the world, so callers adjust them but do not free them.
 */
#include "game/watch/UiBuild.h"

#include "host/core/Host.h"
#include "host/ui/Ui.h"

namespace game::ui {

host::GameObject& Canvas(const char* name, int order) {
    host::RegisterUiTypes();
    host::GameObject& g = host::World::Current().CreateObject(name);
    g.AddComponent<host::RectTransform>();
    g.AddComponent<host::Canvas>().sortingOrder = order;
    auto& scaler = g.AddComponent<host::CanvasScaler>();
    scaler.uiScaleMode = host::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1280, 720};
    scaler.matchWidthOrHeight = 0.5f;
    g.AddComponent<host::GraphicRaycaster>();
    return g;
}

host::GameObject& Rect(host::GameObject& parent, const char* name, host::Vector2 aMin, host::Vector2 aMax,
                       host::Vector2 pos, host::Vector2 size, host::Vector2 pivot) {
    // The child goes into its parent's world, which need not be the current one.
    host::GameObject& g = parent.world().CreateObject(name, &parent.transform());
    auto& r = g.AddComponent<host::RectTransform>();
    r.anchorMin = aMin;
    r.anchorMax = aMax;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    r.pivot = pivot;
    return g;
}

host::Image& Panel(host::GameObject& parent, const char* name, host::Vector2 aMin, host::Vector2 aMax, host::Vector2 pos,
                   host::Vector2 size, host::Color color, host::Vector2 pivot) {
    auto& img = Rect(parent, name, aMin, aMax, pos, size, pivot).AddComponent<host::Image>();
    img.color = color;
    return img;
}

host::Text& Label(host::GameObject& parent, const char* name, const std::string& text, int size, int alignment,
                  host::Color color) {
    // Anchors from corner to corner with zero offset and size make the text follow its parent's
    // rectangle.
    return LabelAt(parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0}, text, size, alignment, color);
}

host::Text& LabelAt(host::GameObject& parent, const char* name, host::Vector2 aMin, host::Vector2 aMax, host::Vector2 pos,
                    host::Vector2 size, const std::string& text, int fontSize, int alignment, host::Color color) {
    auto& t = Rect(parent, name, aMin, aMax, pos, size).AddComponent<host::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = static_cast<host::TextAnchor>(alignment);
    t.color = color;
    // Without this the caption would catch the pointer in place of the button beneath it.
    t.raycastTarget = false;
    return t;
}

host::Button& Button(host::GameObject& parent, const char* name, host::Vector2 aMin, host::Vector2 aMax, host::Vector2 pos,
                     host::Vector2 size, const std::string& text, std::function<void()> onClick, host::Text** label) {
    // The image comes first because the button needs a graphic on the same object as its target.
    host::Image& img = Panel(parent, name, aMin, aMax, pos, size, host::Color(0.12f, 0.17f, 0.25f, 0.85f));
    auto& b = img.gameObject().AddComponent<host::Button>();
    b.targetGraphic = &img;
    // An empty callback is not registered; the caller can still add listeners through the returned
    // button.
    if (onClick) b.onClick.AddListener(std::move(onClick));
    host::Text& t = Label(img.gameObject(), "Label", text, 24, static_cast<int>(host::TextAnchor::MiddleCenter));
    // Handed out so that the caller can change the caption later.
    if (label) *label = &t;
    return b;
}

}  // namespace game::ui
