// Saved state: any bytes found at the store's path are read as a store, or set aside while the
// game starts fresh; either way reading, writing and saving afterwards never crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "FuzzSupport.h"
#include "host/prefs/Prefs.h"

namespace {
std::string g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietHost();
    char tmpl[] = "/tmp/skirmora_prefs_fuzz_XXXXXX";
    if (!::mkdtemp(tmpl)) __builtin_trap();
    g_dir = tmpl;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_dir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = g_dir + "/prefs.db";
    // Whatever the last input left (the store, a set-aside copy, a journal) goes first.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(g_dir, ec)) std::filesystem::remove_all(e.path(), ec);
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    host::Prefs::SetPath(file);
    for (const std::string& k : host::Prefs::Keys()) {
        (void)host::Prefs::GetInt(k);
        (void)host::Prefs::GetString(k);
    }
    host::Prefs::SetInt("Consumables", host::Prefs::GetInt("Consumables") + 1);
    host::Prefs::SetString("UserName", "fuzz");
    (void)host::Prefs::Save();
    host::Prefs::SetPath(host::Prefs::kMemoryOnly);
    return 0;
}
