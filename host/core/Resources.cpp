/*
 * Finds files under the content folder, reads them with size limits and turns the bytes into text
 * or texture objects. A LoadAsset hook asks Resources::Cached first; on a miss its lambda calls
 * ReadFile, which uses Resolve to pick a file and ReadRegularFile to fetch the bytes, and pictures
 * then go through Texture::Decode. The folder override and the cache share one process-wide
 * ResourceState with no lock, so calls from several threads need their own synchronisation.
 * Failures come back as nullopt, false or nullptr and are not cached, so the next request tries
 * the disk again.
 */
#include "host/core/Resources.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "host/core/Log.h"
#include "host/core/TextAsset.h"
#include "host/core/Texture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
// Only PNG is decoded: it is what the content and the off-screen captures use, and every other
// decoder is attack surface for a picture field that names any file. Sides are capped here and
// the pixel count in Texture::Decode, before anything is allocated.
#define STBI_ONLY_PNG
// Must be defined before stb_image.h is included, or the header uses its own default. The log
// messages in LoadAsset and LoadFile spell out 8192 as text, so change them together.
#define STBI_MAX_DIMENSIONS 8192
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
// This fallback is a relative path, so files are then looked up from the process's working
// directory.
#define SKIRMORA_CONTENT_DIR "content"
#endif

