// skirmora-sim: runs one battle headless from an army file and prints its result as one JSON line.
//
//   skirmora-sim --army FILE [--seed N] [--max-seconds S] [--dt F] [--trace FILE]
//
// Exit codes: 0 the battle ran (to a result or to the limit), 2 bad arguments or a bad army file.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "game/battle/BattleRunner.h"
#include "host/core/Log.h"
#include "host/platform/Loop.h"

namespace {
int Fail(const std::string& message) {
    std::fprintf(stderr, "skirmora-sim: %s\n", message.c_str());
    return 2;
}

bool ParseNumber(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end && *end == '\0' && end != s;
}
}  // namespace

namespace game::sim {
bool ArmiesModes(int argc, char** argv, int& exitCode);  // armies_modes.cpp
}

int main(int argc, char** argv) {
    if (int code = 0; game::sim::ArmiesModes(argc, argv, code)) return code;
    std::string armyPath;
    game::BattleRunOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return Fail("missing value after " + a);
        const char* v = argv[++i];
        double n = 0.0;
        if (a == "--army") {
            armyPath = v;
        } else if (a == "--trace") {
            options.tracePath = v;
        } else if (a == "--seed") {
            if (!ParseNumber(v, n) || n < 0 || n != static_cast<double>(static_cast<unsigned long long>(n)))
                return Fail("--seed needs a whole number from 0");
            options.seed = static_cast<uint64_t>(n);
        } else if (a == "--max-seconds") {
            if (!ParseNumber(v, n) || !(n > 0)) return Fail("--max-seconds needs a positive number");
            options.maxSeconds = n;
        } else if (a == "--dt") {
            if (!ParseNumber(v, n) || !(n > 0) || n > 1) return Fail("--dt needs a frame time in (0, 1] seconds");
            options.dt = static_cast<float>(n);
        } else {
            return Fail("unknown option " + a);
        }
    }
    if (armyPath.empty()) return Fail("usage: skirmora-sim --army FILE [--seed N] [--max-seconds S] [--dt F] [--trace FILE]");

    game::ArmyFile army;
    std::string error;
    if (!game::ArmyFile::Load(armyPath, army, error)) return Fail(error);

    host::Application::SetHeadless(true);
    host::Log::SetEcho(std::getenv("SKIRMORA_SIM_LOG") != nullptr);
    game::BattleRunner runner;
    if (!runner.Setup(army, options, error)) return Fail(error);
    game::BattleRunResult r = runner.Run();
    std::printf("%s\n", r.ToJsonLine().c_str());
    return 0;
}
