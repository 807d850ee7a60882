// The preference store in the browser: the whole store as one JSON object in the page's
// localStorage, under "skirmora:" and the store's path. localStorage writes at once and keeps
// across reloads and restarts, and one setItem replaces the old text whole, so a save is
// atomic as on the desktop: a reload right after Save finds the new state. Integers are JSON
// numbers and strings JSON strings, so the two kinds stay apart.
//
// A stored text that is not a store is set aside under its key plus ".unreadable" (logged),
// and the game starts empty. Where the page may not use storage at all (a browser that refuses
// it), nothing can be read nor set aside: the store is not written then.
#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "host/core/Log.h"
#include "host/prefs/PrefsStorage.h"

// 1 and the text in *out (malloc'd) when there is one; 0 when the key is absent; -1 when
// storage cannot be used.
EM_JS(int, skirmora_storage_get, (const char* key, char** out), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        if (v === null) return 0;
        var n = lengthBytesUTF8(v) + 1;
        var p = _malloc(n);
        stringToUTF8(v, p, n);
        HEAPU32[out >> 2] = p;
        return 1;
    } catch (e) {
        console.warn("Skirmora: storage: " + e);
        return -1;
    }
});

// 1 when written (an empty `value` with `remove` set removes the key), 0 when refused
// (storage full or not allowed).
EM_JS(int, skirmora_storage_set, (const char* key, const char* value, int remove), {
    try {
        if (remove) window.localStorage.removeItem(UTF8ToString(key));
        else window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        console.warn("Skirmora: storage: " + e);
        return 0;
    }
});

namespace host::detail {
namespace {

std::string KeyOf(const std::string& file) { return "skirmora:" + file; }

bool Parse(const std::string& text, PrefMap& out) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const nlohmann::json& v = it.value();
        if (v.is_number_integer()) {
            long long n = v.get<long long>();
            if (n < INT32_MIN || n > INT32_MAX) return false;
            out.emplace(it.key(), static_cast<int>(n));
        } else if (v.is_string()) {
            out.emplace(it.key(), v.get<std::string>());
        } else {
            return false;
        }
    }
    return true;
}

class WebStorage final : public PrefsStorage {
public:
    bool Load(const std::string& file, PrefMap& out) override {
        out.clear();
        char* text = nullptr;
        int got = skirmora_storage_get(KeyOf(file).c_str(), &text);
        if (got < 0) {
            Log::Line("Prefs: the browser's storage cannot be used; starting with an empty store that is not saved");
            return false;
        }
        if (got == 0) return true;
        std::string s(text);
        std::free(text);
        if (Parse(s, out)) return true;
        out.clear();
        std::string aside = KeyOf(file) + ".unreadable";
        if (!skirmora_storage_set(aside.c_str(), s.c_str(), 0)) {
            Log::Line("Prefs: \"" + KeyOf(file) +
                      "\" cannot be read nor set aside; starting with an empty store that cannot be saved");
            return false;
        }
        Log::Line("Prefs: \"" + KeyOf(file) + "\" cannot be read; set aside as \"" + aside +
                  "\", starting with an empty store");
        return true;
    }

    // Only the changed keys move: the stored text is read again and those keys set or removed
    // in it, so another tab of the game keeps the keys it saved meanwhile.
    bool Write(const std::string& file, const PrefMap& all, const KeySet& changed, bool cleared) override {
        PrefMap stored;
        if (!cleared) {
            char* text = nullptr;
            if (skirmora_storage_get(KeyOf(file).c_str(), &text) == 1) {
                std::string s(text);
                std::free(text);
                if (!Parse(s, stored)) stored.clear();  // unreadable: what this copy holds replaces it
            }
        }
        for (const std::string& key : changed) {
            auto it = all.find(key);
            if (it != all.end()) stored.insert_or_assign(key, it->second);
            else stored.erase(key);
        }
        nlohmann::json j = nlohmann::json::object();
        for (const auto& [key, value] : stored) {
            if (const int* i = std::get_if<int>(&value)) j[key] = *i;
            else j[key] = std::get<std::string>(value);
        }
        // Strings from the game may hold any bytes: invalid UTF-8 is replaced, never a failed save.
        std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (!skirmora_storage_set(KeyOf(file).c_str(), text.c_str(), 0)) {
            Log::Line("Prefs: saving to the browser's storage failed (full or not allowed); the previous save is kept");
            return false;
        }
        return true;
    }

    void Close() override {}
};

}  // namespace

PrefsStorage& PlatformPrefsStorage() {
    static WebStorage s;
    return s;
}

}  // namespace host::detail
