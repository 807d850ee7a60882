/*
 * Loads fonts and turns characters into bitmaps packed into an atlas that belongs to the font.
 * LoadAsset finds and reads the file, FromData has its tables checked and hands it to
 * stb_truetype, and from then on GetGlyph serves each character and size from a map, rasterising
 * on a miss. The atlas packs glyphs in rows, doubles its height when full, and at its largest size
 * is emptied together with the map. Two counters report changes: the atlas version for its pixels,
 * the shared generation for places that text already built relies on.
 */
#include "host/ui/Font.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "host/core/Log.h"
#include "host/core/Resources.h"
#include "host/ui/FontTables.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace host {

namespace {
uint64_t g_generation = 1;
constexpr int kMaxAtlas = 4096;

constexpr const char* kSystemDefault = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// No glyph of a real font at the largest drawn size comes near this; a bigger one is left
// blank rather than grown into the atlas.
constexpr int kMaxGlyphSide = 1000;
}  // namespace

struct Font::Impl {
    stbtt_fontinfo info;
    FontTables tables;
    bool warnedLarge = false;
};

FontAtlas::FontAtlas() : width_(1024), height_(1024), pixels_(static_cast<size_t>(1024) * 1024, 0) {}

uint64_t FontAtlas::generation() { return g_generation; }

bool FontAtlas::Place(int w, int h, int& x, int& y) {
    // Shelves: glyphs of a row side by side, a new row when one does not fit.
    if (w + 2 > width_ || h + 2 > height_) return false;
    // One pixel stays free between glyphs and at the edges. With shelfX_ at 1000, a glyph 30 wide
    // needs 1031, more than 1024, so a new row starts at x 1, one pixel below the tallest glyph of
    // the old row.
    if (shelfX_ + w + 1 > width_) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 1;
        shelfH_ = 0;
    }
    // The row may already have moved down when this fails; a retry after Grow goes on from there.
    if (shelfY_ + h + 1 > height_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    if (h > shelfH_) shelfH_ = h;
    return true;
}

void FontAtlas::Grow() {
    // Twice as tall: old glyph places stay valid in pixels but not as fractions.
    std::vector<uint8_t> p(static_cast<size_t>(width_) * height_ * 2, 0);
    // The width is unchanged, so the old pixels are simply the first half of the new ones.
    std::memcpy(p.data(), pixels_.data(), pixels_.size());
    pixels_.swap(p);
    height_ *= 2;
    ++version_;
    ++g_generation;
}

void FontAtlas::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    ++version_;
    ++g_generation;
}

Font::~Font() = default;

std::shared_ptr<Font> Font::FromData(std::vector<uint8_t> data, std::string name, std::string* error) {
    std::shared_ptr<Font> f(new Font());
    // stb_truetype keeps a pointer to these bytes, so data_ must not be changed or reallocated
    // afterwards.
    f->data_ = std::move(data);
    f->name_ = std::move(name);
    f->impl_ = std::make_unique<Impl>();
    // The rasteriser trusts the file's offsets: it only sees a file whose every table it reads
    // has been walked first.
    std::string why;
    if (!CheckFontTables(f->data_.data(), f->data_.size(), f->impl_->tables, why) ||
        !stbtt_InitFont(&f->impl_->info, f->data_.data(), static_cast<int>(f->impl_->tables.face))) {
        // An empty reason means the table check passed and stb_truetype itself refused the font.
        if (why.empty()) why = "could not be read";
        std::string line = "Font \"" + Echo(f->name_) + "\" " + why;
        Log::Line(line);
        if (error) *error = line;
        return nullptr;
    }
    return f;
}

