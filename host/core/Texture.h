#pragma once
// A picture: RGBA, 8 bits a channel, rows from the top. Plain data, so it can be made and
// inspected headless; a drawing backend uploads it when it first sees it (and again after
// MarkChanged). Loaded by resource path ("Sprites/Flag"), endings tried: none, .png. Only PNG
// is read, at most 8192 pixels a side and 16 million pixels in all.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/math/Color.h"

namespace host {

class Texture {
public:
    std::string name;  // the resource path or file it came from, or what made it
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, top row first
    bool repeat = true;           // wrap (for scrolling) or clamp at the edges
    bool smooth = true;           // linear filtering, else nearest
    // Smooth and drawn small: blend the two nearest of its smaller copies (else take the
    // nearest one alone, half the reads of each pixel; for soft pictures that look alike at
    // every size, such as the discs of smoke and dust).
    bool blendSizes = true;

    Texture();
    uint32_t id() const { return id_; }
    uint32_t version() const { return version_; }
    void MarkChanged() { ++version_; }

    // By resource path under the content folder, kept once loaded. Missing: null, one log line.
    static std::shared_ptr<Texture> LoadAsset(std::string_view path);
    // A picture file anywhere (tools and tests); null with a log line when unreadable.
    static std::shared_ptr<Texture> LoadFile(const std::string& filePath);
    static constexpr int kMaxPictureSide = 8192;
    static constexpr int64_t kMaxPicturePixels = int64_t{1} << 24;
    static constexpr size_t kMaxPictureBytes = size_t{64} << 20;

    // From a whole PNG file in memory; null when it is not one or is larger than the caps.
    static std::shared_ptr<Texture> Decode(const uint8_t* data, size_t size, std::string_view name);

    // Pictures made in code (drawing backend).
    static std::shared_ptr<Texture> Solid(Color c);
    // A soft-edged disc, white on clear: the default picture of sprites and particles.
    static std::shared_ptr<Texture> Disc();
    // A ring, white on clear (the side markers under the units).
    static std::shared_ptr<Texture> Ring();

private:
    uint32_t id_;
    uint32_t version_ = 0;
};

}  // namespace host
