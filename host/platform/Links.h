#pragma once
// Web addresses opened in the system's browser (the game's pages, the store's rating page, the
// privacy policy). Every request goes through one opener: the platform's own (the desktop's
// `xdg-open`, started directly with the address as its one argument and never through a shell;
// a new tab in the browser build), or one a test installs to see what was asked for.
//
// Only plain http and https addresses are handed on: no control characters, no blanks, nothing
// that a program could read as an option. Anything else is refused with a log line.
#include <string>
#include <string_view>
#include <vector>

namespace host {

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // Hands the address on; false when it could not be.
    virtual bool Open(const std::string& url) = 0;
};

// Keeps what was asked for and opens nothing (tests, headless play).
class RecordingLinkOpener : public LinkOpener {
public:
    std::vector<std::string> opened;
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

struct Links {
    // Whether `url` is an address the openers accept.
    static bool IsOpenable(std::string_view url);
    // Checks the address, then hands it to the opener; false (with a log line) when refused or
    // when the opener could not start. Headless, with no opener installed, nothing is started.
    static bool Open(const std::string& url);
    // The opener used from now on (not owned); null returns to the platform's own.
    static void SetOpener(LinkOpener* opener);
};

namespace detail {
// The platform's own opener (host/platform/native/ or web/).
bool PlatformOpenLink(const std::string& url);
}  // namespace detail

}  // namespace host
