/*
 * Turns a string into positioned glyph quads. The text is decoded from UTF-8, split into
 * characters with their own colour and size by the tag parser, broken into lines and measured by
 * Build(), then aligned and sent to the sink by Emit(). Layout is done in the element's own units,
 * while glyphs are fetched at their final pixel size and divided back by the pixel scale. The
 * character, placement and line lists are members that a Build() overwrites, so a preferred-size
 * query replaces the last layout, and Emit() builds its own before drawing.
 */
#include "host/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/ui/RectTransform.h"

namespace host {

namespace {
// Characters in these ranges need no space before them to start a new line; Build() asks this
// about the character that overflows.
bool IsCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes #RGB, #RGBA, #RRGGBB, #RRGGBBAA or one of the lower-case names below, with or without
// double quotes around it. `out` is written on success alone, so a failed parse leaves the
// caller's colour as it was.
bool ParseColor(std::string_view v, Color& out) {
    if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        std::string_view h = v.substr(1);
        if (h.size() != 6 && h.size() != 8 && h.size() != 3 && h.size() != 4) return false;
        int d[8];
        for (size_t i = 0; i < h.size(); ++i)
            if ((d[i] = HexDigit(h[i])) < 0) return false;
        if (h.size() <= 4) {
            // Dividing one digit by 15 equals doubling it: 8 gives 8/15, the same as 0x88/255.
            out = {d[0] / 15.0f, d[1] / 15.0f, d[2] / 15.0f, h.size() == 4 ? d[3] / 15.0f : 1.0f};
        } else {
            out = {(d[0] * 16 + d[1]) / 255.0f, (d[2] * 16 + d[3]) / 255.0f, (d[4] * 16 + d[5]) / 255.0f,
                   h.size() == 8 ? (d[6] * 16 + d[7]) / 255.0f : 1.0f};
        }
        return true;
    }
    static const struct {
        const char* name;
        uint8_t r, g, b;
    } kNames[] = {{"red", 255, 0, 0},       {"green", 0, 128, 0},     {"blue", 0, 0, 255},     {"white", 255, 255, 255},
                  {"black", 0, 0, 0},       {"yellow", 255, 255, 0},  {"cyan", 0, 255, 255},   {"aqua", 0, 255, 255},
                  {"magenta", 255, 0, 255}, {"grey", 128, 128, 128},  {"gray", 128, 128, 128}, {"orange", 255, 165, 0},
                  {"purple", 128, 0, 128},  {"brown", 165, 42, 42},   {"lime", 0, 255, 0},     {"navy", 0, 0, 128},
                  {"maroon", 128, 0, 0},    {"olive", 128, 128, 0},   {"silver", 192, 192, 192}, {"teal", 0, 128, 128}};
    for (const auto& n : kNames)
        if (v == n.name) {
            out = Color::FromBytes(n.r, n.g, n.b);
            return true;
        }
    return false;
}
}  // namespace

