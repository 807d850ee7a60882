/*
 * Builds small textures in memory and writes RGBA pixels out as PNG. Disc and Ring share Radial,
 * which turns a function of the distance from the centre into alpha over white; both keep the
 * result in a function-local static, so their callers hold one common texture object. WritePng
 * works apart from these: it checks the buffer, drops the alpha if asked and logs a failure.
 */
#include "host/render/Texture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "host/core/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace host {

namespace {
std::shared_ptr<Texture> Radial(const char* name, int size, float (*alphaAt)(float r)) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = t->height = size;
    t->repeat = false;
    t->blendSizes = false;
    t->pixels.assign(static_cast<size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at the pixel's centre, mapped to -1..1: with size 64, x = 0 gives -0.984 and
            // x = 63 gives 0.984.
            float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float a = alphaAt(std::sqrt(dx * dx + dy * dy));
            // Clamped first, since converting a float outside uint8_t's range is undefined.
            a = a < 0 ? 0 : (a > 1 ? 1 : a);
            t->pixels[static_cast<size_t>((y * size + x) * 4 + 3)] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    return t;
}
}  // namespace

std::shared_ptr<Texture> Texture::Solid(Color c) {
    auto t = std::make_shared<Texture>();
    t->name = "Solid";
    t->width = t->height = 1;
    auto b = [](float v) { return static_cast<uint8_t>((v < 0 ? 0 : (v > 1 ? 1 : v)) * 255.0f + 0.5f); };
    t->pixels = {b(c.r), b(c.g), b(c.b), b(c.a)};
    return t;
}

std::shared_ptr<Texture> Texture::Disc() {
    // Opaque up to r = 0.5, then a straight fade to nothing at r = 1.
    static std::shared_ptr<Texture> t = Radial("Disc", 64, [](float r) { return (1.0f - r) * 2.0f; });
    return t;
}

std::shared_ptr<Texture> Texture::Ring() {
    static std::shared_ptr<Texture> t = Radial("Ring", 64, [](float r) {
        // Visible for r between 0.64 and 0.96, and opaque within about 0.077 of 0.8.
        float d = std::fabs(r - 0.8f);
        return (0.16f - d) * 12.0f;
    });
    return t;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool keepAlpha) {
    // The casts come before the products, so a large picture does not overflow int.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Line("WritePng: no picture to write to " + path);
        return false;
    }
    int ok;
    if (keepAlpha) {
        ok = stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4);
    } else {
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
        for (size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
            rgb[j] = rgba[i];
            rgb[j + 1] = rgba[i + 1];
            rgb[j + 2] = rgba[i + 2];
        }
        ok = stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3);
    }
    if (!ok) Log::Line("WritePng: cannot write " + path);
    return ok != 0;
}

}  // namespace host
