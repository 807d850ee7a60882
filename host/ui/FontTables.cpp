/*
 * Checks the tables of a TrueType file before the rasteriser gets it, and looks characters up in
 * its character map. CheckFontTables runs one Checker over the bytes: the directory locates the
 * tables, the metrics give the glyph count and location format, and the glyph check builds on
 * those, followed by kerning and the character map. The first failure stops the run and leaves one
 * reason, worded to follow the font's name in a log line. On success FontTables carries the face
 * offset and the numbers with which FontGlyphIndex later searches the map in the same bytes.
 */
#include "host/ui/FontTables.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace host {

namespace {

// A bounded view of bytes: every read is preceded by a Has.
struct Bytes {
    const uint8_t* p = nullptr;
    uint64_t n = 0;
    // Subtracts rather than adds, so a huge `len` cannot wrap around: with n 100 and off 90, `len`
    // may be at most 10. An offset equal to n passes only with `len` 0.
    bool Has(uint64_t off, uint64_t len) const { return off <= n && len <= n - off; }
    uint8_t U8(uint64_t off) const { return p[off]; }
    // Numbers in the file are big-endian: the bytes 1, 2 read as 258.
    uint16_t U16(uint64_t off) const { return static_cast<uint16_t>(p[off] << 8 | p[off + 1]); }
    int16_t S16(uint64_t off) const { return static_cast<int16_t>(U16(off)); }
    uint32_t U32(uint64_t off) const {
        return uint32_t(p[off]) << 24 | uint32_t(p[off + 1]) << 16 | uint32_t(p[off + 2]) << 8 | uint32_t(p[off + 3]);
    }
    // Makes no check of its own: the range must have passed Has on this view, since the result
    // measures its reads against `len` alone.
    Bytes Sub(uint64_t off, uint64_t len) const { return Bytes{p + off, len}; }
};

// Packs four letters in the order U32 reads them, so "cmap" becomes 0x636d6170 and compares
// directly with a tag from the file. The array size demands exactly four characters, hence the
// trailing space in "CFF ".
constexpr uint32_t Tag(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 | uint8_t(s[3]);
}

// Bytes outside printable ASCII become '?', so the result can go into a log line whatever the tag
// holds.
std::string TagName(uint32_t tag) {
    std::string s = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((tag >> shift) & 0xff);
        s += c >= 0x20 && c < 0x7f ? c : '?';
    }
    return s + "'";
}

// A bounding box grown point by point. It starts with x1 below x0, which marks it as empty, so the
// first Add sets all four sides instead of stretching the box from 0.
struct Box {
    int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // empty when x1 < x0
    bool Empty() const { return x1 < x0; }
    void Add(int32_t x, int32_t y) {
        if (Empty()) {
            x0 = x1 = x;
            y0 = y1 = y;
            return;
        }
        if (x < x0) x0 = x;
        if (x > x1) x1 = x;
        if (y < y0) y0 = y;
        if (y > y1) y1 = y;
    }
};

// One run over one file, whose bytes it only borrows. A check that fails records its reason
// through Fail and returns false, and callers pass that up at once, so why_ holds the first
// problem met.
class Checker {
public:
    Checker(const uint8_t* data, size_t size) : file_{data, size} {}

    bool Run(FontTables& out, std::string& why) {
        // The order matters: the later steps read tables that Directory found, and Glyphs needs
        // numGlyphs_ and locFormat_ from Metrics. `out` stays untouched on failure.
        bool ok = Directory() && Metrics() && Glyphs() && Kerning() && CharacterMap();
        if (!ok) {
            why = why_;
            return false;
        }
        out.face = face_;
        out.numGlyphs = numGlyphs_;
        out.cmap = cmap_.off;
        out.cmapEnd = cmap_.off + cmap_.len;
        out.map = map_;
        out.mapFormat = mapFormat_;
        return true;
    }

private:
    struct Table {
        uint32_t off = 0, len = 0;
        bool found = false;
        Bytes in;  // the table's own bytes
    };

    bool Fail(std::string why) {
        why_ = std::move(why);
        return false;
    }

