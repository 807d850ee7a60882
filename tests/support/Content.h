#pragma once
// Reads a content file as text (the tests' SKIRMORA_CONTENT folder); empty when missing.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace watch_test {

inline std::string ReadContent(const char* path) {
    const char* dir = std::getenv("SKIRMORA_CONTENT");
    std::ifstream in(std::string(dir ? dir : "content") + "/" + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace watch_test
