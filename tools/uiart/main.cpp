// uiart: draws the interface pictures into content/Ui/Art/ (PNG files and Sprites.json, the
// list the screens load with each picture's nine-slice borders). Every picture is drawn
// from a few shapes with one light direction and one palette, so they stay of a piece;
// regenerate with `ninja uiart-pictures` (or build/bin/uiart content/Ui/Art) after a change.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/render/Texture.h"

namespace {

// Channels run 0 to 1 and are straight, not premultiplied by alpha. Canvas::Fill multiplies and
// divides by alpha itself, so colours handed to it must not be scaled beforehand.
struct Rgba {
    float r, g, b, a;
};
// Takes 0xRRGGBB; bits above the low 24 are ignored, so alpha comes only from the second argument.
// 0xF2C14E gives 242/255, 193/255 and 78/255, about 0.95, 0.76, 0.31.
Rgba Hex(unsigned v, float a = 1.0f) {
    return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, a};
}
// Alpha is blended along with the colour. t is not clamped, so the caller keeps it within 0 to 1;
// Vertical does so because Fill passes it pixel centres divided by the picture's height.
Rgba Mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// A picture drawn with signed distances: negative inside a shape, in pixels.
struct Canvas {
    int w, h;
    // Row by row with y growing downwards, so pixel (x, y) sits at y * w + x. It starts fully
    // transparent, and what no shape covers stays so in the PNG.
    std::vector<Rgba> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * static_cast<size_t>(h_), Rgba{0, 0, 0, 0}) {}

    // Paints where `dist` < 0, coloured by `paint` (x, y in 0..1 of the picture), with one
    // pixel of antialiasing.
    void Fill(const std::function<float(float, float)>& dist, const std::function<Rgba(float, float)>& paint) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Distances are measured at the pixel's centre. A shape edge on a whole coordinate
                // therefore lies half a pixel from the nearest centres, which makes straight edges
                // come out sharp.
                float fx = x + 0.5f, fy = y + 0.5f;
                // A distance of -0.5 or less covers the pixel fully, 0 covers half, and 0.5 or
                // more leaves it untouched; 0.2 gives 0.3. This holds only while `dist` grows by
                // about one per pixel, so a scaled distance would blur or harden the edge.
                float cover = std::clamp(0.5f - dist(fx, fy), 0.0f, 1.0f);
                if (cover <= 0) continue;
                // The paint gets its position within the whole canvas, not within the shape, so a
                // small shape shows only its slice of a gradient.
                Rgba c = paint(fx / w, fy / h);
                float a = c.a * cover;
                Rgba& d = px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
                // Usual "over" blending: the new colour covers what is already there, so the order
                // of Fill calls is the stacking order. White at 0.35 over an opaque pixel gives
                // 0.35 + 1 * 0.65 = 1, still opaque.
                float out = a + d.a * (1 - a);
                // A paint with zero alpha on a still transparent pixel would make the divisions
                // below 0 / 0.
                if (out <= 0) continue;
                // Each side is weighted by its own alpha, and dividing by the result turns the sum
                // back into straight colour. Without the division, soft edges over transparency
                // would darken.
                d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
                d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
                d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
                d.a = out;
            }
    }
    void Fill(const std::function<float(float, float)>& dist, Rgba c) {
        Fill(dist, [c](float, float) { return c; });
    }
    bool Save(const std::string& path) const {
        // Four bytes per pixel in the order r, g, b, a, with the rows as in px. Values are clamped
        // before rounding because a number outside 0 to 255 would not fit a byte; 0.5 becomes 128.
        std::vector<uint8_t> rgba(px.size() * 4);
        for (size_t i = 0; i < px.size(); ++i) {
            rgba[i * 4 + 0] = static_cast<uint8_t>(std::lround(std::clamp(px[i].r, 0.0f, 1.0f) * 255));
            rgba[i * 4 + 1] = static_cast<uint8_t>(std::lround(std::clamp(px[i].g, 0.0f, 1.0f) * 255));
            rgba[i * 4 + 2] = static_cast<uint8_t>(std::lround(std::clamp(px[i].b, 0.0f, 1.0f) * 255));
            rgba[i * 4 + 3] = static_cast<uint8_t>(std::lround(std::clamp(px[i].a, 0.0f, 1.0f) * 255));
        }
        return host::WritePng(path, w, h, rgba, true);
    }
};