    // The directory of a TrueType file, or of a collection's first face. The rasteriser finds a
    // table by the first entry with its tag, so that is the entry checked.
    bool Directory() {
        if (file_.n < 12) return Fail("is too short for a font (" + std::to_string(file_.n) + " bytes)");
        uint32_t version = file_.U32(0);
        if (version == Tag("ttcf")) {
            uint32_t v = file_.U32(4);
            if (v != 0x00010000 && v != 0x00020000) return Fail("is a font collection of an unknown version");
            if (file_.U32(8) < 1 || !file_.Has(12, 4)) return Fail("is a font collection without faces");
            face_ = file_.U32(12);
            if (!file_.Has(face_, 12)) return Fail("names a first face past the end of the file");
            version = file_.U32(face_);
        }
        if (version == Tag("OTTO")) return Fail("has PostScript (CFF) outlines; only TrueType outlines are read");
        if (version != 0x00010000 && version != Tag("true")) return Fail("is not a TrueType font");
        uint32_t count = file_.U16(face_ + 4);
        // The header takes 12 bytes and each record 16: tag, checksum (not read), offset and
        // length. Ten tables need 172 bytes from the start of the face.
        if (!file_.Has(uint64_t(face_) + 12, uint64_t(count) * 16)) return Fail("has a table directory past the end of the file");
        for (uint32_t i = 0; i < count; ++i) {
            uint64_t rec = uint64_t(face_) + 12 + 16 * uint64_t(i);
            uint32_t tag = file_.U32(rec), off = file_.U32(rec + 8), len = file_.U32(rec + 12);
            Table* t = Find(tag);
            if (!t || t->found) continue;
            // Offset 0 is the file's header: the rasteriser reads it as "no such table".
            if (off == 0 || !file_.Has(off, len)) return Fail("has its table " + TagName(tag) + " outside the file");
            t->off = off;
            t->len = len;
            t->found = true;
            // Table offsets count from the start of the file, also inside a collection. From here
            // on, reads through `in` count from the start of the table.
            t->in = file_.Sub(off, len);
        }
        for (Table* t : {&cmap_, &head_, &hhea_, &hmtx_, &maxp_, &loca_})
            if (!t->found) return Fail("has no table " + TagName(TagOf(t)));
        if (!glyf_.found) return Fail(cff_ ? "has PostScript (CFF) outlines; only TrueType outlines are read" : "has no table 'glyf'");
        return true;
    }

    // Gives the member for a tag, or nullptr for tables that are not checked. Meeting "CFF " also
    // sets cff_, so that Directory can name the kind of outlines instead of reporting a missing
    // 'glyf'.
    Table* Find(uint32_t tag) {
        if (tag == Tag("cmap")) return &cmap_;
        if (tag == Tag("head")) return &head_;
        if (tag == Tag("hhea")) return &hhea_;
        if (tag == Tag("hmtx")) return &hmtx_;
        if (tag == Tag("maxp")) return &maxp_;
        if (tag == Tag("loca")) return &loca_;
        if (tag == Tag("glyf")) return &glyf_;
        if (tag == Tag("kern")) return &kern_;
        if (tag == Tag("GPOS")) return &gpos_;
        if (tag == Tag("CFF ")) cff_ = true;
        return nullptr;
    }

    // Called only for the required tables in Directory's loop, which is why 'loca' can be the last
    // resort.
    uint32_t TagOf(const Table* t) const {
        if (t == &cmap_) return Tag("cmap");
        if (t == &head_) return Tag("head");
        if (t == &hhea_) return Tag("hhea");
        if (t == &hmtx_) return Tag("hmtx");
        if (t == &maxp_) return Tag("maxp");
        return Tag("loca");
    }

    // Measures the tables against the glyph count, so that Location can later read loca for any
    // valid glyph index without a check of its own.
    bool Metrics() {
        if (!head_.in.Has(0, 54)) return Fail("has a table 'head' shorter than 54 bytes");
        locFormat_ = head_.in.U16(50);
        if (locFormat_ > 1) return Fail("has an unknown glyph location format " + std::to_string(locFormat_));
        if (!maxp_.in.Has(0, 6)) return Fail("has a table 'maxp' shorter than 6 bytes");
        numGlyphs_ = maxp_.in.U16(4);
        if (numGlyphs_ == 0) return Fail("has no glyphs");
        if (!hhea_.in.Has(0, 36)) return Fail("has a table 'hhea' shorter than 36 bytes");
        // The pixel scale divides by ascent - descent.
        if (hhea_.in.S16(4) - hhea_.in.S16(6) <= 0) return Fail("has its ascent not above its descent");
        uint32_t longMetrics = hhea_.in.U16(34);
        if (longMetrics == 0) return Fail("has no horizontal metrics");
        // The first longMetrics glyphs take 4 bytes (advance and bearing), the rest 2 (bearing
        // only). For 100 glyphs with 60 long entries that is 240 + 80 = 320 bytes.
        uint64_t need = longMetrics >= numGlyphs_ ? 4 * uint64_t(numGlyphs_)
                                                  : 4 * uint64_t(longMetrics) + 2 * uint64_t(numGlyphs_ - longMetrics);
        if (!hmtx_.in.Has(0, need)) return Fail("has a table 'hmtx' too short for its " + std::to_string(numGlyphs_) + " glyphs");
        uint64_t entry = locFormat_ ? 4 : 2;
        // One entry more than there are glyphs, because a glyph ends where the next one begins:
        // 100 glyphs in the short format need 202 bytes.
        if (!loca_.in.Has(0, entry * (uint64_t(numGlyphs_) + 1))) return Fail("has a table 'loca' too short for its glyphs");
        return true;
    }

