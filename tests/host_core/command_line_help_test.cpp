// The command line both programs parse: --help, modes, and the exit codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/CommandLine.h"

namespace {

// Runs host::CommandLine over short argument lists and checks the exit code and the values stored.
// ParseArgs registers one flag of each kind, points them at the members of a Parsed and returns
// it, so the member initializers serve as the defaults. Parse gives -1 when the program should
// carry on, 0 after help and 2 after a refused argument.
struct Parsed {
    int code = -1;
    bool on = false;
    int count = 3;
    double share = 0.5;
    std::string name;
    std::vector<std::string> pair;
};

Parsed ParseArgs(std::vector<const char*> args) {
    Parsed p;
    host::CommandLine cl("prog", "a test program");
    cl.Mode("--name N", "prog --name x", "a mode")
        .Switch("--on", &p.on, "a switch")
        .Number("--count", "N", &p.count, 1, 10, "a whole number")
        .Number("--share", "P", &p.share, 0.0, 1.0, "a share")
        .Text("--name", "N", &p.name, "a text")
        .Texts("--pair", "A B", 2, &p.pair, "two texts");
    // The program name goes to index 0, as in the argv of main, so the tests list only what
    // follows it.
    args.insert(args.begin(), "prog");
    p.code = cl.Parse(static_cast<int>(args.size()), args.data());
    return p;
}

TEST(CommandLine, TypedValuesLandInTheirDestinations) {
    Parsed p = ParseArgs({"--on", "--count", "7", "--share", "0.25", "--name", "x", "--pair", "a", "b"});
    EXPECT_EQ(p.code, -1);
    EXPECT_TRUE(p.on);
    EXPECT_EQ(p.count, 7);
    EXPECT_DOUBLE_EQ(p.share, 0.25);
    EXPECT_EQ(p.name, "x");
    EXPECT_EQ(p.pair, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ParseArgs({}).count, 3) << "defaults stay when a flag is not given";
}

TEST(CommandLine, BadOrUnknownFlagsExitWithTwo) {
    // 11 is one past the top of the range, and nan compares false with both bounds, so a check for
    // "too low or too high" alone would let it through. A lone "a" leaves --pair one text short.
    const std::vector<std::vector<const char*>> bad = {
        {"--count", "11"}, {"--count", "2.5"}, {"--count", "x"}, {"--count"},         {"--share", "-0.1"},
        {"--share", "nan"}, {"--pair", "a"},   {"--what"},       {"stray"},           {"--count", ""}};
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0]);
        EXPECT_EQ(ParseArgs(args).code, 2);
    }
}

TEST(CommandLine, HelpListsEveryFlagAndModeAndExitsWithZero) {
    EXPECT_EQ(ParseArgs({"--help"}).code, 0);
    EXPECT_EQ(ParseArgs({"--count", "2", "-h"}).code, 0);
    bool on = false;
    host::CommandLine cl("prog", "a test program");
    // The same name is given to a mode and a switch, so the usage text must carry both
    // descriptions.
    cl.Mode("--on", "prog --on", "switched on").Switch("--on", &on, "a switch");
    std::string usage = cl.Usage();
    for (const char* part : {"--help", "--on", "a switch", "example: prog --on", "switched on"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
}

}  // namespace
