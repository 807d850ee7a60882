#pragma once
// Pictures the drawing makes for itself (plain colours, the soft disc of particles, the ring
// of side markers), off-screen targets that cameras can draw into, and PNG writing for
// screenshots. Pictures loaded from content are host Textures (host/core/Texture.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/Texture.h"
#include "host/math/Color.h"

namespace host {

std::shared_ptr<Texture> SolidTexture(Color c);
// A soft-edged disc, white on clear: the default picture of particles.
std::shared_ptr<Texture> DiscTexture();
// A ring, white on clear: the default picture of sprites (the side markers under units).
std::shared_ptr<Texture> RingTexture();
// A picture file anywhere on disk (tools and tests); null with a log line when unreadable.
std::shared_ptr<Texture> LoadPictureFile(const std::string& filePath);

// An off-screen target a camera draws into instead of the screen.
class RenderTexture {
public:
    int width = 0;
    int height = 0;
    RenderTexture(int w, int h) : width(w), height(h) {}
    // After a camera drew into it: the picture read back (RGBA, top row first).
    std::vector<uint8_t> pixels;
};

// Writes RGBA pixels (top row first) as a PNG; with `keepAlpha` false the file is RGB.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool keepAlpha);

}  // namespace host