    // Where glyph g's bytes lie inside glyf, as the rasteriser computes it.
    void Location(uint32_t g, uint64_t& from, uint64_t& to) const {
        // The short format stores half the offset: 150 means byte 300.
        if (locFormat_ == 0) {
            from = uint64_t(loca_.in.U16(2 * uint64_t(g))) * 2;
            to = uint64_t(loca_.in.U16(2 * uint64_t(g) + 2)) * 2;
        } else {
            from = loca_.in.U32(4 * uint64_t(g));
            to = loca_.in.U32(4 * uint64_t(g) + 4);
        }
    }

    bool Glyphs() {
        // These three are sized here and not resized during the walk, so Composite can hold a
        // reference into boxes_.
        state_.assign(numGlyphs_, 0);
        points_.assign(numGlyphs_, 0);
        boxes_.assign(numGlyphs_, Box{});
        for (uint32_t g = 0; g < numGlyphs_; ++g)
            if (!Glyph(g, 0)) return false;
        return true;
    }

    std::string GlyphName(uint32_t g) const { return "glyph " + std::to_string(g); }

    // Checks glyph g and leaves its box and point count in boxes_ and points_. State 1 marks the
    // glyphs on the current chain of parts, so meeting one again means a cycle; state 2 lets a
    // part shared by many composites be walked a single time. A failure leaves state 1 behind,
    // which does not matter because the whole run ends with it.
    bool Glyph(uint32_t g, int depth) {
        if (state_[g] == 2) return true;
        if (state_[g] == 1) return Fail("has a composite " + GlyphName(g) + " that contains itself");
        if (depth > kMaxCompositeDepth)
            return Fail("has composite glyphs nested more than " + std::to_string(kMaxCompositeDepth) + " deep");
        state_[g] = 1;
        uint64_t from, to;
        Location(g, from, to);
        if (from > to || to > glyf_.len) return Fail("has " + GlyphName(g) + " outside its table 'glyf'");
        // Equal offsets mean a glyph without an outline, such as a space; its box stays empty and
        // its point count 0.
        if (from < to) {
            Bytes b = glyf_.in.Sub(from, to - from);
            if (!b.Has(0, 10)) return Fail("has " + GlyphName(g) + " shorter than a glyph's header");
            int16_t contours = b.S16(0);
            // The sign tells the kind: above 0 it is the number of contours, below 0 the glyph is
            // a composite, and 0 leaves nothing to walk.
            bool ok = contours > 0 ? Simple(g, b, contours) : contours < 0 ? Composite(g, b, depth) : true;
            if (!ok) return false;
            if (!NearItsBox(g, b)) return false;
        }
        state_[g] = 2;
        return true;
    }

