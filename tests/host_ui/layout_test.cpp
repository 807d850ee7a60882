// Rectangles: anchoring and stretching as the screen changes, offsets, and moves made
// through the Transform.
#include <gtest/gtest.h>

#include "UiKit.h"

using namespace host;
using namespace uikit;

namespace {
class Layout : public ::testing::Test {
protected:
    void SetUp() override { UiSystem::SetScreenSize({800, 600}); }
    void TearDown() override { UiSystem::SetScreenSize({1280, 720}); }
    World world;
};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}
}  // namespace

TEST_F(Layout, AnchoredAndStretchedElementsFollowTheScreen) {
    GameObject& canvas = MakeCanvas("Canvas", {800, 600}, 0.5f);
    // A panel filling the canvas less 10 units on each side, a button pinned to the top-right
    // corner, and a bar stretched along the bottom edge with a fixed height.
    GameObject& panel = MakeRect(canvas, "Panel", {0, 0}, {1, 1}, {0, 0}, {-20, -20});
    GameObject& corner = MakeRect(panel, "Corner", {1, 1}, {1, 1}, {-5, -5}, {100, 50}, {1, 1});
    GameObject& bar = MakeRect(panel, "Bar", {0, 0}, {1, 0}, {0, 0}, {0, 40}, {0.5f, 0});

    struct Case {
        Vector2 screen;
        float scale;  // the scaler's factor: width and height ratios blended half and half
    };
    for (Case c : {Case{{800, 600}, 1.0f}, Case{{1600, 1200}, 2.0f}, Case{{1600, 600}, 1.41421356f}, Case{{600, 1200}, 1.22474487f}}) {
        SCOPED_TRACE(c.screen.x);
        UiSystem::SetScreenSize(c.screen);
        world.System<UiSystem>().Layout();
        float s = c.scale;
        ExpectRect(ScreenRect(canvas), 0, 0, c.screen.x, c.screen.y);
        ExpectRect(ScreenRect(panel), 10 * s, 10 * s, c.screen.x - 20 * s, c.screen.y - 20 * s);
        ExpectRect(ScreenRect(corner), c.screen.x - 15 * s - 100 * s, c.screen.y - 15 * s - 50 * s, 100 * s, 50 * s);
        ExpectRect(ScreenRect(bar), 10 * s, 10 * s, c.screen.x - 20 * s, 40 * s);
    }
}

TEST_F(Layout, ScalerMatchesWidthOrHeight) {
    CanvasScaler s;
    s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {800, 600};
    s.matchWidthOrHeight = 0;
    EXPECT_NEAR(s.ScaleFor({1600, 900}), 2.0f, 1e-5f);
    s.matchWidthOrHeight = 1;
    EXPECT_NEAR(s.ScaleFor({1600, 900}), 1.5f, 1e-5f);
    s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    s.scaleFactor = 1.25f;
    EXPECT_NEAR(s.ScaleFor({1600, 900}), 1.25f, 1e-5f);
}

TEST_F(Layout, OffsetsAndSizesKeepEachOtherConsistent) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& area = MakeRect(canvas, "Area", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    GameObject& cell = MakeRect(area, "Cell", {0, 1}, {0, 1}, {40, -40}, {76, 76});
    RectTransform& r = Rt(cell);
    EXPECT_EQ(r.offsetMin(), Vector2(2, -78));
    EXPECT_EQ(r.offsetMax(), Vector2(78, -2));

    // Turning the offsets into anchor fractions keeps the place and makes it follow the parent.
    Vector2 S{400, 400};
    r.anchorMin = {r.anchorMin.x + r.offsetMin().x / S.x, r.anchorMin.y + r.offsetMin().y / S.y};
    r.anchorMax = {r.anchorMax.x + r.offsetMax().x / S.x, r.anchorMax.y + r.offsetMax().y / S.y};
    r.SetOffsetMin({0, 0});
    r.SetOffsetMax({0, 0});
    ExpectRect(ScreenRect(cell), 200 + 2, 500 - 78, 76, 76);
    Rt(area).SetSizeDelta({200, 200});
    ExpectRect(ScreenRect(cell), 300 + 1, 400 - 39, 38, 38);

    Rt(area).SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_FLOAT_EQ(Rt(area).rect().width, 300);
    Rt(cell).Stretch();
    ExpectRect(ScreenRect(cell), ScreenRect(area).x, ScreenRect(area).y, 300, 200);
}

TEST_F(Layout, MovesThroughTheTransformBecomeTheAnchoredPosition) {
    GameObject& canvas = MakeCanvas("Canvas", {400, 300});  // scale 2 on 800 x 600
    GameObject& a = MakeRect(canvas, "A", {0, 0}, {0, 0}, {50, 50}, {20, 20});
    GameObject& b = MakeRect(canvas, "B", {1, 1}, {1, 1}, {-50, -50}, {40, 40});
    GameObject& knob = MakeRect(a, "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    world.System<UiSystem>().Layout();
    EXPECT_EQ(knob.transform().position(), Vector3(100, 100, 0));

    // A world move (what a thumb stick does with its knob) is read back as anchored position.
    knob.transform().SetPosition({130, 90, 0});
    Rt(knob).Sync();
    EXPECT_EQ(Rt(knob).anchoredPosition, Vector2(15, -5));

    // Re-parenting that keeps the world place keeps the screen rectangle.
    Rect before = ScreenRect(knob);
    knob.transform().SetParent(&b.transform(), true);
    ExpectRect(ScreenRect(knob), before.x, before.y, before.width, before.height);
    // Re-parenting without it keeps the anchored values instead.
    Rt(knob).SyncChain();
    EXPECT_EQ(Rt(knob).anchoredPosition, Vector2(-285, -205));
    knob.transform().SetParent(&a.transform(), false);
    Rt(knob).SyncChain();
    EXPECT_EQ(Rt(knob).anchoredPosition, Vector2(-285, -205));
    EXPECT_EQ(knob.transform().position(), Vector3(100 - 570, 100 - 410, 0));
}
