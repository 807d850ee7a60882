// The preference store in the browser: the whole store as one JSON object, one text per store
// path, kept by the page (PrefsWeb.js: IndexedDB, read in full before main runs, with
// localStorage standing in where IndexedDB cannot be used). A save replaces the text whole and
// is on its way into IndexedDB before Save returns, with a copy in localStorage until it has
// landed, so a reload right after Save finds the new state. Integers are JSON numbers and
// strings JSON strings, so the two kinds stay apart.
//
// A stored text that is not a store is set aside under its path plus ".unreadable" (logged),
// and the game starts empty. Where the page can keep nothing at all (a browser that refuses
// both IndexedDB and localStorage), nothing can be read nor set aside: the store is not
// written then.
#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "host/core/Log.h"
#include "host/prefs/PrefsStorage.h"

// 1 and the text in *out (malloc'd) when there is one; 0 when there is none; -1 when the page
// can keep nothing.
EM_JS(int, skirmora_storage_get, (const char* path, char** out), {
    var saved = Module["skirmoraSavedState"];
    if (!saved || saved.mode === "memory") return -1;
    var v = saved.texts[UTF8ToString(path)];
    if (v === undefined) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    HEAPU32[out >> 2] = p;
    return 1;
});

// 1 when kept (or on its way into IndexedDB), 0 when refused.
EM_JS(int, skirmora_storage_set, (const char* path, const char* text), {
    var saved = Module["skirmoraSavedState"];
    return saved && saved.write ? saved.write(UTF8ToString(path), UTF8ToString(text)) : 0;
});

namespace host::detail {
namespace {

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
        int got = skirmora_storage_get(file.c_str(), &text);
        if (got < 0) {
            Log::Line("Prefs: the browser's storage cannot be used; starting with an empty store that is not saved");
            return false;
        }
        if (got == 0) return true;
        std::string s(text);
        std::free(text);
        if (Parse(s, out)) return true;
        out.clear();
        std::string aside = file + ".unreadable";
        if (!skirmora_storage_set(aside.c_str(), s.c_str())) {
            Log::Line("Prefs: \"" + file +
                      "\" cannot be read nor set aside; starting with an empty store that cannot be saved");
            return false;
        }
        Log::Line("Prefs: \"" + file + "\" cannot be read; set aside as \"" + aside +
                  "\", starting with an empty store");
        return true;
    }

    // Only the changed keys move: the stored text is read again and those keys set or removed
    // in it, so another tab of the game keeps the keys it saved meanwhile.
    bool Write(const std::string& file, const PrefMap& all, const KeySet& changed, bool cleared) override {
        PrefMap stored;
        if (!cleared) {
            char* text = nullptr;
            if (skirmora_storage_get(file.c_str(), &text) == 1) {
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
        if (!skirmora_storage_set(file.c_str(), text.c_str())) {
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