void DecodeUtf8(const std::string& s, std::vector<uint32_t>& out) {
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size(), i = 0;
    while (i < n) {
        uint32_t c = p[i];
        // The lead byte's high bits tell how many bytes follow: 0xE4 >> 4 is 14, so two more. A
        // stray continuation byte matches none of the patterns and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < n;
        if (ok && extra > 0) {
            // Strips the length bits from the lead byte, then each following byte adds six bits.
            // E4 B8 AD: 0xE4 & 0x0F = 4, then 0x138, then 0x4E2D.
            c &= (0x3Fu >> extra);
            for (int k = 1; k <= extra && ok; ++k) {
                unsigned char b = p[i + static_cast<size_t>(k)];
                ok = (b & 0xC0) == 0x80;
                c = (c << 6) | (b & 0x3F);
            }
        }
        if (!ok) {
            // Skips one byte, not the whole announced sequence, so a good character right after a
            // broken one is still decoded.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
}

void ParseRichText(const std::string& text, bool rich, Color base, float size, std::vector<TextChar>& out) {
    out.clear();
    static thread_local std::vector<uint32_t> cps;  // reused: texts are laid out every frame
    DecodeUtf8(text, cps);
    Color colors[16];
    float sizes[16];
    int nc = 0, ns = 0;
    Color cur = base;
    float curSize = size;
    for (size_t i = 0; i < cps.size(); ++i) {
        if (rich && cps[i] == '<') {
            size_t j = i + 1;
            std::string tag;
            bool ascii = true;
            // The scan ends at a second '<' or after 63 characters, so a lone '<' in ordinary text
            // costs little and does not swallow a real tag further on.
            while (j < cps.size() && cps[j] != '>' && cps[j] != '<' && j - i < 64) {
                // The cast below would cut such a code point down to some other character, which
                // might then spell a known tag by accident; the flag rejects the tag instead.
                if (cps[j] > 127) ascii = false;
                tag.push_back(static_cast<char>(cps[j]));
                ++j;
            }
            if (ascii && j < cps.size() && cps[j] == '>') {
                bool used = true;
                Color c;
                if (tag.rfind("color=", 0) == 0 && ParseColor(std::string_view(tag).substr(6), c)) {
                    // The colour in force is stacked and the closing tag brings it back: in
                    // <color=red>a<color=blue>b</color>c</color>, c is red again. Sizes work the
                    // same way on their own stack.
                    if (nc < 16) colors[nc++] = cur;
                    cur = c;
                } else if (tag == "/color" && nc > 0) {
                    cur = colors[--nc];
                } else if (tag.rfind("size=", 0) == 0 && tag.size() > 5 && std::atof(tag.c_str() + 5) > 0) {
                    if (ns < 16) sizes[ns++] = curSize;
                    curSize = static_cast<float>(std::atof(tag.c_str() + 5));
                } else if (tag == "/size" && ns > 0) {
                    curSize = sizes[--ns];
                } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
                } else {
                    // Also reached by a bad colour, a size that is not above zero, or a closing
                    // tag with nothing open. The '<' is then emitted as a plain character and
                    // scanning goes on right behind it.
                    used = false;
                }
                if (used) {
                    i = j;
                    continue;
                }
            }
        }
        out.push_back({cps[i], cur, curSize});
    }
}

void Text::Describe(TypeBuilder<Text>& b) {
    // `color` and `raycastTarget` are inherited, so their member pointers have a base class's
    // type; hence the field type is spelled out for these two.
    b.template field<Color>("color", &Text::color)
        .template field<bool>("raycastTarget", &Text::raycastTarget)
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("supportRichText", &Text::supportRichText)
        .field("horizontalOverflow", &Text::horizontalOverflow)
        .field("verticalOverflow", &Text::verticalOverflow)
        .field("lineSpacing", &Text::lineSpacing);
}

Font* Text::UsedFont() { return font ? font.get() : Font::Default().get(); }

// Screen pixels per text unit; the absolute value keeps it positive for an element mirrored
// vertically. At scale 2 a size 14 character is fetched at 28 pixels, and an advance of 20 pixels
// counts as 10 units.
float Text::PixelScale() { return std::fabs(transform().lossyScale().y); }

// Fills placed_ and lines_ with x measured from each line's left edge; alignment is left to
// Emit(). placedSrc_ must grow and shrink in step with placed_. With no font or a zero scale the
// lists stay empty.
void Text::Build(float wrapWidth) {
    placed_.clear();
    placedSrc_.clear();
    lines_.clear();
    Font* f = UsedFont();
    float ps = PixelScale();
    if (!f || ps <= 0) return;
    ParseRichText(text, supportRichText, color, static_cast<float>(fontSize), chars_);
    size_t n = chars_.size();
    size_t i = 0, lineStart = 0;
    long lastBreak = -1;  // a space after which the line may end
    float x = 0;
    int line = 0;
    // Closes the current line. Its width reaches to the end of the furthest character that is not
    // a space, so trailing spaces do not shift centred or right-aligned text.
    auto finish = [&]() {
        Line l;
        for (const Placed& p : placed_)
            if (p.line == line && p.codepoint != ' ') {
                int px = std::max(1, static_cast<int>(std::lround(p.size * ps)));
                Font::Glyph g = f->GetGlyph(p.codepoint, px);
                l.width = std::max(l.width, p.x + g.advance / ps);
            }
        lines_.push_back(l);
        ++line;
        x = 0;
        lastBreak = -1;
    };
    while (i < n) {
        const TextChar& c = chars_[i];
        if (c.codepoint == '\n') {
            finish();
            lineStart = ++i;
            continue;
        }
        int px = std::max(1, static_cast<int>(std::lround(c.size * ps)));
        float adv = f->GetGlyph(c.codepoint, px).advance / ps;
        // The i > lineStart test puts at least one character on a line however narrow the
        // rectangle is; without it the loop would not advance. Spaces may hang over the edge, and
        // the small slack absorbs rounding.
        if (horizontalOverflow == HorizontalWrap::Wrap && x + adv > wrapWidth + 0.01f && i > lineStart && c.codepoint != ' ') {
            if (!IsCjk(c.codepoint) && lastBreak >= static_cast<long>(lineStart)) {
                // Move the word after the last space down to the next line.
                while (!placedSrc_.empty() && placedSrc_.back() > static_cast<size_t>(lastBreak)) {
                    placed_.pop_back();
                    placedSrc_.pop_back();
                }
                // In "ab cd" with d overflowing, lastBreak is 2: c is taken back and the next line
                // starts at index 3. With no usable space the line is cut before the current
                // character.
                i = static_cast<size_t>(lastBreak) + 1;
            }
            finish();
            lineStart = i;
            continue;
        }
        placed_.push_back({c.codepoint, c.color, c.size, x, line});
        placedSrc_.push_back(i);
        x += adv;
        if (c.codepoint == ' ') lastBreak = static_cast<long>(i);
        ++i;
    }
    // Closes the last line, so empty text gives one line and a final newline adds an empty one.
    finish();
    // Vertical metrics per line, from the largest size on it.
    for (size_t k = 0; k < lines_.size(); ++k) {
        // Stands for a line with nothing placed on it. Otherwise the largest size on the line
        // counts, even when smaller than fontSize.
        float size = static_cast<float>(fontSize);
        bool any = false;
        for (const Placed& p : placed_)
            if (p.line == static_cast<int>(k)) size = any ? std::max(size, p.size) : p.size, any = true;
        int px = std::max(1, static_cast<int>(std::lround(size * ps)));
        float a, d, g;
        f->Metrics(px, a, d, g);
        lines_[k].ascent = a / ps;
        lines_[k].descent = d / ps;
        // The descent is subtracted, so it counts as negative below the baseline: 11, -3 and gap 0
        // make a height of 14 pixels.
        lines_[k].height = (a - d + g) / ps * lineSpacing;
    }
}

float Text::preferredWidth() {
    // Wrapping is switched off just for this build, so the result is the widest line as split by
    // newlines.
    HorizontalWrap keep = horizontalOverflow;
    horizontalOverflow = HorizontalWrap::Overflow;
    Build(1e9f);
    horizontalOverflow = keep;
    float w = 0;
    for (const Line& l : lines_) w = std::max(w, l.width);
    return w;
}

float Text::preferredHeight() {
    RectTransform* rt = rectTransform();
    // Wrapping uses the rectangle's present width, so set the width before asking for the height.
    Build(rt ? rt->rect().width : 1e9f);
    float h = 0;
    for (const Line& l : lines_) h += l.height;
    return h;
}

void Text::Emit(UiQuadSink& sink, float alpha) {
    RectTransform* rt = rectTransform();
    Font* f = UsedFont();
    if (!rt || !f || text.empty()) return;
    float a = alpha * fadeAlpha * tint.a;
    if (a <= 0) return;
    Rect r = rt->rect();
    float ps = PixelScale();
    if (ps <= 0) return;
    Build(r.width);
    if (lines_.empty()) return;
    float total = 0;
    for (const Line& l : lines_) total += l.height;
    // The enum runs row by row in threes: MiddleRight is 5, giving row 1 and column 2.
    int row = static_cast<int>(alignment) / 3, col = static_cast<int>(alignment) % 3;
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + total * 0.5f : r.yMin() + total;
    // Baselines and the first drawn line.
    float lineTop[256];
    size_t nl = std::min<size_t>(lines_.size(), 256);
    float y = top;
    for (size_t k = 0; k < nl; ++k) {
        lineTop[k] = y;
        y -= lines_[k].height;
    }
    Transform& t = transform();
    FontAtlas& atlas = f->atlas();
    float aw = static_cast<float>(atlas.width()), ah = static_cast<float>(atlas.height());
    for (const Placed& p : placed_) {
        if (p.line >= static_cast<int>(nl) || p.codepoint == ' ') continue;
        const Line& l = lines_[static_cast<size_t>(p.line)];
        float lt = lineTop[p.line];
        // Drops whole lines that reach more than half a unit below the rectangle; the first line
        // is kept even if it does not fit.
        if (verticalOverflow == VerticalWrap::Truncate && p.line > 0 && lt - l.height < r.yMin() - 0.5f) continue;
        float x0 = col == 0 ? r.xMin() : col == 1 ? r.center().x - l.width * 0.5f : r.xMax() - l.width;
        float baseline = lt - l.ascent;
        int px = std::max(1, static_cast<int>(std::lround(p.size * ps)));
        Font::Glyph g = f->GetGlyph(p.codepoint, px);
        if (g.w <= 0 || g.h <= 0) continue;
        // Snap the pen to whole pixels so glyphs stay sharp.
        float gx = x0 + p.x + g.xoff / ps;
        float gyTop = baseline - g.yoff / ps;
        float gw = g.w / ps, gh = g.h / ps;
        Vector3 c0 = t.TransformPoint({gx, gyTop - gh, 0});
        Vector3 c1 = t.TransformPoint({gx + gw, gyTop - gh, 0});
        Vector3 c2 = t.TransformPoint({gx + gw, gyTop, 0});
        Vector3 c3 = t.TransformPoint({gx, gyTop, 0});
        // One shift, taken from the upper-left corner, moves all four: at x = 10.3 the quad goes
        // left by 0.3 and keeps its size.
        float sx = std::round(c3.x) - c3.x, sy = std::round(c3.y) - c3.y;
        UiQuad q;
        q.pos[0] = {c0.x + sx, c0.y + sy};
        q.pos[1] = {c1.x + sx, c1.y + sy};
        q.pos[2] = {c2.x + sx, c2.y + sy};
        q.pos[3] = {c3.x + sx, c3.y + sy};
        float u0 = g.x / aw, u1 = (g.x + g.w) / aw, v0 = g.y / ah, v1 = (g.y + g.h) / ah;
        q.uv[0] = {u0, v1};
        q.uv[1] = {u1, v1};
        q.uv[2] = {u1, v0};
        q.uv[3] = {u0, v0};
        Color c = p.color * tint;
        // `a` already contains the tint's alpha, so alpha is set afresh here rather than
        // multiplied into the product above.
        c.a = p.color.a * a;
        q.color = c;
        q.texture.kind = UiTexture::Kind::Font;
        q.texture.font = &atlas;
        sink.Add(q);
    }
}

}  // namespace host
