#pragma once
// A text resource: the whole file as it is (no ending conversion). Endings tried: none, .txt,
// .json, .csv, .bytes.
#include <memory>
#include <string>
#include <string_view>

namespace host {

class TextAsset {
public:
    std::string path;
    std::string text;

    static std::shared_ptr<TextAsset> LoadAsset(std::string_view path);
};

}  // namespace host
