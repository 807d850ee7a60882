#pragma once
// A text element: a string laid out in its rectangle with a font, size, colour and alignment.
//
// Rich text (on by default) understands <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name>,
// <size=N>, <b> and <i> with their closing tags; bold and italic are accepted and drawn
// plain. A tag that is not understood, or not closed with '>', is shown as it stands.
// Lines wrap at spaces, and anywhere between Chinese characters.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/Font.h"
#include "host/ui/Graphic.h"
#include "host/ui/RectTransform.h"

namespace host {

enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// One character of parsed text with its own colour and size.
struct TextChar {
    uint32_t codepoint;
    Color color;
    float size;
};
// UTF-8 to characters, applying tags when `rich` is set.
void ParseRichText(const std::string& text, bool rich, Color base, float size, std::vector<TextChar>& out);
// Decodes UTF-8 (invalid bytes become U+FFFD).
void DecodeUtf8(const std::string& s, std::vector<uint32_t>& out);

class Text : public Graphic {
public:
    enum class HorizontalWrap { Wrap = 0, Overflow = 1 };
    enum class VerticalWrap { Truncate = 0, Overflow = 1 };

    std::string text;
    std::shared_ptr<Font> font;  // null: the default font
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
    VerticalWrap verticalOverflow = VerticalWrap::Truncate;
    float lineSpacing = 1.0f;

    static void Describe(TypeBuilder<Text>& b);
    void Emit(UiQuadSink& sink, float alpha) override;
    // Width and height the text needs without wrapping, in its own units.
    float preferredWidth();
    float preferredHeight();

private:
    struct Placed {
        uint32_t codepoint;
        Color color;
        float size;
        float x;  // pen position on its line
        int line;
    };
    struct Line {
        float width = 0, ascent = 0, descent = 0, height = 0;
    };
    Font* UsedFont();
    float PixelScale();
    void Build(float wrapWidth);
    std::vector<TextChar> chars_;
    std::vector<Placed> placed_;
    std::vector<size_t> placedSrc_;  // index in chars_ of each placed character
    std::vector<Line> lines_;
};

}  // namespace host
