// What images and texts hand the renderer: filled images, rich-text colours, glyphs of both
// languages in the atlas, and the draw order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UiKit.h"

using namespace host;
using namespace uikit;

namespace {
// Each test gets its own World and one canvas on an 800 x 600 screen, so an element anchored to
// the centre sits around (400, 300). The canvas pointer is only borrowed from MakeCanvas.
class Graphics : public ::testing::Test {
protected:
    void SetUp() override {
        UiSystem::SetScreenSize({800, 600});
        canvas = &MakeCanvas("Canvas");
    }
    // The screen size is static and outlives the fixture, so it is put back for the tests that
    // follow.
    void TearDown() override { UiSystem::SetScreenSize({1280, 720}); }
    // Builds a new list from the current component values, with no frame run in between. A test
    // can change a field and draw again at once, and lists drawn earlier stay available for
    // comparison.
    UiDrawList Draw() {
        UiDrawList list;
        world.System<UiSystem>().BuildDrawList(list);
        return list;
    }
    World world;
    GameObject* canvas = nullptr;
};

// Shoelace formula: half the absolute sum of the cross products of neighbouring corners. The
// absolute value accepts either winding, and a quad with two equal corners counts as a triangle.
// For corners (0,0), (200,0), (200,100), (0,100) the sum is 40000 and the area 20000.
float QuadArea(const UiQuad& q) {
    float a = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector2& p = q.pos[i];
        const Vector2& n = q.pos[(i + 1) % 4];
        a += p.x * n.y - n.x * p.y;
    }
    return std::fabs(a) * 0.5f;
}

// Overlapping quads are counted twice, so the total matches the covered area only when the pieces
// of a fill do not overlap.
float Area(const UiDrawList& l) {
    float a = 0;
    for (const UiQuad& q : l.quads) a += QuadArea(q);
    return a;
}
}  // namespace

TEST_F(Graphics, FilledImagesCoverTheirFillAmount) {
    // Centred on the canvas, the image spans x 300 to 500 and y 250 to 350.
    GameObject& g = MakeImage(*canvas, "Timer", {0, 0}, {200, 100});
    Image& img = *g.GetComponent<Image>();
    img.type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        float area;  // of the 200 x 100 rectangle
    };
    // Each area is the amount times 20000. This holds for the radial rows too because the sweep is
    // expected to follow the rectangle's proportions: an eighth from the top ends at the corner, a
    // triangle of 100 x 50 / 2 = 2500, where a true 45 degree angle would cover only 1250.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.25f, 5000},   {Image::FillMethod::Horizontal, 1, 0.5f, 10000},
        {Image::FillMethod::Vertical, 0, 0.1f, 2000},      {Image::FillMethod::Radial360, 2, 0.5f, 10000},
        {Image::FillMethod::Radial360, 2, 0.125f, 2500},   {Image::FillMethod::Radial360, 0, 0.375f, 7500},
        {Image::FillMethod::Radial360, 1, 1.0f, 20000},    {Image::FillMethod::Radial360, 3, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillAmount = c.amount;
        EXPECT_NEAR(Area(Draw()), c.area, 1.0f);
    }
    // A quarter from the left: the left quarter of the rectangle and of the picture.
    img.fillMethod = Image::FillMethod::Horizontal;
    // The last table row left origin 3 and amount 0 behind, so both are set again.
    img.fillOrigin = 0;
    img.fillAmount = 0.25f;
    UiDrawList l = Draw();
    ASSERT_EQ(l.quads.size(), 1u);
    EXPECT_EQ(l.quads[0].pos[0], Vector2(300, 250));
    EXPECT_EQ(l.quads[0].pos[2], Vector2(350, 350));
    // The texture is cut at the same fraction as the shape, so the picture is cropped and not
    // squeezed.
    EXPECT_EQ(l.quads[0].uv[2], Vector2(0.25f, 1));
    // Radial fills run clockwise from the top by default: a quarter covers the upper right.
    img.fillMethod = Image::FillMethod::Radial360;
    img.fillOrigin = 2;
    img.fillAmount = 0.25f;
    // The loop binds to a member of the temporary list, which keeps the whole list alive until the
    // loop ends.
    for (const UiQuad& q : Draw().quads)
        for (const Vector2& p : q.pos) EXPECT_TRUE(p.x >= 400 - 1e-3f && p.y >= 300 - 1e-3f) << p.x << "," << p.y;
}

