// The interface with a set-up screen's worth of elements: two grids of four quads of 5 x 5
// cells (each a button with a picture and a label), a palette of 33 toggles and a few texts.
// Figures: one frame's layout and draw list, a hit test listing everything under a point,
// and heap allocations per frame once warm.
#include <string>

#include "Bench.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/ui/Ui.h"

namespace {
using namespace host;

// With a zero sizeDelta the rectangle spans exactly the area between its anchors, so children are
// laid out as fractions of their parent and follow its size.
GameObject& Box(GameObject& parent, const char* name, Vector2 aMin, Vector2 aMax) {
    GameObject& g = CreateObject(name, &parent.transform());
    auto& r = g.AddComponent<RectTransform>();
    r.anchorMin = aMin;
    r.anchorMax = aMax;
    r.sizeDelta = {0, 0};
    return g;
}

// The count covers cells and their pictures, toggles and their labels, and the loose texts: 200 *
// 2 + 33 * 2 + 3 = 469. The canvas, grids, quads and palette are left out.
void BuildScreen(int& elements) {
    GameObject& canvas = CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<GraphicRaycaster>();
    auto& s = canvas.AddComponent<CanvasScaler>();
    s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {1280, 720};
    elements = 0;
    for (int side = 0; side < 2; ++side) {
        // The second grid is the first shifted by half the width: 0.05 to 0.45, then 0.55 to 0.95.
        GameObject& grid = Box(canvas, "Grid", {0.05f + side * 0.5f, 0.2f}, {0.45f + side * 0.5f, 0.9f});
        grid.AddComponent<Image>();
        for (int q = 0; q < 4; ++q) {
            // The remainder picks the column and integer division the row, so q = 3 covers 0.5 to
            // 1 on both axes.
            GameObject& quad = Box(grid, "Quad", {0.5f * (q % 2), 0.5f * (q / 2)}, {0.5f * (q % 2) + 0.5f, 0.5f * (q / 2) + 0.5f});
            for (int i = 0; i < 25; ++i) {
                // The inner i / 5 must stay an integer division to give the row: i = 7 is column
                // 2, row 1, so x = 0.4 and y = 0.2.
                float x = (i % 5) / 5.0f, y = (i / 5) / 5.0f;
                GameObject& cell = Box(quad, "Cell", {x, y}, {x + 0.2f, y + 0.2f});
                cell.SetTag("ButtonArmySample");
                cell.AddComponent<Image>();
                cell.AddComponent<Button>();
                // Nested in the cell with a tenth left free on each side, so a point in its middle
                // lies over the picture, the cell, the quad and the grid at once.
                Box(cell, "Army", {0.1f, 0.1f}, {0.9f, 0.9f}).AddComponent<Image>();
                elements += 2;
            }
        }
    }
    GameObject& palette = Box(canvas, "Palette", {0, 0}, {1, 0.18f});
    palette.AddComponent<CanvasGroup>();
    for (int i = 0; i < 33; ++i) {
        GameObject& t = Box(palette, "Toggle", {i / 33.0f, 0}, {(i + 1) / 33.0f, 1});
        t.AddComponent<Image>();
        t.AddComponent<Toggle>();
        Text& label = Box(t, "Label", {0, 0}, {1, 0.3f}).AddComponent<Text>();
        // Labels alternate between ASCII and multi-byte UTF-8 text, so glyphs from both take part
        // in the layout.
        label.text = i % 2 ? "Knight" : "\xE9\xAA\x91\xE5\xA3\xAB";
        label.fontSize = 12;
        elements += 2;
    }
    for (const char* txt : {"<color=#ffd24a>Gold</color> 1200", "Level 12", "\xE5\x85\xB3\xE5\x8D\xA1 12"}) {
        Box(canvas, "Text", {0.4f, 0.92f}, {0.6f, 1}).AddComponent<Text>().text = txt;
        ++elements;
    }
}
}  // namespace

SKIRMORA_BENCH(ui_setup_screen) {
    World w;
    // Exactly 1.5 times the reference resolution on both axes, so the canvas scaler has real
    // scaling to do.
    Screen::SetSize(1920, 1080);
    int elements = 0;
    BuildScreen(elements);
    UiSystem& ui = w.System<UiSystem>();
    UiDrawList list;
    for (int i = 0; i < 3; ++i) ui.BuildDrawList(list);  // warm: glyphs rasterised, buffers grown
    double draw = bench::BestOf([&] {
        double t0 = bench::NowMs();
        for (int i = 0; i < 100; ++i) ui.BuildDrawList(list);
        return (bench::NowMs() - t0) / 100;
    });
    std::vector<RaycastResult> hits;
    double hit = bench::BestOf([&] {
        double t0 = bench::NowMs();
        // The point moves one unit per call, from x = 500 to 599, so the average does not rest on
        // a single position.
        for (int i = 0; i < 100; ++i) ui.RaycastAll({500.0f + i, 600.0f}, hits);
        return (bench::NowMs() - t0) / 100;
    });
    // Counted apart from the timing, over ten rounds of one draw list and one hit test each. The
    // division is an integer one, so fewer than ten allocations in total are reported as 0.
    long long a0 = bench::AllocationCount();
    for (int i = 0; i < 10; ++i) {
        ui.BuildDrawList(list);
        // The last of these calls also leaves the hits whose number is reported, so that figure
        // belongs to this fixed point.
        ui.RaycastAll({500, 600}, hits);
    }
    long long allocs = (bench::AllocationCount() - a0) / 10;
    bench::Report("ui_setup_screen")
        .integer("elements", elements)
        .integer("quads", static_cast<long long>(list.quads.size()))
        .num("draw_list_ms", draw)
        .num("raycast_all_ms", hit)
        .integer("hits", static_cast<long long>(hits.size()))
        .integer("allocations_per_frame", allocs);
    // The screen size is static and outlives this world, so it is set back for whatever scenario
    // runs next.
    Screen::SetSize(1280, 720);
}