    // The points of a simple glyph, read as the rasteriser reads them.
    bool Simple(uint32_t g, const Bytes& b, int contours) {
        // After the 10-byte header come the number of each contour's last point, 2 bytes each, and
        // then the length of the instructions. With 2 contours that length is at byte 14.
        uint64_t at = 10 + 2 * uint64_t(contours);
        if (!b.Has(0, at + 2)) return Fail("has " + GlyphName(g) + " with its contours past its end");
        uint32_t last = 0;
        for (int j = 0; j < contours; ++j) {
            uint32_t end = b.U16(10 + 2 * uint64_t(j));
            // Strictly rising ends give every contour at least one point and make the last end the
            // highest, so n below is the number of points.
            if (j > 0 && end <= last) return Fail("has " + GlyphName(g) + " with its contours out of order");
            last = end;
        }
        uint32_t n = last + 1;
        // The rasteriser allots room for the points plus two per contour, so the limit is applied
        // to that sum.
        if (n + 2 * uint32_t(contours) > uint32_t(kMaxGlyphPoints))
            return Fail("has " + GlyphName(g) + " of more than " + std::to_string(kMaxGlyphPoints) + " points");
        // The length itself needs no check here: n is at least 1, so the loop below starts with a
        // Has that fails if `at` has gone past the end.
        at += 2 + uint64_t(b.U16(at));  // the hinting instructions, skipped
        flags_.resize(n);
        uint8_t flags = 0, repeat = 0;
        for (uint32_t i = 0; i < n; ++i) {
            if (repeat == 0) {
                if (!b.Has(at, 1)) return Fail("has " + GlyphName(g) + " with its point flags past its end");
                flags = b.U8(at++);
                if (flags & 8) {
                    if (!b.Has(at, 1)) return Fail("has " + GlyphName(g) + " with its point flags past its end");
                    // The count says how many more points share this flag: a 3 here covers four
                    // points in all. A count that runs past n is cut off by the loop.
                    repeat = b.U8(at++);
                }
            } else {
                --repeat;
            }
            flags_[i] = flags;
        }
        // A contour of one off-curve point makes the rasteriser look at the point after it.
        uint32_t start = 0;
        for (int j = 0; j < contours; ++j) {
            uint32_t end = b.U16(10 + 2 * uint64_t(j));
            if (end == start && !(flags_[start] & 1)) return Fail("has " + GlyphName(g) + " with a contour of one off-curve point");
            start = end + 1;
        }
        xs_.resize(n);
        // All x values are stored first and then all y values; `at` moves on through both calls.
        if (!Coordinates(g, b, at, 2, 16, xs_)) return false;
        std::vector<int16_t>& ys = ys_;
        ys.resize(n);
        if (!Coordinates(g, b, at, 4, 32, ys)) return false;
        Box box;
        for (uint32_t i = 0; i < n; ++i) box.Add(xs_[i], ys[i]);
        boxes_[g] = box;
        points_[g] = n + 2 * uint32_t(contours);
        return true;
    }

