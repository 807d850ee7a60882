/*
 * Turns a relative content path into the text of a file under one root folder. The path is checked
 * first, then joined to the root, and the file is tried under its exact name and then with ".json"
 * added.
 */
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/anim/detail/Content.h"

namespace host::detail {

namespace {
bool SafeRelative(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos ||
        p.find(':') != std::string_view::npos || p.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string_view::npos) end = p.size();
        std::string_view part = p.substr(start, end - start);
        // Only a whole ".." component is refused: "a/../b" fails, while "a..b" passes.
        if (part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool ReadFile(const std::string& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}
}  // namespace

bool ReadContentText(std::string_view path, std::string& text, std::string& error) {
    if (!SafeRelative(path)) {
        error = "not a content path: \"" + std::string(path) + "\"";
        return false;
    }
    const char* env = std::getenv("SKIRMORA_CONTENT");
    // An unset or empty variable falls back to the compiled-in folder.
    std::string root = env && *env ? env : SKIRMORA_CONTENT_DIR;
    std::string file = root + "/" + std::string(path);
    if (ReadFile(file, text) || ReadFile(file + ".json", text)) return true;
    error = "no content file \"" + std::string(path) + "\"";
    return false;
}

}  // namespace host::detail
