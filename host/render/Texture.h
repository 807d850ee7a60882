#pragma once
// Render targets that cameras can draw into, and PNG writing. Pictures themselves are
// host/core/Texture.h.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Texture.h"
#include "host/math/Color.h"

namespace host {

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
