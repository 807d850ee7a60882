// The browser's link opener: a new tab, cut off from the game's page.
#include <emscripten.h>

#include <string>

#include "host/platform/Links.h"

namespace host::detail {

bool PlatformOpenLink(const std::string& url) {
    int ok = EM_ASM_INT({
        var w = window.open(UTF8ToString($0), "_blank", "noopener,noreferrer");
        return w === null ? 0 : 1;
    }, url.c_str());
    // With "noopener" the browser returns null even when the tab opened.
    (void)ok;
    return true;
}

}  // namespace host::detail