std::shared_ptr<Font> Font::LoadAsset(std::string_view path) {
    // Weak entries: a font is shared while someone holds it and read again once all have let go.
    // Failures are not remembered.
    static std::unordered_map<std::string, std::weak_ptr<Font>> cache;
    std::string key(path);
    if (auto it = cache.find(key); it != cache.end())
        if (auto f = it->second.lock()) return f;
    const bool isDefault = key == "Fonts/Default" || key == "Default";
    std::optional<std::string> file = Resources::Resolve(key, {"", ".ttf", ".ttc"});
    std::string name = key;
    if (!file && isDefault && ::access(kSystemDefault, F_OK) == 0) {
        file = kSystemDefault;
        name = kSystemDefault;
    }
    if (!file) {
        Log::Line("Font \"" + Echo(key) + "\" not found: no regular file of that name in the content folder");
        return nullptr;
    }
    std::string bytes, error;
    if (!ReadRegularFile(*file, kMaxFontBytes, bytes, error)) {
        Log::Line("Font \"" + Echo(name) + "\" " + error);
        return nullptr;
    }
    auto f = FromData(std::vector<uint8_t>(bytes.begin(), bytes.end()), name);
    if (f) cache[key] = f;
    return f;
}

std::shared_ptr<Font> Font::Default() {
    // Kept for the whole run: every text without its own font shares it.
    static std::shared_ptr<Font> def = LoadAsset("Fonts/Default");
    return def;
}

int Font::GlyphIndex(uint32_t cp) const { return FontGlyphIndex(data_.data(), impl_->tables, cp); }

bool Font::HasGlyph(uint32_t cp) const { return GlyphIndex(cp) != 0; }

void Font::Metrics(int px, float& ascent, float& descent, float& lineGap) const {
    int a, d, g;
    stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
    // The scale makes ascent minus descent equal px: with 900 and -300 units at 24 pixels it is
    // 0.02, giving 18 and -6.
    float s = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(px));
    ascent = a * s;
    descent = d * s;
    lineGap = g * s;
}

float Font::Kerning(uint32_t a, uint32_t b, int px) const {
    float s = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(px));
    int ga = GlyphIndex(a), gb = GlyphIndex(b);
    if (ga == 0 || gb == 0) return 0;
    return stbtt_GetGlyphKernAdvance(&impl_->info, ga, gb) * s;
}

const Font::Glyph& Font::GetGlyph(uint32_t cp, int px) {
    if (px < 1) px = 1;
    if (px > 512) px = 512;
    // px is at most 512 and so fits the low 10 bits: character 65 at 32 pixels gives 65 * 1024 +
    // 32 = 66592.
    uint64_t key = (static_cast<uint64_t>(cp) << 10) | static_cast<uint64_t>(px);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;

    Glyph g;
    const stbtt_fontinfo* info = &impl_->info;
    int index = GlyphIndex(cp);
    // Index 0 is the font's missing-character glyph; it is still measured and drawn, with
    // `present` false.
    g.present = index != 0;
    float s = stbtt_ScaleForPixelHeight(info, static_cast<float>(px));
    int adv, lsb;
    stbtt_GetGlyphHMetrics(info, index, &adv, &lsb);
    g.advance = adv * s;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(info, index, s, s, &x0, &y0, &x1, &y1);
    g.w = x1 - x0;
    g.h = y1 - y0;
    g.xoff = static_cast<float>(x0);
    g.yoff = static_cast<float>(y0);
    if (g.w > kMaxGlyphSide || g.h > kMaxGlyphSide) {
        if (!impl_->warnedLarge) Log::Line("Font \"" + Echo(name_) + "\": a glyph of " + std::to_string(g.w) + " x " +
                                           std::to_string(g.h) + " pixels is left blank");
        impl_->warnedLarge = true;
        g.w = g.h = 0;
    }
    if (g.w > 0 && g.h > 0) {
        int x, y;
        // This ends because an emptied atlas takes any glyph up to kMaxGlyphSide: 1000 + 2 is
        // within 1024.
        while (!atlas_.Place(g.w, g.h, x, y)) {
            if (atlas_.height_ < kMaxAtlas) {
                atlas_.Grow();
            } else {
                // Full at the largest size: start again; the draw pass rebuilds its text.
                atlas_.Clear();
                // Must go with the pixels, or the map would return places that are now blank.
                // References GetGlyph returned earlier end here.
                glyphs_.clear();
            }
        }
        g.x = x;
        g.y = y;
        stbtt_MakeGlyphBitmap(info, &atlas_.pixels_[static_cast<size_t>(y) * atlas_.width_ + x], g.w, g.h, atlas_.width_, s, s, index);
        ++atlas_.version_;
    }
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace host
