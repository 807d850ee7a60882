#pragma once
// Fonts and their glyph atlas. Glyphs are rasterised on first use at the pixel size they are
// drawn at (the text's size times the canvas scale), so text stays sharp at any window size.
// The atlas is one coverage channel; the renderer uploads it again whenever its version
// changes.
//
// The default font covers Chinese and English (WenQuanYi Micro Hei). It is read from
// content/Fonts/ when present there, else from the system's font folder. Every font file is
// checked before the rasteriser reads it (host/ui/FontTables.h): a damaged one is refused.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace host {

class FontAtlas {
public:
    FontAtlas();
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Changes with every new glyph (upload needed).
    uint64_t version() const { return version_; }
    // Changes when earlier glyph places become invalid (grown or cleared): text built before
    // must be built again. Shared by all atlases.
    static uint64_t generation();

private:
    friend class Font;
    bool Place(int w, int h, int& x, int& y);
    void Grow();
    void Clear();
    int width_, height_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

class Font {
public:
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;  // place in the atlas
        float xoff = 0, yoff = 0;        // bitmap's top-left from the pen, pixels, y down
        float advance = 0;               // pixels
        bool present = false;            // the font has this character
    };

    ~Font();
    static std::shared_ptr<Font> LoadAsset(std::string_view path);
    static std::shared_ptr<Font> Default();
    // From a font file in memory (TrueType or a collection's first face). A file that fails
    // the table check (host/ui/FontTables.h) gives nullptr, one log line naming it and the
    // reason, and that line in `error` when given.
    static std::shared_ptr<Font> FromData(std::vector<uint8_t> data, std::string name, std::string* error = nullptr);

    const std::string& name() const { return name_; }
    bool HasGlyph(uint32_t codepoint) const;
    // Rasterises on first use.
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    // Vertical metrics at a pixel size: ascent above the baseline, descent below (negative),
    // and the gap between lines.
    void Metrics(int pixelSize, float& ascent, float& descent, float& lineGap) const;
    float Kerning(uint32_t a, uint32_t b, int pixelSize) const;
    FontAtlas& atlas() { return atlas_; }

private:
    Font() = default;
    int GlyphIndex(uint32_t codepoint) const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<uint8_t> data_;
    std::string name_;
    FontAtlas atlas_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
};

}  // namespace host
