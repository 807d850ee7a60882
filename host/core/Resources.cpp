#include "host/core/Resources.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unordered_map>

#include "host/core/Log.h"
#include "host/core/TextAsset.h"
#include "host/core/Texture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#ifndef SKIRMORA_CONTENT_DIR
#define SKIRMORA_CONTENT_DIR "content"
#endif

namespace host {
namespace {
struct ResourceState {
    std::string rootOverride;
    std::unordered_map<std::string, std::shared_ptr<void>> cache;
};
ResourceState& State() {
    // Kept for the whole run: assets may outlive static destruction order otherwise.
    static ResourceState* s = new ResourceState();
    return *s;
}
std::string CacheKey(const std::type_info& type, std::string_view path) {
    std::string k = type.name();
    k += '\n';
    k.append(path.data(), path.size());
    return k;
}
bool IsFile(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool SafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}
}  // namespace

std::string Resources::ContentRoot() {
    ResourceState& s = State();
    if (!s.rootOverride.empty()) return s.rootOverride;
    if (const char* env = std::getenv("SKIRMORA_CONTENT"))
        if (*env) return env;
    return SKIRMORA_CONTENT_DIR;
}

void Resources::SetContentRoot(std::string_view folder) {
    State().rootOverride = std::string(folder);
    UnloadAll();
}

std::optional<std::string> Resources::Resolve(std::string_view path, std::initializer_list<std::string_view> endings) {
    if (!SafeRelative(path)) return std::nullopt;
    std::string base = ContentRoot();
    if (!base.empty() && base.back() != '/') base += '/';
    base.append(path.data(), path.size());
    if (IsFile(base)) return base;
    for (std::string_view e : endings) {
        std::string p = base + std::string(e);
        if (IsFile(p)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadFile(std::string_view path, std::initializer_list<std::string_view> endings,
                                               std::string_view what) {
    std::optional<std::string> file = Resolve(path, endings);
    if (file) {
        std::ifstream in(*file, std::ios::binary);
        if (in) {
            std::ostringstream ss;
            ss << in.rdbuf();
            return ss.str();
        }
    }
    Log::Line("Resources: no " + std::string(what) + " at \"" + std::string(path) + "\"");
    return std::nullopt;
}

std::shared_ptr<void> Resources::Find(const std::type_info& type, std::string_view path) {
    auto& c = State().cache;
    auto it = c.find(CacheKey(type, path));
    return it == c.end() ? nullptr : it->second;
}

void Resources::Keep(const std::type_info& type, std::string_view path, std::shared_ptr<void> asset) {
    State().cache[CacheKey(type, path)] = std::move(asset);
}

void Resources::UnloadAll() {
    // Moved out first: an asset's destructor may itself drop cached assets.
    auto old = std::move(State().cache);
    State().cache.clear();
    old.clear();
}

// ---------------------------------------------------------------- text and pictures

std::shared_ptr<TextAsset> TextAsset::LoadAsset(std::string_view path) {
    return Resources::Cached<TextAsset>(path, [path]() -> std::shared_ptr<TextAsset> {
        auto bytes = Resources::ReadFile(path, {".txt", ".json", ".csv", ".bytes"}, "text");
        if (!bytes) return nullptr;
        auto t = std::make_shared<TextAsset>();
        t->path = std::string(path);
        t->text = std::move(*bytes);
        return t;
    });
}

namespace {
uint32_t g_nextTextureId = 1;
}

Texture::Texture() : id_(g_nextTextureId++) {}

std::shared_ptr<Texture> Texture::Decode(const uint8_t* data, size_t size, std::string_view name) {
    int w = 0, h = 0, n = 0;
    if (size > static_cast<size_t>(INT32_MAX)) return nullptr;
    stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!px) return nullptr;
    auto t = std::make_shared<Texture>();
    t->name = std::string(name);
    t->width = w;
    t->height = h;
    t->pixels.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    return t;
}

std::shared_ptr<Texture> Texture::LoadAsset(std::string_view path) {
    return Resources::Cached<Texture>(path, [path]() -> std::shared_ptr<Texture> {
        auto bytes = Resources::ReadFile(path, {".png", ".jpg", ".jpeg", ".tga", ".bmp"}, "picture");
        if (!bytes) return nullptr;
        auto t = Decode(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), path);
        if (!t) Log::Line("Resources: \"" + std::string(path) + "\" is not a picture that can be read");
        return t;
    });
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& filePath) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        Log::Line("Texture: no picture " + filePath);
        return nullptr;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto t = Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), filePath);
    if (!t) Log::Line("Texture: cannot read picture " + filePath);
    return t;
}

}  // namespace host
