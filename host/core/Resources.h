#pragma once
// Content by path. Paths are relative to the content folder (`content/` of the source tree, or
// the folder named by the SKIRMORA_CONTENT environment variable), use '/' and usually leave the
// file ending off: "My/lang" finds content/My/lang.txt, "Units/Knight" finds
// content/Units/Knight.json.
//
//     auto lang = host::Resources::Load<host::TextAsset>("My/lang");
//     auto knight = host::Resources::Load<host::Template>("Units/Knight");
//
// Load works for every asset class with `static std::shared_ptr<A> LoadAsset(std::string_view)`
// (the same hook asset fields use). A missing or broken asset gives nullptr and one log line.
// Loaded assets are kept by path, so the same path gives the same object until UnloadAll.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

namespace host {

class Resources {
public:
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return T::LoadAsset(path);
    }

    // The content folder in use: SetContentRoot's, else SKIRMORA_CONTENT, else the build's.
    static std::string ContentRoot();
    // Points loading at another folder ("" goes back to the default); drops every cached asset.
    static void SetContentRoot(std::string_view folder);

    // The file a resource path names: the path as given, then with each ending in turn.
    // nullopt for a missing file and for a path that is empty, absolute or climbs out with "..".
    static std::optional<std::string> Resolve(std::string_view path, std::initializer_list<std::string_view> endings);
    // The file's bytes; when missing, logs "Resources: no <what> at \"<path>\"" and gives nullopt.
    // Only a regular file of at most `maxBytes` is read (another size, a FIFO or a device is
    // refused with a log line).
    static std::optional<std::string> ReadFile(std::string_view path, std::initializer_list<std::string_view> endings,
                                               std::string_view what, size_t maxBytes = kMaxFileBytes);
    // More than any authored file (the largest is tens of kilobytes, a sound a few megabytes).
    static constexpr size_t kMaxFileBytes = size_t{64} << 20;

    // The asset cache used by the LoadAsset hooks: the kept object for (T, path), or `load`'s
    // result, kept when not null.
    template <class T>
    static std::shared_ptr<T> Cached(std::string_view path, const std::function<std::shared_ptr<T>()>& load) {
        std::shared_ptr<void> hit = Find(typeid(T), path);
        if (hit) return std::static_pointer_cast<T>(hit);
        std::shared_ptr<T> made = load();
        if (made) Keep(typeid(T), path, made);
        return made;
    }
    // Forgets every kept asset (objects still held elsewhere stay valid).
    static void UnloadAll();

private:
    static std::shared_ptr<void> Find(const std::type_info& type, std::string_view path);
    static void Keep(const std::type_info& type, std::string_view path, std::shared_ptr<void> asset);
};

// Reads a whole regular file of at most `maxBytes` into `out`. A folder, FIFO, device, larger
// file or read error gives false and `error` (", is a folder, not a file" without the name).
bool ReadRegularFile(const std::string& file, size_t maxBytes, std::string& out, std::string& error);

// Text from a file or a user, made safe to echo in a message: control characters become '?'
// and anything past `maxChars` characters is cut to "...".
std::string Echo(std::string_view text, size_t maxChars = 60);

}  // namespace host
