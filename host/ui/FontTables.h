#pragma once
// The check a font file passes before the glyph rasteriser sees it. The rasteriser (stb_truetype)
// trusts every offset and count in the file, so a damaged or hostile font would make it read out
// of bounds, recurse without end or allocate without limit. CheckFontTables walks everything the
// rasteriser reads, exactly as it reads it, and refuses the file with a reason unless every read
// stays inside the file:
//
// - the table directory (of a TrueType file, or of a collection's first face), every table's
//   offset and length inside the file; TrueType outlines only (no CFF);
// - head, maxp, hhea, hmtx and loca against the glyph count, every loca entry inside glyf;
// - every glyph: its contours, flags and coordinates inside its own bytes, points near its box,
//   composite parts naming real glyphs, at most kMaxCompositeDepth deep, without cycles, every
//   transformed point still a 16-bit coordinate and at most kMaxGlyphPoints points in all;
// - the kerning the rasteriser reads (GPOS pair adjustments, else the kern table);
// - the character map: a Unicode subtable of a known format. Characters are looked up by
//   FontGlyphIndex here, bounds checked on every read, never by the rasteriser.
#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

struct FontTables {
    uint32_t face = 0;           // the face's table directory
    uint32_t numGlyphs = 0;
    uint32_t cmap = 0, cmapEnd = 0;  // the cmap table
    uint32_t map = 0;            // the Unicode subtable used, inside the cmap table
    uint16_t mapFormat = 0;
};

// A font file bigger than this is refused (the shipped font is 64 KB, the system's Chinese
// collection 5 MB).
constexpr size_t kMaxFontBytes = size_t{32} << 20;
constexpr int kMaxCompositeDepth = 8;
constexpr int kMaxGlyphPoints = 8192;

// True when the rasteriser can be handed `data`; else false and the reason in `why`.
bool CheckFontTables(const uint8_t* data, size_t size, FontTables& out, std::string& why);

// The glyph of a character through the checked map, 0 when the font has none.
int FontGlyphIndex(const uint8_t* data, const FontTables& t, uint32_t codepoint);

}  // namespace host