using Dist = std::function<float(float, float)>;

// Distance to a rectangle shrunk by r, less r, which rounds the corners. Keep r within half the
// shorter side, or hx or hy turns negative and the sides are pulled in. Callers wanting square
// corners pass 0.01.
Dist RoundRect(float x0, float y0, float x1, float y1, float r) {
    return [=](float x, float y) {
        // For RoundRect(2, 2, 94, 94, 24) the centre is 48 and hx is 46 - 24 = 22. At (94, 48), qx
        // is 46 - 22 = 24 and qy is -22, so the result is 24 - 24 = 0, right on the edge.
        float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
        float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        // The square root counts only outside the shrunk rectangle, and the min term only inside
        // it, where it is the negative distance to the nearest side. One of the two is zero at any
        // point.
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
    };
}
Dist Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
// A thick line with round ends.
Dist Segment(float ax, float ay, float bx, float by, float r) {
    return [=](float x, float y) {
        float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        // Finds the nearest point on the line, held between its ends, which is what rounds them.
        // From (14, 34) to (27, 47), the point (27, 34) gives t = 169 / 338 = 0.5. The two ends
        // must differ, since the squared length is the divisor.
        float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return std::hypot(px - dx * t, py - dy * t) - r;
    };
}
// A convex polygon, corners in either turning order.
Dist Polygon(std::vector<std::pair<float, float>> pts) {
    // Twice the signed area by the shoelace sum; only its sign is used, to tell which way the
    // corners turn.
    float area = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        auto [ax, ay] = pts[i];
        auto [bx, by] = pts[(i + 1) % pts.size()];
        area += ax * by - bx * ay;
    }
    float turn = area < 0 ? -1.0f : 1.0f;  // outward normals either way
    return [=](float x, float y) {
        // The largest distance over the edge lines wins, so a point is inside only when it is
        // behind all of them. That is why the corners must be convex. Beyond a corner the value is
        // less than the true distance, so Grow keeps polygon corners pointed instead of rounding
        // them.
        float d = -1e9f;
        for (size_t i = 0; i < pts.size(); ++i) {
            auto [ax, ay] = pts[i];
            auto [bx, by] = pts[(i + 1) % pts.size()];
            // The edge turned by a right angle. For (128, 14), (110, 36), (146, 36) the sum is
            // -792, so turn is -1 and the bottom edge gets (0, 36), pointing down and away from
            // the tip. Neighbouring corners must differ, as the length of this vector is a
            // divisor.
            float nx = (by - ay) * turn, ny = -(bx - ax) * turn;
            float len = std::hypot(nx, ny);
            d = std::max(d, ((x - ax) * nx + (y - ay) * ny) / len);
        }
        return d;
    };
}
Dist Union(Dist a, Dist b) {
    // Filling a union in one pass gives the parts a single antialiased outline, with no seam where
    // they overlap. Inside, the value is the depth in the deeper part, so a negative Grow shrinks
    // each part on its own.
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Dist Minus(Dist a, Dist b) {
    // Negating b swaps its inside and outside, and the max keeps only points that are in a and out
    // of b. The cut edge is antialiased like an outer one.
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Dist Grow(Dist a, float by) {
    // A positive `by` moves the edge outwards by that many pixels and a negative one inwards: at
    // distance -2, growing by -3 gives 1, now outside.
    return [=](float x, float y) { return a(x, y) - by; };
}

// Light from the top: lighter above, darker below.
std::function<Rgba(float, float)> Vertical(Rgba top, Rgba bottom) {
    // y is the height within the whole canvas, so shapes in one picture share one run of light. In
    // the 96 pixel Gold picture the upper ingot starts about 0.29 down and the lower ones about
    // 0.6, which makes those darker.
    return [=](float, float y) { return Mix(top, bottom, y); };
}

// A raised plate: dark outline, body with a top-lit gradient, a thin highlight along the top.
void Plate(Canvas& c, Dist shape, Rgba top, Rgba bottom, Rgba outline, float edge = 3) {
    // The whole shape is painted in the outline colour first; the body, shrunk by `edge`, then
    // covers all but a rim of that width.
    c.Fill(shape, outline);
    Dist body = Grow(shape, -edge);
    c.Fill(body, Vertical(top, bottom));
    // The highlight: the body's top rim, where the body moved down by 3 pixels no longer is.
    c.Fill(Minus(Grow(body, -1), [=](float x, float y) { return body(x, y - 3); }), Rgba{1, 1, 1, 0.35f});
}

// One picture to make. main hands `draw` a transparent canvas of w by h. The name serves as both
// the PNG's file name and its key in Sprites.json, so two entries sharing one would overwrite the
// same file.
struct Art {
    std::string name;
    int w, h;
    float border;  // nine-slice border in pixels (0: drawn whole)
    std::function<void(Canvas&)> draw;
};

const Rgba kInk = Hex(0x0D1B2A);
const Rgba kGold = Hex(0xF2C14E), kGoldDark = Hex(0xB07A1E);
const Rgba kWhite = Hex(0xFFFFFF);

void Star(Canvas& c, float cx, float cy, float r, Rgba col) {
    std::vector<std::pair<float, float>> outer;
    for (int i = 0; i < 5; ++i) {
        // Starts a quarter turn back, which points up because y grows downwards, and goes on by a
        // fifth of a turn (1.2566 radians) for each point.
        float a = -1.5708f + i * 1.2566f;
        outer.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    // Five triangles from the centre through each point: a star made of convex pieces.
    for (int i = 0; i < 5; ++i) {
        float a = -1.5708f + i * 1.2566f;
        // The half width of 0.63 is slightly more than a tenth of a turn (0.6283), so neighbouring
        // pieces overlap a little. The colour should be opaque, because a see-through one would
        // show twice there.
        float l = a - 0.63f, rr = a + 0.63f, ri = r * 0.42f;
        c.Fill(Polygon({{cx + ri * std::cos(l), cy + ri * std::sin(l)}, outer[static_cast<size_t>(i)],
                        {cx + ri * std::cos(rr), cy + ri * std::sin(rr)}, {cx, cy}}),
               col);
    }
    // Hides the antialiased seams that run from the centre out to 0.42 r, where the pieces meet;
    // at 0.45 r the disc reaches just past them.
    c.Fill(Circle(cx, cy, r * 0.45f), col);
}

// Runs from the grip's end at a to the blade's tip at b, which must differ. s scales only the
// thickness and the guard's width; the length comes from the two points.
void Sword(Canvas& c, float ax, float ay, float bx, float by, float s) {
    float dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
    float ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
    // The guard sits 28% of the way along. In the logo's first sword, from (28, 130) to (92, 14),
    // that is about (45.9, 97.5).
    float gx = ax + ux * len * 0.28f, gy = ay + uy * len * 0.28f;  // guard
    c.Fill(Segment(ax, ay, gx, gy, 4.5f * s), Hex(0x6B3F1F));
    c.Fill(Segment(gx - nx * 16 * s, gy - ny * 16 * s, gx + nx * 16 * s, gy + ny * 16 * s, 4 * s), kGold);
    // Painted last so that the blade's base, 12 * s wide, lies over the guard.
    c.Fill(Polygon({{gx + nx * 6 * s, gy + ny * 6 * s}, {bx, by}, {gx - nx * 6 * s, gy - ny * 6 * s}}),
           Vertical(Hex(0xF4F7FA), Hex(0xA9B6C4)));
}

// The list order is the order in which pictures are drawn and listed in Sprites.json. The `draw`
// functions run after this function has returned, so they must not hold references to its locals.
std::vector<Art> AllArt() {
    std::vector<Art> a;
    auto plateArt = [&](const char* name, Rgba top, Rgba bottom, Rgba outline) {
        // The inner lambda copies the colours, since plateArt's parameters are gone by the time it
        // runs. The rounded corner ends at 2 + 24 = 26 pixels, inside the 32 pixel border, so the
        // middle slices that stretch hold only straight edges.
        a.push_back({name, 96, 96, 32, [=](Canvas& c) { Plate(c, RoundRect(2, 2, 94, 94, 24), top, bottom, outline); }});
    };
    plateArt("Button", Hex(0x4A90D9), Hex(0x22589A), Hex(0x0F2C4F));
    plateArt("ButtonGo", Hex(0x6FD35A), Hex(0x2E8A2A), Hex(0x154A14));
    plateArt("Tab", Hex(0x3E5670), Hex(0x2A3D52), Hex(0x101D2B));
    plateArt("TabOn", Hex(0xF0B847), Hex(0xB57A1C), Hex(0x5A3A08));
    // The same shape and colours as ButtonGo, kept as its own entry, so a change to one does not
    // reach the other.
    a.push_back({"LevelDone", 96, 96, 32, [](Canvas& c) {
                     Plate(c, RoundRect(2, 2, 94, 94, 24), Hex(0x6FD35A), Hex(0x2E8A2A), Hex(0x154A14));
                 }});
    a.push_back({"Panel", 128, 128, 44, [](Canvas& c) {
                     // The shadow goes first and reaches y = 128, while the rim above it ends at
                     // 124, so 4 pixels show below the panel and 2 at each side.
                     c.Fill(RoundRect(0, 2, 128, 128, 30), Rgba{0, 0, 0, 0.35f});
                     c.Fill(RoundRect(2, 0, 126, 124, 28), Hex(0x6F93BA));
                     // Each inner layer is 4 pixels further in with a radius 4 smaller (28, 24,
                     // 20), which keeps the corners concentric and the rims even.
                     c.Fill(RoundRect(6, 4, 122, 120, 24), Vertical(Hex(0x2A4360), Hex(0x1A2B3E)));
                     c.Fill(RoundRect(10, 8, 118, 116, 20), Vertical(Hex(0x253B55), Hex(0x1C2E42)));
                 }});
    a.push_back({"Pill", 64, 64, 30, [](Canvas& c) { c.Fill(RoundRect(1, 1, 63, 63, 30), kWhite); }});
    a.push_back({"Bar", 64, 64, 8, [](Canvas& c) {
                     // Fills the canvas right to its edge: the outermost pixel centres are at
                     // distance -0.5, which Fill counts as full cover, so no soft border appears.
                     c.Fill(RoundRect(0, 0, 64, 64, 0.01f), Vertical(Hex(0xFFFFFF), Hex(0xD0D8E0)));
                 }});
    a.push_back({"BarBack", 64, 28, 13, [](Canvas& c) { c.Fill(RoundRect(0.5f, 0.5f, 63.5f, 27.5f, 13), kWhite); }});
    a.push_back({"BarFill", 64, 28, 0, [](Canvas& c) {
                     // Shares BarBack's canvas size but lies 1.5 pixels further in on each side,
                     // so the two line up when drawn over each other at the same size.
                     c.Fill(RoundRect(2, 2, 62, 26, 11), Vertical(Hex(0xFFFFFF), Hex(0xC8D0D8)));
                 }});
    a.push_back({"ToggleBox", 64, 64, 0, [](Canvas& c) {
                     c.Fill(RoundRect(1, 1, 63, 63, 14), Hex(0x7FA3C9));
                     c.Fill(RoundRect(5, 5, 59, 59, 10), Hex(0x15202C));
                 }});
    a.push_back({"Check", 64, 64, 0, [](Canvas& c) {
                     // The strokes share the point (27, 47), where their round ends close the
                     // joint. The mark spans 8 to 56 across and 11 to 53 down, within ToggleBox's
                     // inner square of 5 to 59.
                     c.Fill(Union(Segment(14, 34, 27, 47, 6), Segment(27, 47, 50, 17, 6)), kWhite);
                 }});
    a.push_back({"Round", 128, 128, 0, [](Canvas& c) {
                     Plate(c, Circle(64, 64, 61), Hex(0x4A90D9), Hex(0x22589A), Hex(0x0F2C4F), 4);
                 }});
    // The daily reward's stars: one per online win counted, gold when won, a dark hollow until then.
    a.push_back({"StarOn", 64, 64, 0, [](Canvas& c) {
                     Star(c, 32, 34, 30, kGoldDark);
                     Star(c, 32, 33, 25, kGold);
                 }});
    a.push_back({"StarOff", 64, 64, 0, [](Canvas& c) {
                     Star(c, 32, 34, 30, Hex(0x5A6B7E));
                     Star(c, 32, 33, 25, Hex(0x22364C));
                 }});
    // The battle's thumb sticks: a see-through well with a light rim and four arrows pointing the
    // ways it moves, and the knob, a raised light disc a thumb can find without looking.
    a.push_back({"StickBack", 256, 256, 0, [](Canvas& c) {
                     c.Fill(Circle(128, 128, 124), Rgba{0.05f, 0.08f, 0.12f, 0.38f});
                     c.Fill(Minus(Circle(128, 128, 124), Circle(128, 128, 116)), Rgba{1, 1, 1, 0.55f});
                     c.Fill(Minus(Circle(128, 128, 84), Circle(128, 128, 80)), Rgba{1, 1, 1, 0.18f});
                     const Rgba arrow{1, 1, 1, 0.7f};
                     // The tip is 114 pixels from the centre, short of the rim's inner edge at
                     // 116, and the base is 92 away, outside the faint ring that ends at 84. The
                     // other three arrows keep the same distances.
                     c.Fill(Polygon({{128, 14}, {110, 36}, {146, 36}}), arrow);
                     c.Fill(Polygon({{128, 242}, {110, 220}, {146, 220}}), arrow);
                     c.Fill(Polygon({{14, 128}, {36, 110}, {36, 146}}), arrow);
                     c.Fill(Polygon({{242, 128}, {220, 110}, {220, 146}}), arrow);
                 }});
    a.push_back({"StickKnob", 128, 128, 0, [](Canvas& c) {
                     // The shadow's bottom is at 68 + 60 = 128, exactly the canvas edge, and the
                     // knob's is at 121, so 7 pixels show beneath it. Moving or enlarging the
                     // shadow would cut it off flat.
                     c.Fill(Circle(64, 68, 60), Rgba{0, 0, 0, 0.3f});
                     Plate(c, Circle(64, 63, 58), Hex(0xF4F7FA), Hex(0xB9C4D0), Hex(0x3C4A5A), 4);
                     c.Fill(Minus(Circle(64, 63, 30), Circle(64, 63, 26)), Rgba{0.24f, 0.3f, 0.38f, 0.45f});
                 }});
    a.push_back({"IconBack", 96, 96, 0, [](Canvas& c) {
                     c.Fill(Union(Union(Segment(30, 48, 54, 24, 8), Segment(30, 48, 54, 72, 8)), Segment(30, 48, 72, 48, 8)),
                            kWhite);
                 }});
    a.push_back({"IconPause", 96, 96, 0, [](Canvas& c) {
                     c.Fill(Union(RoundRect(26, 22, 42, 74, 5), RoundRect(54, 22, 70, 74, 5)), kWhite);
                 }});
    a.push_back({"Coin", 96, 96, 0, [](Canvas& c) {
                     c.Fill(Circle(48, 50, 44), kGoldDark);
                     // Set 3 pixels higher than the dark disc and 1 pixel smaller, so the dark
                     // edge shows 4 pixels at the bottom and none at the top, like a coin's
                     // thickness.
                     c.Fill(Circle(48, 47, 43), Vertical(Hex(0xFFE08A), Hex(0xE0A030)));
                     // The gradient is reversed, darker above, so under light from the top this
                     // inner disc looks sunken.
                     c.Fill(Circle(48, 47, 33), Vertical(Hex(0xE9A93A), Hex(0xFFD76A)));
                     Star(c, 48, 48, 22, Hex(0xFFF2C4));
                 }});
    // The set-up budget's gold, told apart from the coins: three ingots stacked.
    a.push_back({"Gold", 96, 96, 0, [](Canvas& c) {
                     auto ingot = [&](float x, float y) {
                         Dist body = Polygon({{x - 26, y + 14}, {x + 26, y + 14}, {x + 17, y - 12}, {x - 17, y - 12}});
                         c.Fill(Grow(body, 2.5f), Hex(0x7A4E10));
                         c.Fill(body, Vertical(Hex(0xFFE08A), Hex(0xD89A2A)));
                         c.Fill(Polygon({{x - 13, y - 8}, {x + 13, y - 8}, {x + 16, y - 1}, {x - 16, y - 1}}), Rgba{1, 1, 1, 0.45f});
                     };
                     // Order matters: the second ingot covers the first where they overlap between
                     // x = 42 and 54, and the upper one is laid over both.
                     ingot(28, 70);
                     ingot(68, 70);
                     ingot(48, 40);
                 }});
    // The battle aids' icons: a shield with a cross (the army unhurt), a burst (the enemy gone).
    a.push_back({"IconShield", 96, 96, 0, [](Canvas& c) {
                     // The triangle starts 4 pixels above the rectangle's lower edge, so the two
                     // parts overlap rather than merely touch.
                     Dist shield = Union(RoundRect(18, 12, 78, 52, 8), Polygon({{18, 48}, {78, 48}, {48, 88}}));
                     c.Fill(shield, Hex(0x0F2C4F));
                     c.Fill(Grow(shield, -5), Vertical(Hex(0x8FE08A), Hex(0x2E8A2A)));
                     c.Fill(Union(RoundRect(42, 22, 54, 66, 3), RoundRect(28, 36, 68, 48, 3)), kWhite);
                 }});
    a.push_back({"IconBurst", 96, 96, 0, [](Canvas& c) {
                     std::vector<std::pair<float, float>> tips;
                     for (int i = 0; i < 8; ++i) {
                         float t = i * 0.7854f;
                         tips.push_back({48 + 44 * std::cos(t), 48 + 44 * std::sin(t)});
                     }
                     for (int i = 0; i < 8; ++i) {
                         // Spikes are an eighth of a turn (0.7854) apart and 0.3 to either side,
                         // so gaps remain between them. Their widest points, 18 from the centre,
                         // are hidden by the 24 pixel disc painted afterwards.
                         float l = i * 0.7854f - 0.3f, r = i * 0.7854f + 0.3f;
                         c.Fill(Polygon({{48 + 18 * std::cos(l), 48 + 18 * std::sin(l)}, tips[static_cast<size_t>(i)],
                                         {48 + 18 * std::cos(r), 48 + 18 * std::sin(r)}, {48, 48}}),
                                Hex(0xC8343F));
                     }
                     c.Fill(Circle(48, 48, 24), Hex(0xF08A2A));
                     c.Fill(Circle(48, 48, 13), Hex(0xFFF2C4));
                 }});
    // A rewarded video's mark: a play sign on a small disc.
    a.push_back({"IconVideo", 64, 64, 0, [](Canvas& c) {
                     c.Fill(Circle(32, 32, 30), Hex(0x0F2C4F));
                     c.Fill(Circle(32, 32, 26), Hex(0xF0B847));
                     // The corners average to (32, 32), the disc's centre: (25 + 25 + 46) / 3 =
                     // 32. Centring the triangle by its bounding box instead would make it look
                     // shifted.
                     c.Fill(Polygon({{25, 19}, {25, 45}, {46, 32}}), kWhite);
                 }});
    a.push_back({"Lock", 96, 96, 0, [](Canvas& c) {
                     Dist ring = Minus(Circle(48, 40, 24), Circle(48, 40, 14));
                     // Cuts away everything from y = 40 down, the ring's centre line, leaving the
                     // upper half as an arch.
                     c.Fill(Minus(ring, RoundRect(0, 40, 96, 96, 0.01f)), Hex(0xB8C2CC));
                     c.Fill(Union(Segment(24, 40, 24, 50, 5), Segment(72, 40, 72, 50, 5)), Hex(0xB8C2CC));
                     // Painted after the metal parts so that the body, from y = 44 down, hides
                     // their lower ends, which reach y = 55.
                     Plate(c, RoundRect(16, 44, 80, 90, 10), kGold, kGoldDark, Hex(0x5A3A08));
                     c.Fill(Union(Circle(48, 62, 7), Segment(48, 62, 48, 76, 4)), Hex(0x3A2508));
                 }});
    a.push_back({"Logo", 640, 150, 0, [](Canvas& c) {
                     // A ribbon banner with a shield and crossed swords at each end; the title
                     // text is drawn over it by the screens, in the player's language.
                     c.Fill(Polygon({{40, 50}, {120, 50}, {120, 128}, {40, 128}, {70, 89}}), Hex(0x7A1620));
                     c.Fill(Polygon({{520, 50}, {600, 50}, {570, 89}, {600, 128}, {520, 128}}), Hex(0x7A1620));
                     // The band runs from x = 96 to 544 and is painted over the two side pieces,
                     // whose inner edges at 120 and 520 are tucked beneath it.
                     c.Fill(RoundRect(96, 28, 544, 122, 18), kGoldDark);
                     c.Fill(RoundRect(102, 33, 538, 116, 14), Vertical(Hex(0xC8343F), Hex(0x8A1A24)));
                     c.Fill(Minus(RoundRect(110, 40, 530, 109, 10), RoundRect(114, 44, 526, 105, 8)), Rgba{1, 0.85f, 0.5f, 0.55f});
                     // The two centres are mirrored about the middle of the 640 pixel banner: 320
                     // - 258 and 320 + 258. At each, the shield comes after the swords and covers
                     // their crossing.
                     for (float cx : {62.0f, 578.0f}) {
                         Sword(c, cx - 34, 130, cx + 30, 14, 1.0f);
                         Sword(c, cx + 34, 130, cx - 30, 14, 1.0f);
                         Dist shield = Union(RoundRect(cx - 30, 30, cx + 30, 84, 8),
                                             Polygon({{cx - 30, 80}, {cx + 30, 80}, {cx, 124}}));
                         c.Fill(shield, kGoldDark);
                         c.Fill(Grow(shield, -5), Vertical(Hex(0x3B7BC8), Hex(0x1D4A86)));
                         Star(c, cx, 68, 16, kGold);
                     }
                 }});
    auto shieldArt = [&](const char* name, Rgba top, Rgba bottom, bool broken) {
        // Copies the colours and the flag, because this runs long after shieldArt has returned;
        // `a` is used only by the outer lambda, while the list is being built.
        a.push_back({name, 160, 160, 0, [=](Canvas& c) {
                         Dist shield = Union(RoundRect(24, 14, 136, 84, 14), Polygon({{24, 78}, {136, 78}, {80, 150}}));
                         c.Fill(Grow(shield, 2), Rgba{0, 0, 0, 0.35f});
                         c.Fill(shield, kGoldDark);
                         Dist inner = Grow(shield, -7);
                         if (broken) inner = Minus(inner, Polygon({{74, 8}, {90, 8}, {72, 70}, {94, 96}, {70, 160}, {62, 160}, {80, 96}, {58, 70}}));
                         c.Fill(inner, Vertical(top, bottom));
                         if (!broken) Star(c, 80, 74, 30, kGold);
                     }});
    };
    shieldArt("ResultBlue", Hex(0x4A90D9), Hex(0x1D4A86), false);
    shieldArt("ResultRed", Hex(0xE0505A), Hex(0x8A1A24), false);
    shieldArt("ResultLose", Hex(0x8A96A3), Hex(0x4A5460), true);
    a.push_back({"ResultWin", 160, 160, 0, [](Canvas& c) {
                     // A crown over a laurel of two arcs.
                     for (int s = -1; s <= 1; s += 2)
                         for (int i = 0; i < 6; ++i) {
                             float t = 0.35f + i * 0.17f;
                             // s mirrors the leaves about x = 80. The first is about 20 pixels out
                             // at y = 83 and the last about 54 out at y = 133, so each arc runs
                             // down and outwards; the crown, painted later, covers part of them.
                             float x = 80 + s * 58 * std::sin(t), y = 92 + 50 * std::cos(t) * -0.2f + i * 9;
                             c.Fill(Circle(x, y, 9), Hex(0x3E9A3A));
                         }
                     // The crown as convex pieces: a band and three points.
                     Dist crown = Union(Union(Polygon({{30, 120}, {30, 84}, {130, 84}, {130, 120}}),
                                              Polygon({{30, 88}, {30, 56}, {62, 92}})),
                                        Union(Polygon({{56, 92}, {80, 40}, {104, 92}}), Polygon({{98, 92}, {130, 56}, {130, 88}})));
                     // Polygon corners stay pointed when grown, so at the middle point, with its
                     // tip at y = 40, the rim reaches about 12 pixels higher, not 5.
                     c.Fill(Grow(crown, 5), kGoldDark);
                     c.Fill(crown, Vertical(Hex(0xFFE08A), Hex(0xD89A2A)));
                     c.Fill(RoundRect(30, 118, 130, 136, 4), kGoldDark);
                     // The jewels sit on the crown's tips, at y = 40 in the middle and 56 at the
                     // sides. Comparing with 80 is exact because the value comes straight from the
                     // list; move these along with the crown's corners.
                     for (float x : {30.0f, 80.0f, 130.0f}) c.Fill(Circle(x, x == 80 ? 40 : 56, 9), Hex(0xFFF2C4));
                     c.Fill(Circle(80, 100, 10), Hex(0xC8343F));
                 }});
    a.push_back({"ResultDraw", 160, 160, 0, [](Canvas& c) {
                     Sword(c, 30, 140, 130, 20, 1.8f);
                     Sword(c, 130, 140, 30, 20, 1.8f);
                 }});
    a.push_back({"Portrait", 128, 128, 0, [](Canvas& c) {
                     // A troop's plain portrait until the looks' portraits are drawn: a helmeted
                     // head and shoulders on a round plate.
                     c.Fill(Circle(64, 64, 62), Hex(0x0F2C4F));
                     c.Fill(Circle(64, 64, 58), Vertical(Hex(0x3E5670), Hex(0x22344A)));
                     // The max of two distances keeps only what lies in both: the shoulders'
                     // circle of radius 44 and the plate's inner disc of radius 58. Without the
                     // second, the shoulders would spill over the rim.
                     c.Fill([](float x, float y) { return std::max(std::hypot(x - 64, y - 124) - 44, std::hypot(x - 64, y - 64) - 58); },
                            Hex(0x8FA4BA));
                     c.Fill(Circle(64, 56, 24), Hex(0xC9D4DF));
                     // Keeps only the part of the circle above y = 54, a cap over the head; the
                     // face shows below it, down to y = 80.
                     c.Fill(Minus(Circle(64, 52, 27), RoundRect(0, 54, 128, 128, 0.01f)), Hex(0x8FA4BA));
                 }});
    return a;
}

}  // namespace

// Returns 2 for a wrong call and 1 when a file can't be written, so a build step can tell failure
// from success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: uiart OUTPUT_FOLDER   (content/Ui/Art)\n");
        return 2;
    }
    std::string out = argv[1];
    std::string list = "{\n  \"_comment\": \"Made by tools/uiart: the interface pictures and their nine-slice borders (left, bottom, right, top).\",\n  \"sprites\": {\n";
    std::vector<Art> art = AllArt();
    for (size_t i = 0; i < art.size(); ++i) {
        const Art& a = art[i];
        Canvas c(a.w, a.h);
        a.draw(c);
        // Stops at the first picture that fails. Sprites.json is written only after the loop, so
        // the earlier list is then left as it was, though pictures already saved stay replaced.
        if (!c.Save(out + "/" + a.name + ".png")) return 1;
        char b[64];
        // %g writes a whole number without decimals, so 32 appears as 32.
        std::snprintf(b, sizeof b, "%g", a.border);
        list += "    \"" + a.name + "\": {";
        // The one border value is repeated for all four sides. A picture with border 0 still gets
        // an entry, an empty object, so the list names it as well.
        if (a.border > 0) list += "\"border\": [" + std::string(b) + ", " + b + ", " + b + ", " + b + "]";
        // JSON allows no comma after the last entry. Names go in unescaped, so they must contain
        // no quotes or backslashes.
        list += i + 1 < art.size() ? "},\n" : "}\n";
    }
    list += "  }\n}\n";
    FILE* f = std::fopen((out + "/Sprites.json").c_str(), "wb");
    // A short write counts as failure just like a file that won't open. fopen does not create
    // folders, so the output folder has to exist by now.
    if (!f || std::fwrite(list.data(), 1, list.size(), f) != list.size()) {
        std::fprintf(stderr, "uiart: cannot write %s/Sprites.json\n", out.c_str());
        return 1;
    }
    std::fclose(f);
    std::printf("uiart: %zu pictures in %s\n", art.size(), out.c_str());
    return 0;
}