    // Adds up the deltas of one axis. With shortBit set the delta is one byte and sameBit gives
    // its sign; without it, sameBit means the value is unchanged and no bytes are stored,
    // otherwise a signed 16-bit delta follows. A short delta of 20 with sameBit clear takes v from
    // 100 to 80.
    bool Coordinates(uint32_t g, const Bytes& b, uint64_t& at, uint8_t shortBit, uint8_t sameBit, std::vector<int16_t>& out) {
        int32_t v = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            uint8_t f = flags_[i];
            if (f & shortBit) {
                if (!b.Has(at, 1)) return Fail("has " + GlyphName(g) + " with its coordinates past its end");
                int32_t d = b.U8(at++);
                v += (f & sameBit) ? d : -d;
            } else if (!(f & sameBit)) {
                if (!b.Has(at, 2)) return Fail("has " + GlyphName(g) + " with its coordinates past its end");
                v += b.S16(at);
                at += 2;
            }
            out[i] = static_cast<int16_t>(v);
        }
        return true;
    }

    // A composite glyph: its parts, their placement and scale as the rasteriser reads them. The
    // rasteriser turns every transformed point back into a 16-bit coordinate, so every part's
    // transformed box must stay inside that range.
    bool Composite(uint32_t g, const Bytes& b, int depth) {
        uint64_t at = 10;
        uint32_t points = 0;
        Box box;
        // Each turn uses up at least 6 bytes, so a list of parts without an end mark runs into the
        // Has checks.
        for (bool more = true; more;) {
            if (!b.Has(at, 4)) return Fail("has a composite " + GlyphName(g) + " with its parts past its end");
            uint16_t flags = b.U16(at), part = b.U16(at + 2);
            at += 4;
            if (!(flags & 2)) return Fail("has a composite " + GlyphName(g) + " that places a part by matching points");
            float m[6] = {1, 0, 0, 1, 0, 0};
            uint64_t args = (flags & 1) ? 4 : 2;
            if (!b.Has(at, args)) return Fail("has a composite " + GlyphName(g) + " with its parts past its end");
            if (flags & 1) {
                m[4] = b.S16(at);
                m[5] = b.S16(at + 2);
            } else {
                // Offsets stored in a byte are signed: 0xf6 is -10.
                m[4] = static_cast<int8_t>(b.U8(at));
                m[5] = static_cast<int8_t>(b.U8(at + 1));
            }
            at += args;
            // At most one form of scale is read, in this order: a single factor, separate x and y
            // factors, a full 2 x 2 matrix.
            uint64_t scale = (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
            if (!b.Has(at, scale)) return Fail("has a composite " + GlyphName(g) + " with its parts past its end");
            if (flags & 8) {
                // Scales are fixed-point numbers with 14 fraction bits: 8192 / 16384 = 0.5.
                m[0] = m[3] = b.S16(at) / 16384.0f;
            } else if (flags & 0x40) {
                m[0] = b.S16(at) / 16384.0f;
                m[3] = b.S16(at + 2) / 16384.0f;
            } else if (flags & 0x80) {
                for (int k = 0; k < 4; ++k) m[k] = b.S16(at + 2 * uint64_t(k)) / 16384.0f;
            }
            at += scale;
            // Set before the `continue`s below, so that a skipped part still decides whether
            // another one follows.
            more = (flags & 0x20) != 0;
            // A part the font lacks adds nothing (the rasteriser checks the index itself).
            if (part >= numGlyphs_) continue;
            // Fills boxes_ and points_ for the part, also when the loop in Glyphs has not reached
            // that index yet.
            if (!Glyph(part, depth + 1)) return false;
            // A part used twice counts twice, since the rasteriser expands each use.
            points += points_[part];
            if (points > uint32_t(kMaxGlyphPoints))
                return Fail("has a composite " + GlyphName(g) + " of more than " + std::to_string(kMaxGlyphPoints) + " points");
            const Box& pb = boxes_[part];
            if (pb.Empty()) continue;
            // These lengths are multiplied in on top of the matrix, and onto the offset too, as
            // the rasteriser does. With a factor of 0.5 and an offset of 100, x 400 becomes 0.5 *
            // (200 + 100) = 150.
            float sx = static_cast<float>(std::sqrt(m[0] * m[0] + m[1] * m[1]));
            float sy = static_cast<float>(std::sqrt(m[2] * m[2] + m[3] * m[3]));
            // Scaling, shearing and moving a box keeps its extremes at its corners, so the four
            // corners bound every point of the part.
            for (int corner = 0; corner < 4; ++corner) {
                float x = static_cast<float>((corner & 1) ? pb.x1 : pb.x0), y = static_cast<float>((corner & 2) ? pb.y1 : pb.y0);
                float tx = sx * (m[0] * x + m[2] * y + m[4]), ty = sy * (m[1] * x + m[3] * y + m[5]);
                // (A margin below 32768: the rasteriser's own rounding of the same sums may differ a little.)
                if (!(tx > -32700.0f && tx < 32700.0f && ty > -32700.0f && ty < 32700.0f))
                    return Fail("has a composite " + GlyphName(g) + " whose parts are placed outside the coordinate range");
                box.Add(static_cast<int32_t>(tx), static_cast<int32_t>(ty));
            }
        }
        boxes_[g] = box;
        points_[g] = points;
        return true;
    }

    // Points far outside the glyph's own box would make the rasteriser flatten curves many
    // times the bitmap's size; real fonts keep even off-curve points close to the box.
    bool NearItsBox(uint32_t g, const Bytes& b) {
        const Box& box = boxes_[g];
        if (box.Empty()) return true;
        int32_t x0 = b.S16(2), y0 = b.S16(4), x1 = b.S16(6), y1 = b.S16(8);
        if (x1 < x0 || y1 < y0) return Fail("has " + GlyphName(g) + " with an inverted box");
        // The longer side plus 64 units, so that tiny or flat boxes get some room as well. A box
        // of 0..1000 by 0..700 gives 1064, which allows x from -1064 to 2064.
        int32_t slack = (x1 - x0 > y1 - y0 ? x1 - x0 : y1 - y0) + 64;
        if (box.x0 < x0 - slack || box.x1 > x1 + slack || box.y0 < y0 - slack || box.y1 > y1 + slack)
            return Fail("has " + GlyphName(g) + " with points far outside its box");
        return true;
    }

    // Kerning: the rasteriser reads GPOS pair adjustments when there is a GPOS table, else the
    // first kern table. Both are walked here for every glyph pair they could be asked about.
    bool Kerning() {
        if (gpos_.found) return Gpos();
        if (kern_.found) return Kern();
        return true;
    }

    bool Kern() {
        const Bytes& k = kern_.in;
        if (!k.Has(0, 4)) return Fail("has a table 'kern' shorter than its header");
        if (k.U16(2) < 1) return true;
        if (!k.Has(0, 10)) return Fail("has a table 'kern' shorter than its header");
        // Any other value here makes the rasteriser ignore the table, so its pairs need no check.
        if (k.U16(8) != 1) return true;
        // The pairs start at byte 18 and take 6 bytes each: with 100 pairs the table must reach
        // byte 618.
        if (!k.Has(0, 12) || !k.Has(18, 6 * uint64_t(k.U16(10)))) return Fail("has a table 'kern' with its pairs past its end");
        return true;
    }

    bool GposFail() { return Fail("has a table 'GPOS' with an offset or count past its end"); }

    bool Gpos() {
        const Bytes& p = gpos_.in;
        if (!p.Has(0, 4)) return GposFail();
        if (p.U16(0) != 1 || p.U16(2) != 0) return true;  // a version the rasteriser skips
        if (!p.Has(0, 10)) return GposFail();
        uint64_t list = p.U16(8);
        if (!p.Has(list, 2)) return GposFail();
        uint32_t lookups = p.U16(list);
        if (!p.Has(list + 2, 2 * uint64_t(lookups))) return GposFail();
        for (uint32_t i = 0; i < lookups; ++i) {
            // Lookup offsets count from the start of the list, and subtable offsets from the start
            // of their lookup.
            uint64_t lookup = list + p.U16(list + 2 + 2 * uint64_t(i));
            if (!p.Has(lookup, 6)) return GposFail();
            if (p.U16(lookup) != 2) continue;  // only pair adjustments are read
            uint32_t subtables = p.U16(lookup + 4);
            if (!p.Has(lookup + 6, 2 * uint64_t(subtables))) return GposFail();
            for (uint32_t s = 0; s < subtables; ++s)
                if (!PairSubtable(lookup + p.U16(lookup + 6 + 2 * uint64_t(s)))) return false;
        }
        return true;
    }

    // The highest index a coverage table can give, -1 for none; false when it is out of bounds.
    bool Coverage(uint64_t at, int64_t& highest) {
        const Bytes& p = gpos_.in;
        highest = -1;
        if (!p.Has(at, 2)) return GposFail();
        uint16_t format = p.U16(at);
        if (format == 1) {
            if (!p.Has(at, 4)) return GposFail();
            uint32_t count = p.U16(at + 2);
            if (!p.Has(at + 4, 2 * uint64_t(count))) return GposFail();
            highest = int64_t(count) - 1;
        } else if (format == 2) {
            if (!p.Has(at, 4)) return GposFail();
            uint32_t ranges = p.U16(at + 2);
            if (!p.Has(at + 4, 6 * uint64_t(ranges))) return GposFail();
            for (uint32_t r = 0; r < ranges; ++r) {
                uint64_t rec = at + 4 + 6 * uint64_t(r);
                int64_t first = p.U16(rec), last = p.U16(rec + 2), index = p.U16(rec + 4);
                // A range gives consecutive glyphs consecutive indices: glyphs 10 to 14 starting
                // at index 3 end at 3 + 14 - 10 = 7. Ranges that end before they start are passed
                // over.
                if (last >= first && index + last - first > highest) highest = index + last - first;
            }
        }
        return true;
    }

    // Checks only that the array of classes, or of class ranges, lies inside the table. An unknown
    // format has no array to measure and passes.
    bool ClassDef(uint64_t at) {
        const Bytes& p = gpos_.in;
        if (!p.Has(at, 2)) return GposFail();
        uint16_t format = p.U16(at);
        if (format == 1) {
            if (!p.Has(at, 6) || !p.Has(at + 6, 2 * uint64_t(p.U16(at + 4)))) return GposFail();
        } else if (format == 2) {
            if (!p.Has(at, 4) || !p.Has(at + 4, 6 * uint64_t(p.U16(at + 2)))) return GposFail();
        }
        return true;
    }

    // Checks one pair adjustment subtable. The offsets stored in it count from its own start, t.
    bool PairSubtable(uint64_t t) {
        const Bytes& p = gpos_.in;
        if (!p.Has(t, 4)) return GposFail();
        int64_t highest;
        if (!Coverage(t + p.U16(t + 2), highest)) return false;
        // With no glyph covered, no pair leads any further into this subtable.
        if (highest < 0) return true;
        uint16_t format = p.U16(t);
        if (format != 1 && format != 2) return true;
        if (!p.Has(t, 8)) return GposFail();
        if (p.U16(t + 4) != 4 || p.U16(t + 6) != 0) return true;  // value formats the rasteriser skips
        if (format == 1) {
            if (!p.Has(t, 10)) return GposFail();
            uint32_t sets = p.U16(t + 8);
            // The pair set's offset and count are read for any coverage index, before the index
            // is compared with the number of sets.
            if (!p.Has(t + 10, 2 * uint64_t(highest + 1))) return GposFail();
            for (int64_t c = 0; c <= highest; ++c) {
                uint64_t set = t + p.U16(t + 10 + 2 * uint64_t(c));
                if (!p.Has(set, 2)) return GposFail();
                // Only sets below the count have their pairs read. Each pair takes 4 bytes: the
                // second glyph and one 16-bit value.
                if (c < sets && !p.Has(set + 2, 4 * uint64_t(p.U16(set)))) return GposFail();
            }
            return true;
        }
        if (!p.Has(t, 16)) return GposFail();
        if (!ClassDef(t + p.U16(t + 8)) || !ClassDef(t + p.U16(t + 10))) return false;
        // One 2-byte value for each combination of two classes, multiplied in 64 bits so that the
        // product cannot overflow. 10 by 20 classes need 400 bytes after the 16-byte header.
        if (!p.Has(t + 16, 2 * uint64_t(p.U16(t + 12)) * p.U16(t + 14))) return GposFail();
        return true;
    }

    // The Unicode subtable the rasteriser would pick (the last one of a Unicode encoding); the
    // game looks characters up in it itself.
    bool CharacterMap() {
        const Bytes& c = cmap_.in;
        if (!c.Has(0, 4)) return Fail("has a table 'cmap' shorter than its header");
        uint32_t records = c.U16(2);
        if (!c.Has(4, 8 * uint64_t(records))) return Fail("has a table 'cmap' with its encodings past its end");
        bool found = false;
        for (uint32_t i = 0; i < records; ++i) {
            uint64_t rec = 4 + 8 * uint64_t(i);
            uint16_t platform = c.U16(rec), encoding = c.U16(rec + 2);
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
                // Counts from the start of cmap, which is how FontGlyphIndex uses FontTables::map.
                map_ = c.U32(rec + 4);
                found = true;
            }
        }
        if (!found) return Fail("has no Unicode character map");
        if (!c.Has(map_, 2)) return Fail("has its character map outside its table 'cmap'");
        mapFormat_ = c.U16(map_);
        uint64_t m = map_;
        switch (mapFormat_) {
            case 0:
                if (!c.Has(m, 6 + 256)) return MapFail();
                return true;
            case 4: {
                if (!c.Has(m, 14)) return MapFail();
                uint64_t segs = c.U16(m + 6) / 2;
                // Four arrays of 2 bytes per segment and 2 bytes of padding. The glyph numbers
                // that may follow are not measured here; FontGlyphIndex checks each such read as
                // it makes it.
                if (!c.Has(m + 14, 8 * segs + 2)) return MapFail();
                return true;
            }
            case 6:
                if (!c.Has(m, 10) || !c.Has(m + 10, 2 * uint64_t(c.U16(m + 8)))) return MapFail();
                return true;
            case 12:
            case 13:
                // Each group takes 12 bytes, and the count is widened to 64 bits because it can be
                // any 32-bit number.
                if (!c.Has(m, 16) || !c.Has(m + 16, 12 * uint64_t(c.U32(m + 12)))) return MapFail();
                return true;
            default:
                return Fail("has a character map of format " + std::to_string(mapFormat_) + ", which is not read");
        }
    }

    bool MapFail() { return Fail("has a character map of format " + std::to_string(mapFormat_) + " past the end of its table 'cmap'"); }

    Bytes file_;
    std::string why_;
    uint32_t face_ = 0;
    Table cmap_, head_, hhea_, hmtx_, maxp_, loca_, glyf_, kern_, gpos_;
    bool cff_ = false;
    uint16_t locFormat_ = 0;
    uint32_t numGlyphs_ = 0;
    uint32_t map_ = 0;
    uint16_t mapFormat_ = 0;
    std::vector<uint8_t> state_;  // 0 not seen, 1 being checked, 2 checked
    // Kept for each glyph after its check, because composites add up the counts and boxes of their
    // parts.
    std::vector<uint32_t> points_;
    std::vector<Box> boxes_;
    // Working space of Simple. It does not recurse, so checking a part cannot overwrite values
    // still in use.
    std::vector<uint8_t> flags_;
    std::vector<int16_t> xs_, ys_;
};

}  // namespace

