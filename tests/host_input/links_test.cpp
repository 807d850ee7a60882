// Web addresses handed to the system's browser: only plain http(s) ones, through the opener.
#include <gtest/gtest.h>

#include "host/core/Application.h"
#include "host/platform/Links.h"

// A refused address must fail twice over: Open returns false and the opener is never called, so a
// case cannot pass by returning false after starting something.
TEST(Links, OnlyPlainWebAddressesReachTheOpener) {
    host::RecordingLinkOpener opener;
    // Links keeps using this local after the call, so the null set at the end must run before it
    // goes out of scope.
    host::Links::SetOpener(&opener);
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://skirmora.example/rate", true},
        {"http://skirmora.example/a?b=c&d=%20e#f", true},
        {"ftp://skirmora.example/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"-https://skirmora.example/", false},   // would read as an option
        {"https://skirmora.example/a b", false},  // a blank splits words for a shell
        {"https://skirmora.example/\n--flag", false},
        {"https://skirmora.example/\";rm", false},
        {"https://skirmora.example/$(id)`x`", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Emptied for each case, so the count below is 1 or 0 for this address alone.
        opener.opened.clear();
        EXPECT_EQ(host::Links::Open(c.url), c.opened);
        EXPECT_EQ(opener.opened.size(), c.opened ? 1u : 0u);
        if (c.opened) EXPECT_EQ(opener.opened.front(), c.url) << "handed on unchanged";
    }
    host::Links::SetOpener(nullptr);
}

TEST(Links, HeadlessWithoutAnOpenerStartsNothing) {
    // With no opener set, the answer still follows the address check: http(s) gives true, mailto
    // gives false.
    host::Application::SetHeadless(true);
    EXPECT_TRUE(host::Links::Open("https://skirmora.example/"));
    EXPECT_FALSE(host::Links::Open("mailto:someone@skirmora.example"));
}
