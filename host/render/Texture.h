#pragma once
// Pictures for materials and sprites (RGBA, 8 bits a channel, rows from the top), and render
// targets that cameras can draw into. Both are plain data: the drawing backend uploads a
// texture when it first sees it (and again after MarkChanged), so they can be made and
// inspected headless.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/math/Color.h"

namespace host {

class Texture {
public:
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, top row first
    bool repeat = true;           // wrap (for scrolling) or clamp at the edges
    bool smooth = true;           // linear filtering, else nearest

    Texture();
    uint32_t id() const { return id_; }
    uint32_t version() const { return version_; }
    void MarkChanged() { ++version_; }

    static std::shared_ptr<Texture> Solid(Color c);
    // A soft-edged disc, white on clear: the default picture of sprites and particles.
    static std::shared_ptr<Texture> Disc();
    // A ring, white on clear (the side markers under the units).
    static std::shared_ptr<Texture> Ring();
    // PNG (or any picture stb_image reads) under the content folder, e.g. "Sprites/Flag"
    // (".png" added when the path has no extension). A missing file logs a line -> null.
    static std::shared_ptr<Texture> LoadAsset(std::string_view path);
    // A picture file anywhere (tools and tests); null with a log line when unreadable.
    static std::shared_ptr<Texture> LoadFile(const std::string& filePath);
    // From memory (a whole encoded file).
    static std::shared_ptr<Texture> Decode(const uint8_t* data, size_t size, std::string_view name);

private:
    uint32_t id_;
    uint32_t version_ = 0;
};

// An off-screen target a camera draws into instead of the screen.
class RenderTexture {
public:
    int width = 0;
    int height = 0;
    RenderTexture(int w, int h) : width(w), height(h) {}
    // After a camera drew into it: the picture read back (RGBA, top row first).
    std::vector<uint8_t> pixels;
};

// The content folder: SKIRMORA_CONTENT when set, else the folder the build was made from.
std::string ContentRoot();

// Writes RGBA pixels (top row first) as a PNG; with `keepAlpha` false the file is RGB.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool keepAlpha);

}  // namespace host
