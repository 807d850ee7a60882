// Font files: the shipped font and the system's collection load and draw; a damaged font is
// refused with a reason before the rasteriser reads it, and a font whose metrics make a glyph
// huge cannot hang the atlas.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/core/Log.h"
#include "host/core/Resources.h"
#include "host/ui/Font.h"
#include "host/ui/FontTables.h"

using namespace host;

namespace {

// Feeds whole and deliberately damaged fonts to Font and checks that they draw or are refused with
// the right message. The tests start from the shipped font's bytes; small big-endian readers and
// writers find a table through the directory and patch single fields in a copy, which Refusal
// loads and answers with the error text. The last test goes through asset loading instead,
// switching the static content root for a while and resetting it before its final checks.
std::vector<uint8_t> Shipped() {
    std::string bytes, error;
    EXPECT_TRUE(ReadRegularFile(Resources::ContentRoot() + "/Fonts/Default.ttf", kMaxFontBytes, bytes, error)) << error;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// TrueType numbers are big-endian. Each byte is widened before the shift so the top one does not
// land in the sign bit of an int. There is no bounds check: at + 3 must lie inside the file.
uint32_t Get32(const std::vector<uint8_t>& f, size_t at) {
    return uint32_t(f[at]) << 24 | uint32_t(f[at + 1]) << 16 | uint32_t(f[at + 2]) << 8 | f[at + 3];
}
uint16_t Get16(const std::vector<uint8_t>& f, size_t at) { return static_cast<uint16_t>(f[at] << 8 | f[at + 1]); }
// Keeps only the low 16 bits, which lets Put32 pass its lower half unmasked: 0x7ffffff0 is written
// as 0x7fff, then 0xfff0.
void Put16(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    f[at] = static_cast<uint8_t>(v >> 8);
    f[at + 1] = static_cast<uint8_t>(v);
}
void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    Put16(f, at, v >> 16);
    Put16(f, at + 2, v);
}

// The directory entry of a table of the shipped (single-face) font.
size_t Entry(const std::vector<uint8_t>& f, const char* tag) {
    // The table count is at byte 4, and the 16-byte entries follow the 12-byte header.
    for (size_t i = 0, n = Get16(f, 4); i < n; ++i)
        if (std::memcmp(&f[12 + 16 * i], tag, 4) == 0) return 12 + 16 * i;
    ADD_FAILURE() << "no table " << tag;
    return 0;
}
// An entry holds tag, checksum, offset and length, four bytes each, so the offset is at + 8.
size_t TableAt(const std::vector<uint8_t>& f, const char* tag) { return Get32(f, Entry(f, tag) + 8); }

// The first glyph with an outline of at least `bytes`: where it starts in the file, and its index.
size_t GlyphWithOutline(const std::vector<uint8_t>& f, size_t bytes, size_t* index = nullptr) {
    size_t loca = TableAt(f, "loca"), glyf = TableAt(f, "glyf");
    // A 1 here means 32-bit glyph locations; otherwise they are 16-bit and store half the offset,
    // hence the doubling below.
    bool longOffsets = Get16(f, TableAt(f, "head") + 50) == 1;
    // The location table has one entry more than there are glyphs, so reading entry g + 1 is valid
    // even for the last glyph.
    for (size_t g = 1; g < Get16(f, TableAt(f, "maxp") + 4); ++g) {
        size_t from = longOffsets ? Get32(f, loca + 4 * g) : 2 * size_t(Get16(f, loca + 2 * g));
        size_t to = longOffsets ? Get32(f, loca + 4 * g + 4) : 2 * size_t(Get16(f, loca + 2 * g + 2));
        // The glyph's first field is its contour count. It is negative for a composite, which has
        // no end points of its own to patch, so only simple outlines qualify.
        if (to - from >= bytes && static_cast<int16_t>(Get16(f, glyf + from)) > 0) {
            if (index) *index = g;
            return glyf + from;
        }
    }
    ADD_FAILURE() << "no glyph of " << bytes << " bytes";
    return 0;
}

// Takes a copy, so the caller's bytes survive the move. An empty result means the font was
// accepted.
std::string Refusal(std::vector<uint8_t> data) {
    std::string error;
    auto font = Font::FromData(std::move(data), "Fonts/Broken", &error);
    return font ? std::string() : error;
}

}  // namespace