// `why` is written only on failure; Font::FromData relies on that to tell a refusal here from one
// by stb_truetype.
bool CheckFontTables(const uint8_t* data, size_t size, FontTables& out, std::string& why) {
    if (size > kMaxFontBytes) {
        why = "is " + std::to_string(size) + " bytes, more than the " + std::to_string(kMaxFontBytes) + " a font may have";
        return false;
    }
    return Checker(data, size).Run(out, why);
}

// Expects the same bytes that passed CheckFontTables, keeps its reads inside the cmap table and
// returns 0, the missing-character glyph, for a character the map does not have.
int FontGlyphIndex(const uint8_t* data, const FontTables& t, uint32_t cp) {
    if (t.cmapEnd <= t.cmap) return 0;
    const Bytes c{data + t.cmap, uint64_t(t.cmapEnd - t.cmap)};
    const uint64_t m = t.map;
    uint64_t glyph = 0;
    switch (t.mapFormat) {
        case 0:
            if (cp < 256 && c.Has(m + 6 + cp, 1)) glyph = c.U8(m + 6 + cp);
            break;
        case 4: {
            if (cp > 0xffff || !c.Has(m, 14)) break;
            uint64_t segs = c.U16(m + 6) / 2;
            uint64_t ends = m + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs, ranges = deltas + 2 * segs;
            if (!c.Has(ranges, 2 * segs)) break;
            // The first segment ending at or after the character (segments are sorted by end).
            uint64_t lo = 0, hi = segs;
            while (lo < hi) {
                uint64_t mid = (lo + hi) / 2;
                if (c.U16(ends + 2 * mid) < cp)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            if (lo == segs) break;
            uint32_t start = c.U16(starts + 2 * lo);
            if (cp < start) break;
            uint16_t delta = c.U16(deltas + 2 * lo), range = c.U16(ranges + 2 * lo);
            if (range == 0) {
                // The sum wraps at 16 bits, which lets delta act as a negative number: 65 + 65507
                // = 65572 gives glyph 36.
                glyph = (cp + delta) & 0xffff;
            } else {
                // `range` counts from its own slot in the array. With ranges at 200, lo 3, range
                // 10 and the fifth character of the segment, the glyph number is at 200 + 6 + 10 +
                // 8 = 224.
                uint64_t at = ranges + 2 * lo + range + 2 * uint64_t(cp - start);
                if (!c.Has(at, 2)) break;
                glyph = c.U16(at);
                // A stored 0 means no glyph and has to stay 0, so delta is added only to other
                // numbers.
                if (glyph) glyph = (glyph + delta) & 0xffff;
            }
            break;
        }
        case 6: {
            if (!c.Has(m, 10)) break;
            uint32_t first = c.U16(m + 6), count = c.U16(m + 8);
            // The comparison with `first` comes before the subtraction, which is unsigned and
            // would wrap for a smaller character.
            if (cp >= first && cp - first < count && c.Has(m + 10 + 2 * uint64_t(cp - first), 2))
                glyph = c.U16(m + 10 + 2 * uint64_t(cp - first));
            break;
        }
        case 12:
        case 13: {
            if (!c.Has(m, 16)) break;
            uint64_t groups = c.U32(m + 12);
            if (!c.Has(m + 16, 12 * groups)) break;
            uint64_t lo = 0, hi = groups;
            // Halves the range until a group contains the character; if none does, lo meets hi and
            // glyph stays 0.
            while (lo < hi) {
                uint64_t mid = (lo + hi) / 2, rec = m + 16 + 12 * mid;
                uint32_t first = c.U32(rec), last = c.U32(rec + 4);
                if (cp < first) {
                    hi = mid;
                } else if (cp > last) {
                    lo = mid + 1;
                } else {
                    uint64_t base = c.U32(rec + 8);
                    // Format 12 counts up through the group, while format 13 gives the whole group
                    // one glyph. For characters 100 to 110 with base 500, character 105 gives 505
                    // or 500.
                    glyph = t.mapFormat == 12 ? base + (cp - first) : base;
                    break;
                }
            }
            break;
        }
        default:
            break;
    }
    // CharacterMap does not compare the map's glyph numbers with the glyph count, so a number that
    // is too large becomes 0 here.
    return glyph < t.numGlyphs ? static_cast<int>(glyph) : 0;
}

}  // namespace host