TEST_F(Graphics, RichTextColourTags) {
    Color white = Color::white();
    struct Case {
        const char* text;
        std::string shown;
        std::vector<Color> colours;
    };
    Color red{1, 0, 0, 1}, green = Color::FromBytes(0, 255, 0), half{1, 1, 1, 0x80 / 255.0f};
    // Each row needs one colour per shown code point, because the check below indexes colours by
    // character. In the nested row z is red again: closing a tag returns to the enclosing colour,
    // not to the base one.
    const Case cases[] = {
        {"a<color=#ff0000>b</color>c", "abc", {white, red, white}},
        {"<color=red>x<color=#00ff00>y</color>z</color>", "xyz", {red, green, red}},
        {"<color=#FFFFFF80>h</color>", "h", {half}},
        {"<b>bold</b>", "bold", {white, white, white, white}},
        {"<color=nope>q", "<color=nope>q", std::vector<Color>(13, white)},  // not a colour: shown as typed
        {"1 < 2", "1 < 2", std::vector<Color>(5, white)},
        {"</color>k", "</color>k", std::vector<Color>(9, white)},  // nothing to close
    };
    std::vector<TextChar> out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same vector serves every call, so the size checks also require the parser to replace
        // its contents, not append to them.
        ParseRichText(c.text, true, white, 14, out);
        std::vector<uint32_t> want;
        DecodeUtf8(c.shown, want);
        ASSERT_EQ(out.size(), want.size());
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].codepoint, want[i]);
            EXPECT_EQ(out[i].color, c.colours[i]) << i;
        }
    }
    ParseRichText("<color=red>x</color>", false, white, 14, out);
    // 11 characters of opening tag, the x and 8 of closing tag.
    EXPECT_EQ(out.size(), 20u) << "tags are plain text with rich text off";
    ParseRichText("a<size=30>b</size>c", true, white, 14, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].size, 30.0f);
    EXPECT_EQ(out[2].size, 14.0f);
}

TEST_F(Graphics, ChineseAndEnglishGlyphsReachTheAtlas) {
    std::shared_ptr<Font> font = Font::Default();
    ASSERT_TRUE(font) << "the default font (fonts-wqy-microhei) is missing";
    for (uint32_t c : {uint32_t(0x5173), uint32_t(0x5361), uint32_t('L'), uint32_t('7')}) EXPECT_TRUE(font->HasGlyph(c)) << c;

    GameObject& g = MakeRect(*canvas, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 60});
    Text& t = g.AddComponent<Text>();
    t.fontSize = 24;
    t.alignment = TextAnchor::MiddleCenter;
    t.text = "\xE5\x85\xB3\xE5\x8D\xA1 <color=#00ff00>Level</color> 7";  // "关卡 Level 7"
    UiDrawList l = Draw();
    // Two Chinese characters, five letters and a digit; the two spaces produce no quad. Quads 0
    // and 1 are therefore Chinese, 2 to 6 spell Level and 7 is the digit.
    ASSERT_EQ(l.quads.size(), 8u) << "one quad per visible character";
    const FontAtlas* atlas = l.quads[0].texture.font;
    ASSERT_TRUE(atlas);
    for (const UiQuad& q : l.quads) {
        EXPECT_EQ(q.texture.kind, UiTexture::Kind::Font);
        // Some coverage inside each glyph's place in the atlas.
        int x0 = static_cast<int>(q.uv[0].x * atlas->width()), x1 = static_cast<int>(q.uv[2].x * atlas->width());
        // Corner 2 is the upper one on screen, yet it has the smaller v, since atlas rows run
        // downwards.
        int y0 = static_cast<int>(q.uv[2].y * atlas->height()), y1 = static_cast<int>(q.uv[0].y * atlas->height());
        int covered = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) covered += atlas->pixels()[static_cast<size_t>(y) * atlas->width() + x] > 128;
        EXPECT_GT(covered, 4);
    }
    EXPECT_EQ(l.quads[2].color, Color::FromBytes(0, 255, 0));
    EXPECT_EQ(l.quads[7].color, Color::white());
    // Centred in the rectangle: the line's ink is about as far from both sides.
    float left = l.quads[0].pos[0].x - 200, right = 600 - l.quads[7].pos[2].x;
    // The 400-wide rectangle spans x 200 to 600 on the screen.
    EXPECT_NEAR(left, right, 6.0f);
    // The Chinese characters are drawn wider than the Latin ones at the same size.
    EXPECT_GT(l.quads[0].pos[2].x - l.quads[0].pos[0].x, l.quads[3].pos[2].x - l.quads[3].pos[0].x);

    // Twice the canvas scale: glyphs rasterised at twice the pixel size, not stretched.
    GameObject& c2 = MakeCanvas("Big");
    c2.AddComponent<CanvasScaler>().scaleFactor = 2;
    GameObject& g2 = MakeRect(c2, "Title2", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 60});
    g2.AddComponent<Text>().text = "L";
    g2.GetComponent<Text>()->fontSize = 24;
    UiDrawList l2 = Draw();
    // The first canvas is still drawn, so the new letter is taken from the end of the list.
    const UiQuad& big = l2.quads.back();
    float texH = (big.uv[0].y - big.uv[2].y) * big.texture.font->height();
    // One atlas texel per screen pixel in height, which is what rules out stretching.
    EXPECT_NEAR(big.pos[2].y - big.pos[0].y, texH, 0.01f);
    const UiQuad& small = l.quads[2];  // the same letter at scale 1
    EXPECT_NEAR(texH, 2 * (small.uv[0].y - small.uv[2].y) * small.texture.font->height(), 2.0f);
}