TEST(Fonts, ShippedAndSystemFontsLoadAndDraw) {
    std::vector<std::string> files = {Resources::ContentRoot() + "/Fonts/Default.ttf"};
    // The system collection is tried only where it is installed and readable, so the test also
    // passes on machines without it.
    if (::access("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", R_OK) == 0)
        files.push_back("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::string bytes, error;
        ASSERT_TRUE(ReadRegularFile(file, kMaxFontBytes, bytes, error)) << error;
        auto font = Font::FromData(std::vector<uint8_t>(bytes.begin(), bytes.end()), file, &error);
        ASSERT_TRUE(font) << error;
        EXPECT_TRUE(font->HasGlyph('A'));
        EXPECT_TRUE(font->HasGlyph(0x80dc));  // 胜, of "win"
        EXPECT_FALSE(font->HasGlyph(0x10ffff));
        const Font::Glyph& g = font->GetGlyph(0x80dc, 32);
        EXPECT_TRUE(g.present);
        EXPECT_GT(g.w, 10);
        EXPECT_GT(g.advance, 20.0f);
        float ascent, descent, gap;
        font->Metrics(32, ascent, descent, gap);
        EXPECT_GT(ascent, 0.0f);
        EXPECT_LT(descent, 0.0f);
    }
}

TEST(Fonts, DamagedFontsAreRefusedWithTheReason) {
    const std::vector<uint8_t> good = Shipped();
    // The undamaged font must load, or a refusal below could have a cause other than the damage.
    ASSERT_TRUE(Refusal(good).empty());
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        // A piece of the expected message, searched for within the whole error text.
        const char* reason;
    };
    const Case cases[] = {
        {"eleven bytes", [](auto& f) { f.resize(11); }, "too short for a font"},
        {"cut in half", [](auto& f) { f.resize(f.size() / 2); }, "outside the file"},
        {"PostScript outlines", [](auto& f) { std::memcpy(&f[0], "OTTO", 4); }, "CFF"},
        {"not a font", [](auto& f) { std::memcpy(&f[0], "PK\3\4", 4); }, "is not a TrueType font"},
        {"directory longer than the file", [](auto& f) { Put16(f, 4, 0xffff); }, "table directory past the end"},
        {"table past the end", [](auto& f) { Put32(f, Entry(f, "hmtx") + 8, 0x7ffffff0); }, "table 'hmtx' outside the file"},
        {"no glyph outlines", [](auto& f) { std::memcpy(&f[Entry(f, "glyf")], "xxxx", 4); }, "no table 'glyf'"},
        {"unknown location format", [](auto& f) { Put16(f, TableAt(f, "head") + 50, 7); }, "location format 7"},
        {"no glyphs", [](auto& f) { Put16(f, TableAt(f, "maxp") + 4, 0); }, "has no glyphs"},
        {"more glyphs than locations", [](auto& f) { Put16(f, TableAt(f, "maxp") + 4, 0xffff); }, "'hmtx' too short"},
        {"flat line height", [](auto& f) { Put16(f, TableAt(f, "hhea") + 6, Get16(f, TableAt(f, "hhea") + 4)); }, "ascent not above"},
        {"no long metrics", [](auto& f) { Put16(f, TableAt(f, "hhea") + 34, 0); }, "no horizontal metrics"},
        {"outline past glyf",
         [](auto& f) {
             bool longOffsets = Get16(f, TableAt(f, "head") + 50) == 1;
             // The entry after the last glyph's start marks where that glyph ends; raising it
             // pushes the glyph past its table.
             size_t last = TableAt(f, "loca") + (longOffsets ? 4 : 2) * Get16(f, TableAt(f, "maxp") + 4);
             longOffsets ? Put32(f, last, 0x7fffffff) : Put16(f, last, 0xffff);
         },
         "outside its table 'glyf'"},
        {"hinting longer than the glyph", [](auto& f) {
             size_t g = GlyphWithOutline(f, 16);
             // The end points, two bytes per contour, follow the 10-byte glyph header, and the
             // hinting length comes right after them: at g + 12 for a single contour.
             Put16(f, g + 10 + 2 * Get16(f, g), 0xffff);
         },
         "past its end"},
        {"contours out of order", [](auto& f) {
             size_t g = GlyphWithOutline(f, 16);
             // Declares two contours that both end at point 5, although end points have to rise.
             Put16(f, g, 2);
             Put16(f, g + 10, 5);
             Put16(f, g + 12, 5);
         },
         "contours out of order"},
        {"composite containing itself", [](auto& f) {
             size_t index = 0;
             size_t g = GlyphWithOutline(f, 16, &index);
             Put16(f, g, 0xffff);        // composite
             Put16(f, g + 10, 0x0002);   // placed by x and y, one part
             // The part's glyph index is the glyph's own, so following it would never end.
             Put16(f, g + 12, static_cast<uint32_t>(index));
         },
         "contains itself"},
        {"composite placed by matching points", [](auto& f) {
             size_t g = GlyphWithOutline(f, 16);
             Put16(f, g, 0xffff);
             // With the 0x0002 bit clear, the part's two arguments are point numbers to match
             // instead of offsets.
             Put16(f, g + 10, 0x0000);
             Put16(f, g + 12, 1);
         },
         "matching points"},
        {"point far outside its box", [](auto& f) {
             size_t g = GlyphWithOutline(f, 16);
             // The four fields after the contour count are the bounding box. It shrinks to one
             // unit square while the points stay where they were.
             Put16(f, g + 2, 0);
             Put16(f, g + 4, 0);
             Put16(f, g + 6, 1);
             Put16(f, g + 8, 1);
         },
         "far outside its box"},
        {"character map of an unread format", [](auto& f) {
             size_t cmap = TableAt(f, "cmap");
             // Map records are 8 bytes each from cmap + 4, with the subtable's offset 4 bytes in;
             // a subtable begins with its format.
             for (size_t i = 0; i < Get16(f, cmap + 2); ++i) Put16(f, cmap + Get32(f, cmap + 4 + 8 * i + 4), 2);
         },
         "format 2"},
        {"no Unicode map", [](auto& f) {
             size_t cmap = TableAt(f, "cmap");
             // Changes the platform number in every record, since a single Unicode map left over
             // would still be usable.
             for (size_t i = 0; i < Get16(f, cmap + 2); ++i) Put16(f, cmap + 4 + 8 * i, 1);
         },
         "no Unicode character map"},
        {"kerning lookups past the end", [](auto& f) { Put16(f, TableAt(f, "GPOS") + 8, 0xfff0); }, "'GPOS'"},
        {"collection's face past the end", [](auto& f) {
             // A bare 16-byte collection header: tag, version, one face, and that face's offset,
             // 0x00100000, far beyond the 16 bytes.
             f.assign(16, 0);
             std::memcpy(&f[0], "ttcf", 4);
             Put32(f, 4, 0x00010000);
             Put32(f, 8, 1);
             Put32(f, 12, 0x00100000);
         },
         "first face past the end"},
        {"larger than a font may be", [](auto& f) { f.resize(kMaxFontBytes + 1); }, "more than the"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so damage does not add up.
        std::vector<uint8_t> f = good;
        c.damage(f);
        std::string error = Refusal(f);
        EXPECT_NE(error.find("Font \"Fonts/Broken\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(Fonts, AGlyphLargerThanTheAtlasIsLeftBlank) {
    // A line height of one unit makes every glyph at 512 pixels hundreds of thousands of pixels
    // wide: the glyph is left blank instead of growing the atlas without end.
    std::vector<uint8_t> f = Shipped();
    size_t hhea = TableAt(f, "hhea");
    // Ascent 1 over descent 0 is the smallest line height that still passes the check for ascent
    // above descent.
    Put16(f, hhea + 4, 1);
    Put16(f, hhea + 6, 0);
    auto font = Font::FromData(f, "Fonts/Tall");
    ASSERT_TRUE(font);
    const Font::Glyph& g = font->GetGlyph('W', 512);
    // The glyph counts as present although it has no pixels, which tells it apart from a character
    // the font lacks.
    EXPECT_TRUE(g.present);
    EXPECT_EQ(g.w, 0);
    EXPECT_EQ(g.h, 0);
    EXPECT_GT(font->GetGlyph('W', 1).advance, 0.0f);
}

TEST(Fonts, OnlyARegularFileIsReadAsAFont) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("skirmora-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Fonts" / "Folder.ttf");
    // Opening a pipe for reading normally waits for a writer, so a loader that opened it without
    // checking the file type would hang here.
    ASSERT_EQ(::mkfifo((dir / "Fonts" / "Pipe.ttf").c_str(), 0600), 0);
    Resources::SetContentRoot(dir.string());
    std::vector<std::string> lines;
    int id = Log::Subscribe([&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_FALSE(Font::LoadAsset("Fonts/Pipe"));
    EXPECT_FALSE(Font::LoadAsset("Fonts/Folder.ttf"));
    // The listener writes to a local vector, so it must be gone before the function returns.
    // Cleanup comes before the ASSERT because a failed ASSERT leaves the test at once.
    Log::Unsubscribe(id);
    Resources::SetContentRoot("");
    std::filesystem::remove_all(dir);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"Fonts/Pipe\" not found: no regular file"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"Fonts/Folder.ttf\" not found: no regular file"), std::string::npos) << lines[1];
}
