#pragma once
// A picture resource, decoded to 8-bit RGBA rows from the top. Endings tried: none, .png, .jpg,
// .jpeg, .tga, .bmp. A renderer keeps its own copy (a GPU texture) in `backendData`.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class Texture {
public:
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes
    mutable std::shared_ptr<void> backendData;

    static std::shared_ptr<Texture> LoadAsset(std::string_view path);
    // Decodes an encoded picture held in memory; nullptr when it is not one.
    static std::shared_ptr<Texture> Decode(const std::string& bytes, std::string_view path);
};

}  // namespace host
