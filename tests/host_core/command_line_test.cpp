// The command line: every value checked for its type and range, unknown flags refused, and the
// refused text echoed short and without control codes; all with exit code 2 and one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/CommandLine.h"

using namespace host;

namespace {

// Gives a simulated program's flags one bad argument list at a time and compares the exit code and
// the whole of stderr with what is expected. Each case gets fresh destinations and a fresh
// CommandLine, so nothing carries over. Parse writes the message while stderr is captured, and the
// callback of --size shows by its untouched vector that it did not run. A last, valid size goes
// through the same flag to show that the callback does receive its numbers.
TEST(CommandLine, BadValuesAndUnknownFlagsExitTwoWithOneLine) {
    struct Case {
        std::vector<const char*> args;
        std::string error;  // what stderr says
    };
    const std::string help = " (see sim --help)\n";
    // 4294967298 is 2^32 + 2, so cutting it to 32 bits would give 2, a valid number of sides.
    // Likewise -1 would wrap to a huge value in the unsigned seed, and 1e400 is beyond a double. A
    // flag with no value is told which placeholder it lacks, here F.
    const Case cases[] = {
        {{"--sides", "1e9"}, "sim: --sides needs a whole number from 2 to 64, not \"1e9\"" + help},
        {{"--sides", "1e4"}, "sim: --sides needs a whole number from 2 to 64, not \"1e4\"" + help},
        {{"--sides", "4294967298"}, "sim: --sides needs a whole number from 2 to 64, not \"4294967298\"" + help},
        {{"--seed", "1.5"}, "sim: --seed needs a whole number from 0 to 1000000, not \"1.5\"" + help},
        {{"--seed", "-1"}, "sim: --seed needs a whole number from 0 to 1000000, not \"-1\"" + help},
        {{"--dt", "1e-9"}, "sim: --dt needs a number from 0.001 to 1, not \"1e-9\"" + help},
        {{"--dt", "nan"}, "sim: --dt needs a number from 0.001 to 1, not \"nan\"" + help},
        {{"--dt", "1e400"}, "sim: --dt needs a number from 0.001 to 1, not \"1e400\"" + help},
        {{"--dt", "abc"}, "sim: --dt needs a number from 0.001 to 1, not \"abc\"" + help},
        {{"--dt"}, "sim: --dt needs F" + help},
        {{"--size", "320x180x2"},
         "sim: --size needs 2 whole numbers joined by 'x' (from 16 to 4096, from 16 to 4096) such as 640x480, not "
         "\"320x180x2\"" + help},
        {{"--size", "320xinf"},
         "sim: --size needs 2 whole numbers joined by 'x' (from 16 to 4096, from 16 to 4096) such as 640x480, not "
         "\"320xinf\"" + help},
        {{"--bogus"}, "sim: unknown flag --bogus" + help},
        {{"--\x1b[2Jbogus"}, "sim: unknown flag --?[2Jbogus" + help},
        {{"stray"}, "sim: unexpected argument \"stray\"" + help},
        {{"--seed", "\x1b]0;title\x07"}, "sim: --seed needs a whole number from 0 to 1000000, not \"?]0;title?\"" + help},
    };
    for (const Case& c : cases) {
        int sides = 0;
        uint64_t seed = 0;
        float dt = 0;
        std::vector<double> size;
        CommandLine cl("sim", "test");
        // The limits are echoed in the messages, so changing one changes the expected text. 0.001f
        // is slightly more than 0.001 as a double, yet must be printed as 0.001.
        cl.Number("--sides", "S", &sides, 2, 64, "")
            .Number("--seed", "N", &seed, 0, 1000000, "")
            .Number("--dt", "F", &dt, 0.001f, 1.0f, "")
            .Numbers("--size", "WxH", 'x', {{16, 4096}, {16, 4096}}, true, "640x480",
                     [&](const std::vector<double>& v) { size = v; }, "");
        std::vector<const char*> argv{"sim"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // Capture has to begin before Parse and end before the checks, so that their own failure
        // output is not swallowed.
        testing::internal::CaptureStderr();
        int code = cl.Parse(static_cast<int>(argv.size()), argv.data());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << c.error;
        EXPECT_EQ(err, c.error);
        EXPECT_TRUE(size.empty());
    }
    std::vector<double> size;
    CommandLine cl("sim", "test");
    cl.Numbers("--size", "WxH", 'x', {{16, 4096}, {16, 4096}}, true, "640x480",
               [&](const std::vector<double>& v) { size = v; }, "");
    const char* argv[] = {"sim", "--size", "320x180"};
    EXPECT_EQ(cl.Parse(3, argv), -1);
    EXPECT_EQ(size, (std::vector<double>{320, 180}));
}

}  // namespace
