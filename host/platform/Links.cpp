/*
 * Screens an address by its text alone, then hands it to the installed opener or, without one, to
 * the platform unless headless.
 */
#include "host/platform/Links.h"

#include "host/core/Application.h"
#include "host/core/Log.h"

namespace host {

namespace {
LinkOpener* g_opener = nullptr;
}

bool Links::IsOpenable(std::string_view url) {
    std::string_view rest;
    if (url.substr(0, 8) == "https://") rest = url.substr(8);
    else if (url.substr(0, 7) == "http://") rest = url.substr(7);
    else return false;
    if (rest.empty() || rest.front() == '/' || url.size() > 2048) return false;
    for (char c : url) {
        // Unsigned, so bytes from 0x80 up cannot turn negative and count as control characters.
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' || c == '`')
            return false;
    }
    return true;
}

bool Links::Open(const std::string& url) {
    if (!IsOpenable(url)) {
        Log::Line("Links: refused to open \"" + url + "\" (not a plain http or https address)");
        return false;
    }
    // Comes before the headless check, so an installed opener gets the address there too.
    if (g_opener) return g_opener->Open(url);
    if (Application::isHeadless()) {
        Log::Line("Links: " + url + " (headless: not opened)");
        return true;
    }
    bool ok = detail::PlatformOpenLink(url);
    if (!ok) Log::Line("Links: could not open " + url);
    return ok;
}

// Install null before destroying the current opener.
void Links::SetOpener(LinkOpener* opener) { g_opener = opener; }

}  // namespace host