TEST_F(Graphics, LinesWrapAtSpacesAndBetweenChineseCharacters) {
    // Anchor and pivot on the left edge make the rectangle span x 0 to 70, which the bounds check
    // below relies on.
    GameObject& g = MakeRect(*canvas, "Message", {0, 0.5f}, {0, 0.5f}, {0, 0}, {70, 300}, {0, 0.5f});
    Text& t = g.AddComponent<Text>();
    t.fontSize = 20;
    // Distinct lines drawn, and whether every glyph stays inside the 70-unit width.
    auto lines = [&](bool& inside) {
        UiDrawList l = Draw();
        std::vector<float> tops;
        inside = true;
        for (const UiQuad& q : l.quads) {
            bool known = false;
            // Glyphs on one line differ in height, so values less than 8 apart count as the same
            // line. The limit has to stay below the line spacing.
            for (float y : tops) known = known || std::fabs(y - q.pos[3].y) < 8;
            if (!known) tops.push_back(q.pos[3].y);
            inside = inside && q.pos[0].x >= -1 && q.pos[2].x <= 71;
        }
        return tops.size();
    };
    bool inside = false;
    t.text = "Add Some Troops First!";
    EXPECT_EQ(lines(inside), 4u) << "one word a line";
    EXPECT_TRUE(inside);
    t.text = "\xE8\x8E\xB7\xE5\xBE\x97\xE7\xBE\xA4\xE4\xBD\x93\xE5\x85\x8D\xE7\x96\xAB\xEF\xBC\x81";  // 获得群体免疫！
    size_t n = lines(inside);
    // Seven full-width characters at size 20 need about 140 units, twice the width available.
    EXPECT_GT(n, 1u);
    EXPECT_TRUE(inside) << "broken between characters, with no spaces";
    t.horizontalOverflow = Text::HorizontalWrap::Overflow;
    // The call has to come before the check of inside, which it sets.
    EXPECT_EQ(lines(inside), 1u);
    EXPECT_FALSE(inside);
}

TEST_F(Graphics, DrawOrderFollowsCanvasesAndChildren) {
    // Sorting order 10 places this canvas above the fixture's, so its red image comes last in the
    // list although it is created before the panel.
    GameObject& top = MakeCanvas("Top", {}, 0, 10);
    MakeImage(top, "Overlay", {0, 0}, {10, 10}).GetComponent<Image>()->color = Color::red();
    GameObject& panel = MakeImage(*canvas, "Panel", {0, 0}, {50, 50});
    MakeImage(panel, "Child", {0, 0}, {20, 20}).GetComponent<Image>()->color = Color::blue();
    auto& group = panel.AddComponent<CanvasGroup>();
    group.alpha = 0.5f;
    UiDrawList l = Draw();
    ASSERT_EQ(l.quads.size(), 3u);
    EXPECT_FLOAT_EQ(QuadArea(l.quads[0]), 2500);
    // The group's alpha reaches the child as well: opaque blue times 0.5.
    EXPECT_EQ(l.quads[1].color, Color(0, 0, 1, 0.5f));
    EXPECT_EQ(l.quads[2].color, Color::red());
    // Deactivating the panel removes its child too, leaving just the overlay.
    panel.SetActive(false);
    EXPECT_EQ(Draw().quads.size(), 1u);
}
