// Hit testing and pointer events: front-most order, canvases and their raycasters, groups
// that block or let pointers through, and several pointers at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiKit.h"

using namespace host;
using namespace uikit;

namespace {
// Follows one pointer at a time, as the game's sticks and grids do, and records what it saw.
struct Tracker : Component, IPointerDownHandler, IDragHandler, IPointerUpHandler, IEndDragHandler {
    int finger = -2;
    std::vector<std::string> seen;
    Vector2 moved;
    void OnPointerDown(PointerEventData& e) override {
        seen.push_back("down" + std::to_string(e.pointerId));
        if (finger == -2) finger = e.pointerId;
    }
    void OnDrag(PointerEventData& e) override {
        seen.push_back("drag" + std::to_string(e.pointerId));
        if (e.pointerId == finger) moved += e.delta;
    }
    void OnEndDrag(PointerEventData& e) override { seen.push_back("end" + std::to_string(e.pointerId)); }
    void OnPointerUp(PointerEventData& e) override {
        seen.push_back("up" + std::to_string(e.pointerId));
        if (e.pointerId == finger) finger = -2;
    }
};

class Input : public ::testing::Test {
protected:
    void SetUp() override { UiSystem::SetScreenSize({800, 600}); }
    void TearDown() override { UiSystem::SetScreenSize({1280, 720}); }
    World world;
};

std::vector<std::string> Names(Vector2 p) {
    std::vector<std::string> out;
    for (auto& h : EventSystem::RaycastAll(p)) out.push_back(h.gameObject->name);
    return out;
}
}  // namespace

TEST_F(Input, RaycastAllListsEverythingUnderThePointFrontMostFirst) {
    GameObject& back = MakeCanvas("Back", {}, 0, 0);
    GameObject& front = MakeCanvas("Front", {}, 0, 5);
    GameObject& panel = MakeImage(back, "Panel", {0, 0}, {400, 400});
    MakeImage(panel, "Cell", {0, 0}, {100, 100});
    MakeImage(panel, "Sibling", {40, 0}, {100, 100});  // a later sibling is drawn over earlier ones
    GameObject& label = MakeImage(panel, "Label", {0, 0}, {100, 100});
    label.GetComponent<Image>()->raycastTarget = false;
    MakeImage(front, "Overlay", {150, 0}, {100, 100});

    EXPECT_EQ(Names({400, 300}), (std::vector<std::string>{"Sibling", "Cell", "Panel"}));
    EXPECT_EQ(Names({560, 300}), (std::vector<std::string>{"Overlay", "Panel"}));
    EXPECT_TRUE(Names({10, 10}).empty());

    // The canvas sorted behind comes in front when its order is raised.
    back.GetComponent<Canvas>()->sortingOrder = 9;
    EXPECT_EQ(Names({560, 300}), (std::vector<std::string>{"Panel", "Overlay"}));
}