namespace host {
namespace {
struct ResourceState {
    std::string rootOverride;
    // The values have lost their type; the key carries it, which is what lets Cached cast a hit
    // back with static_pointer_cast.
    std::unordered_map<std::string, std::shared_ptr<void>> cache;
};
ResourceState& State() {
    // Kept for the whole run: assets may outlive static destruction order otherwise.
    static ResourceState* s = new ResourceState();
    return *s;
}
// The type is part of the key, so one path loaded as text and as a picture gives two entries. The
// path is used as written: "My/lang" and "My/lang.txt" may name the same file yet are kept as two
// objects.
std::string CacheKey(const std::type_info& type, std::string_view path) {
    std::string k = type.name();
    k += '\n';
    k.append(path.data(), path.size());
    return k;
}
// stat follows symbolic links, so a link to a regular file counts; any stat error counts as no
// file.
bool IsFile(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
// A check on the text alone, part by part between slashes: "a/../b" is refused, while "a..b"
// passes because no whole part equals "..".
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

// The environment is read on every call, but a change to it does not empty the cache; only
// SetContentRoot does that.
std::string Resources::ContentRoot() {
    ResourceState& s = State();
    if (!s.rootOverride.empty()) return s.rootOverride;
    if (const char* env = std::getenv("SKIRMORA_CONTENT"))
        if (*env) return env;
    return SKIRMORA_CONTENT_DIR;
}

void Resources::SetContentRoot(std::string_view folder) {
    State().rootOverride = std::string(folder);
    // Cache keys hold relative paths without the root, so assets from the old folder would
    // otherwise be returned for the new one.
    UnloadAll();
}

std::optional<std::string> Resources::Resolve(std::string_view path, std::initializer_list<std::string_view> endings) {
    if (!SafeRelative(path)) return std::nullopt;
    std::string base = ContentRoot();
    if (!base.empty() && base.back() != '/') base += '/';
    base.append(path.data(), path.size());
    // The plain path wins over the endings. A folder of that name does not count, so a folder
    // "My/lang" does not hide "My/lang.txt".
    if (IsFile(base)) return base;
    for (std::string_view e : endings) {
        std::string p = base + std::string(e);
        if (IsFile(p)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadFile(std::string_view path, std::initializer_list<std::string_view> endings,
                                               std::string_view what, size_t maxBytes) {
    std::optional<std::string> file = Resolve(path, endings);
    if (!file) {
        Log::Line("Resources: no " + std::string(what) + " at \"" + Echo(path) + "\"");
        return std::nullopt;
    }
    std::string bytes, error;
    // The file can still vanish or change after Resolve found it, so this step has its own failure
    // message.
    if (!ReadRegularFile(*file, maxBytes, bytes, error)) {
        Log::Line("Resources: " + std::string(what) + " \"" + Echo(path) + "\": " + error);
        return std::nullopt;
    }
    return bytes;
}

bool ReadRegularFile(const std::string& file, size_t maxBytes, std::string& out, std::string& error) {
    out.clear();
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused just below.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return false;
    }
    // The checks use the open descriptor rather than the path, so they describe the very file that
    // is read even if the path is replaced meanwhile.
    struct stat st;
    bool ok = false;
    if (::fstat(fd, &st) != 0)
        error = std::string("cannot be read (") + std::strerror(errno) + ")";
    else if (S_ISDIR(st.st_mode))
        error = "is a folder, not a file";
    else if (!S_ISREG(st.st_mode))
        error = "is not a regular file";
    else if (static_cast<uint64_t>(st.st_size) > maxBytes)
        error = "is " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
                " a file of this kind may have";
    else
        ok = true;
    if (ok) {
        // Read up to one byte past the cap, so a file that grows while it is read is still caught.
        out.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        char extra;
        for (;;) {
            // Once the buffer is full, a one-byte probe looks for the end. For a 10-byte file,
            // reads of 6 and 4 bytes are followed by a probe that returns 0; a probe that returns
            // 1 means the file grew.
            ssize_t n = got < out.size() ? ::read(fd, &out[got], out.size() - got) : ::read(fd, &extra, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = std::string("cannot be read (") + std::strerror(errno) + ")";
                ok = false;
                break;
            }
            // End of file may come early if the file shrank; that still succeeds, and the resize
            // below cuts the unused tail.
            if (n == 0) break;
            if (got == out.size()) {
                error = "changed while it was read";
                ok = false;
                break;
            }
            got += static_cast<size_t>(n);
        }
        out.resize(got);
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

std::string Echo(std::string_view text, size_t maxChars) {
    std::string out;
    // Counts characters written, not bytes, so a three-byte sequence uses up one of maxChars.
    size_t shown = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Tested only when more text follows: with maxChars 3, "abc" stays whole and "abcd"
        // becomes "abc...".
        if (shown == maxChars) {
            out += "...";
            break;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f)
            out += '?';
        else if (c >= 0x80) {
            // Multi-byte UTF-8 sequences are kept whole when they are well formed; a stray byte
            // (or a C1 control such as the 8-bit escape) becomes '?'.
            size_t len = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c <= 0xdf ? 2 : 0;
            bool whole = len > 0 && i + len <= text.size();
            for (size_t k = 1; whole && k < len; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
            // U+0080 to U+009F are encoded as 0xc2 followed by 0x80 to 0x9f, so 0xc2 0x9b turns
            // into '?' while 0xc2 0xa9 is copied.
            const bool c1 = whole && len == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0;
            if (!whole) {
                out += '?';
            } else {
                if (c1)
                    out += '?';
                else
                    out.append(text.data() + i, len);
                // Skips the continuation bytes; the loop's own increment accounts for the lead
                // byte. A broken sequence does not skip, so its remaining bytes are judged one by
                // one.
                i += len - 1;
            }
        } else {
            out += static_cast<char>(c);
        }
        ++shown;
    }
    return out;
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
    // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly
    // before destructors can look into it.
    State().cache.clear();
    old.clear();
}

// ---------------------------------------------------------------- text and pictures

std::shared_ptr<TextAsset> TextAsset::LoadAsset(std::string_view path) {
    // The lambda holds only a view of the caller's path, which is enough because Cached runs it
    // before returning.
    return Resources::Cached<TextAsset>(path, [path]() -> std::shared_ptr<TextAsset> {
        // The order of endings decides between files of the same name: lang.txt is chosen over
        // lang.json.
        auto bytes = Resources::ReadFile(path, {".txt", ".json", ".csv", ".bytes"}, "text");
        if (!bytes) return nullptr;
        auto t = std::make_shared<TextAsset>();
        t->path = std::string(path);
        t->text = std::move(*bytes);
        return t;
    });
}

namespace {
// A plain counter without a lock, so textures must not be constructed on two threads at once.
uint32_t g_nextTextureId = 1;

uint32_t BigEndian32(const uint8_t* p) {
    // Each byte is widened before the shift, since a promoted int could overflow its sign bit at
    // 24. Bytes 0, 0, 1, 2 give 258.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The chunks of a PNG, walked before the decoder sees them: every chunk's length fits in the
// file, and the file ends with IEND. An empty first IDAT chunk is refused too: the decoder copies
// it from a buffer it has not made yet (no picture of ours has one).
bool PngChunksSound(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    size_t at = 8;
    bool sawData = false;
    // Twelve bytes is the smallest chunk: length, type and checksum of four bytes each, with no
    // data.
    while (at + 12 <= size) {
        uint32_t length = BigEndian32(data + at);
        const uint8_t* type = data + at + 4;
        // The loop condition guarantees that this subtraction cannot go below zero.
        if (length > size - at - 12) return false;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (length == 0 && !sawData) return false;
            sawData = true;
        }
        if (std::memcmp(type, "IEND", 4) == 0) return sawData;
        // A 13-byte IHDR at offset 8 moves on to 8 + 12 + 13 = 33.
        at += 12 + size_t{length};
    }
    return false;
}
}  // namespace

Texture::Texture() : id_(g_nextTextureId++) {}

std::shared_ptr<Texture> Texture::Decode(const uint8_t* data, size_t size, std::string_view name) {
    int w = 0, h = 0, n = 0;
    if (size > kMaxPictureBytes || !PngChunksSound(data, size)) return nullptr;
    // The header first: a picture claiming more pixels than any real one is refused unread.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n)) return nullptr;
    // The product is computed in 64 bits, so it cannot wrap before it is compared.
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide ||
        static_cast<int64_t>(w) * h > kMaxPicturePixels)
        return nullptr;
    // The last argument asks for four channels whatever the file holds, so a 2 x 3 picture always
    // yields 24 bytes; n reports the file's own count and is not used.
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
        auto bytes = Resources::ReadFile(path, {".png"}, "picture", kMaxPictureBytes);
        if (!bytes) return nullptr;
        // ReadFile has already logged its own failures, so only a failed decode adds a line here.
        auto t = Decode(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), path);
        if (!t)
            Log::Line("Resources: \"" + Echo(path) + "\" is not a PNG picture of at most 8192 x 8192 pixels");
        return t;
    });
}

// Takes a file system path as it stands, bypassing both the content folder and the cache: each
// successful call makes a new Texture with its own id.
std::shared_ptr<Texture> Texture::LoadFile(const std::string& filePath) {
    std::string bytes, error;
    if (!ReadRegularFile(filePath, kMaxPictureBytes, bytes, error)) {
        Log::Line("Texture: picture " + Echo(filePath) + " " + error);
        return nullptr;
    }
    auto t = Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), filePath);
    if (!t) Log::Line("Texture: " + Echo(filePath) + " is not a PNG picture of at most 8192 x 8192 pixels");
    return t;
}

}  // namespace host
