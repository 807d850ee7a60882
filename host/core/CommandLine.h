#pragma once
// The command line of a program: a table of typed flags, one line each, that parses argv,
// checks every value's type and range, and prints a usage text that lists every mode (with an
// example) and every flag.
//
//   host::CommandLine cl("skirmora-sim", "Runs one battle headless and prints its result.");
//   cl.Mode("--army FILE", "skirmora-sim --army content/Armies/Mixed20v20.json --seed 3", "an army file's battle");
//   cl.Text("--army", "FILE", &armyPath, "army file (units by \"x\", \"z\" or by grid cell)");
//   cl.Number("--seed", "N", &seed, 0, 1000000000, "random seed of the battle");
//   cl.Switch("--profile", &profile, "generated armies from every troop kind");
//   if (int code = cl.Parse(argc, argv); code >= 0) return code;
//
// Parse returns -1 to go on, 0 after --help (usage on stdout) and 2 after a bad or unknown flag
// or value (one line on stderr naming the flag and what it needs, then a pointer to --help).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

class CommandLine {
public:
    CommandLine(std::string program, std::string summary);

    // A way to run the program: its flags as typed, an example command, what it does.
    CommandLine& Mode(std::string usage, std::string example, std::string help);
    // A flag without a value.
    CommandLine& Switch(std::string name, bool* out, std::string help);
    // A flag with one text value.
    CommandLine& Text(std::string name, std::string metavar, std::string* out, std::string help);
    // A flag with `count` text values ("--matchup A B").
    CommandLine& Texts(std::string name, std::string metavar, int count, std::vector<std::string>* out,
                       std::string help);
    // A flag with a number in [min, max]; whole-number types refuse fractions.
    CommandLine& Number(std::string name, std::string metavar, int* out, int min, int max, std::string help);
    CommandLine& Number(std::string name, std::string metavar, uint64_t* out, uint64_t min, uint64_t max,
                        std::string help);
    CommandLine& Number(std::string name, std::string metavar, float* out, float min, float max, std::string help);
    CommandLine& Number(std::string name, std::string metavar, double* out, double min, double max,
                        std::string help);
    // A flag with several numbers joined by `separator` ("--size 1280x720", "--orbit 0,26,36"),
    // one range per number; each must be finite and in its range (and whole when `whole`).
    // `set` receives them once all are checked; `example` is shown in the refusal.
    struct Bounds {
        double min, max;
    };
    CommandLine& Numbers(std::string name, std::string metavar, char separator, std::vector<Bounds> ranges, bool whole,
                         std::string example, std::function<void(const std::vector<double>&)> set, std::string help);
    // A flag whose value `check` parses into its destination; false with `why` set refuses it.
    CommandLine& Custom(std::string name, std::string metavar, std::string help,
                        std::function<bool(const std::string& value, std::string& why)> check);

    // -1: go on; otherwise the exit code (see above).
    int Parse(int argc, const char* const* argv);
    int Parse(int argc, char** argv) { return Parse(argc, const_cast<const char* const*>(argv)); }
    // Whether the last Parse saw the flag.
    bool Given(const std::string& name) const;
    std::string Usage() const;
    // For a check after parsing that concerns several flags: prints `message` as Parse would
    // and returns 2.
    int Fail(const std::string& message) const;

private:
    struct Flag {
        std::string name, metavar, help;
        int values = 1;  // 0 for a switch
        std::function<bool(const std::vector<std::string>& values, std::string& why)> set;
        bool given = false;
    };
    struct ModeLine {
        std::string usage, example, help;
    };
    CommandLine& Add(Flag f);
    Flag* Find(const std::string& name);

    std::string program_, summary_;
    std::vector<Flag> flags_;
    std::vector<ModeLine> modes_;
};

}  // namespace host