TEST_F(Input, OnlyShownCanvasesWithEnabledRaycastersReceivePointers) {
    GameObject& root = MakeCanvas("Root");
    // Screens are canvases below the root, as the screen records hold them.
    GameObject& menu = MakeRect(root, "Menu", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    menu.AddComponent<Canvas>();
    auto& menuCaster = menu.AddComponent<GraphicRaycaster>();
    MakeImage(menu, "MenuButton", {0, 0}, {100, 100});
    GameObject& popup = MakeRect(root, "Popup", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    popup.AddComponent<Canvas>();
    popup.AddComponent<GraphicRaycaster>();
    MakeImage(popup, "PopupButton", {0, 0}, {50, 50});
    // A nested canvas without a raycaster of its own never receives pointers.
    GameObject& deaf = MakeRect(root, "Deaf", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    deaf.AddComponent<Canvas>();
    MakeImage(deaf, "DeafImage", {0, 0}, {20, 20});

    EXPECT_EQ(Names({400, 300}), (std::vector<std::string>{"PopupButton", "MenuButton"}));
    popup.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(Names({400, 300}), (std::vector<std::string>{"MenuButton"}));
    menuCaster.SetEnabled(false);  // shown but deaf
    EXPECT_TRUE(Names({400, 300}).empty());
    UiDrawList list;
    world.System<UiSystem>().BuildDrawList(list);
    EXPECT_EQ(list.quads.size(), 2u) << "the menu and the deaf canvas are still drawn, the hidden popup is not";
}

TEST_F(Input, CanvasGroupsBlockOrLetPointersThrough) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& grid = MakeImage(canvas, "Grid", {0, 0}, {300, 300});
    GameObject& page = MakeRect(canvas, "Page", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& group = page.AddComponent<CanvasGroup>();
    GameObject& tab = MakeImage(page, "Tab", {0, 0}, {100, 100});
    auto& button = tab.AddComponent<Button>();
    int clicks = 0, gridPresses = 0;
    button.onClick.AddListener([&] { ++clicks; });
    auto& gridButton = grid.AddComponent<Button>();
    gridButton.onClick.AddListener([&] { ++gridPresses; });

    Click(0, {400, 300});
    EXPECT_EQ(clicks, 1);

    // A hidden page (opacity 0, not interactable, letting touches through): the grid gets them.
    group.alpha = 0;
    group.interactable = false;
    group.blocksRaycasts = false;
    EXPECT_EQ(FirstHit({400, 300}), "Grid");
    Click(0, {400, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(gridPresses, 1);

    // Blocking but not interactable: the tab takes the touch and does nothing.
    group.blocksRaycasts = true;
    Click(0, {400, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(gridPresses, 1);
    EXPECT_FALSE(button.IsInteractable());

    // A marker that ignores its parents' groups stays opaque and usable on a dimmed button.
    GameObject& marker = MakeImage(tab, "Marker", {0, 0}, {10, 10});
    auto& own = marker.AddComponent<CanvasGroup>();
    own.ignoreParentGroups = true;
    auto& markerButton = marker.AddComponent<Button>();
    group.alpha = 0.5f;
    EXPECT_TRUE(markerButton.IsInteractable());
    UiDrawList list;
    world.System<UiSystem>().BuildDrawList(list);
    ASSERT_EQ(list.quads.size(), 3u);
    EXPECT_FLOAT_EQ(list.quads[1].color.a, 0.5f * 0.5f) << "a disabled tab is tinted and dimmed";
    EXPECT_FLOAT_EQ(list.quads[2].color.a, 1.0f);
}

TEST_F(Input, ButtonClicksOnlyWhenReleasedOverItself) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& a = MakeImage(canvas, "A", {-100, 0}, {100, 100});
    MakeImage(canvas, "B", {100, 0}, {100, 100});
    auto& button = a.AddComponent<Button>();
    button.targetGraphic = a.GetComponent<Image>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    EventSystem::PointerDown(0, {300, 300});
    world.Frame(0.02f);  // queued input is handled in the frame's input step
    EXPECT_TRUE(button.isPressed());
    UiDrawList list;
    world.System<UiSystem>().BuildDrawList(list);
    EXPECT_FLOAT_EQ(list.quads[0].color.r, 0.78f) << "pressed tint";
    EventSystem::PointerMove(0, {500, 300});
    EventSystem::PointerUp(0, {500, 300});
    world.Frame(0.02f);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.isPressed());
    Click(0, {300, 300});
    EXPECT_EQ(clicks, 1);
    button.interactable = false;
    Click(0, {300, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Input, TwoPointersDriveTwoControlsAtOnce) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& left = MakeImage(canvas, "Left", {-200, 0}, {200, 200});
    GameObject& right = MakeImage(canvas, "Right", {200, 0}, {200, 200});
    auto& l = left.AddComponent<Tracker>();
    auto& r = right.AddComponent<Tracker>();

    EventSystem::PointerDown(0, {200, 300});
    EventSystem::PointerDown(1, {600, 300});
    EventSystem::PointerMove(0, {210, 305});
    EventSystem::PointerMove(1, {590, 280});
    EventSystem::PointerMove(0, {230, 305});
    // A third finger on the left control: delivered, but the control keeps its own finger.
    EventSystem::PointerDown(2, {150, 300});
    EventSystem::PointerMove(2, {100, 300});
    EventSystem::PointerUp(2, {100, 300});
    EventSystem::PointerUp(1, {590, 280});
    EventSystem::ProcessInput();

    EXPECT_EQ(l.seen, (std::vector<std::string>{"down0", "drag0", "drag0", "down2", "drag2", "up2", "end2"}));
    EXPECT_EQ(r.seen, (std::vector<std::string>{"down1", "drag1", "up1", "end1"}));
    EXPECT_EQ(l.finger, 0);
    EXPECT_EQ(l.moved, Vector2(30, 5));
    EXPECT_EQ(r.moved, Vector2(-10, -20));
    EXPECT_EQ(r.finger, -2);

    // Drags keep going to the pressed control after the pointer leaves it.
    EventSystem::PointerMove(0, {700, 100});
    EventSystem::PointerUp(0, {700, 100});
    EventSystem::ProcessInput();
    EXPECT_EQ(l.moved, Vector2(500, -200));
    EXPECT_EQ(l.finger, -2);
    EXPECT_EQ(r.seen.size(), 4u);
}

TEST_F(Input, MaskedAndCollapsedElementsAreNotHit) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& view = MakeImage(canvas, "View", {0, 0}, {100, 100});
    view.GetComponent<Image>()->raycastTarget = false;
    view.AddComponent<RectMask2D>();
    MakeImage(view, "Item", {0, 60}, {100, 100});  // half outside the view
    EXPECT_EQ(FirstHit({400, 340}), "Item");
    EXPECT_EQ(FirstHit({400, 380}), "-");
    UiDrawList list;
    world.System<UiSystem>().BuildDrawList(list);
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_TRUE(list.quads[1].clipped);
    EXPECT_EQ(list.quads[1].clip, Rect(350, 250, 100, 100));

    view.transform().SetLocalScale({0, 0, 1});  // a zoom tween starting from nothing
    EXPECT_EQ(FirstHit({400, 300}), "-");
}
