// skirmora-sim: one battle headless, its result printed as one JSON line. Exit codes: 0 the
// battle ran (to a result or to the time limit), 2 bad arguments or a bad input file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/armies/DevBattles.h"
#include "game/armies/LevelProver.h"
#include "host/audio/AudioDevice.h"
#include "host/core/Application.h"
#include "host/core/CommandLine.h"
#include "host/core/Log.h"
#include "host/platform/Loop.h"
#include "host/render/Graphics.h"

// Turns the command line into a single battle request and runs it without graphics or sound. The
// null backends go in first, then the flags are declared and parsed, and only then does any battle
// code run. A positive --prove-level or --replay-level takes the level path and leaves the army,
// profile, balance and matchup fields of the request unread; otherwise the whole request goes to
// the battle runner. Both paths fill one line of text, which is printed only when the run
// succeeds, or an error, which goes through the command line object to become the exit code.
int main(int argc, char** argv) {
    host::Graphics::UseNull();  // a battle without pictures: no graphics context is ever made
    host::AudioDevice::UseNull();  // nor sound: no sound device, so no mixing threads to stop at exit
    game::DevBattleRequest r;
    // Zero stands for a level flag that was not given, which is why the accepted range of both
    // flags starts at 1.
    int proveLevel = 0, replayLevel = 0, candidates = 48;
    host::CommandLine cl("skirmora-sim", "Runs one battle headless and prints its result as one JSON line.");
    cl.Mode("--army FILE", "skirmora-sim --army content/Armies/Mixed20v20.json --seed 1",
            "an army file's battle (units by \"x\" and \"z\", or by \"quad\", \"column\" and \"row\")")
        .Mode("--profile --percent P [--sides S] [--kinds K1,K2,...]", "skirmora-sim --profile --percent 0.5 --sides 5",
              "a generated battle dealt from every troop kind (or the kinds given)")
        .Mode("--balance FILE", "skirmora-sim --balance balance.txt", "the balance lines of a balance file")
        .Mode("--matchup A B --gold G [--runs R]", "skirmora-sim --matchup Knight Viking --gold 1000 --runs 10",
              "the same gold on two kinds, sides swapped every run; prints the wins of each")
        .Mode("--prove-level N [--candidates K]", "skirmora-sim --prove-level 12 --candidates 32",
              "searches armies of the kinds unlocked by campaign level N for one that wins it; prints the best")
        .Mode("--replay-level N", "skirmora-sim --replay-level 12",
              "plays the proof stored with campaign level N; exit 1 when it no longer wins as stored");
    cl.Text("--army", "FILE", &r.armyPath, "army file to play")
        .Switch("--profile", &r.profile, "generated profiling armies")
        .Number("--percent", "P", &r.percent, 0.0f, 1.0f, "share of the grid's cells a profiling army fills")
        .Number("--sides", "S", &r.sides, 2, 64, "cells along a quad's side for the profiling army")
        .Text("--kinds", "K1,K2,...", &r.kinds, "troop kinds the profiling army is drawn from")
        .Text("--balance", "FILE", &r.balancePath, "balance file: a \"player:\" and an \"enemy:\" line of kinds")
        .Texts("--matchup", "A B", 2, &r.matchup, "two troop kinds for a gold-for-gold matchup")
        .Number("--gold", "G", &r.gold, 1, 100000000, "gold each side of a matchup spends")
        .Number("--runs", "R", &r.runs, 1, 100000, "battles of a matchup")
        .Number("--prove-level", "N", &proveLevel, 1, 100000, "campaign level to search a winning army for")
        .Number("--replay-level", "N", &replayLevel, 1, 100000, "campaign level whose stored proof to play")
        .Number("--candidates", "K", &candidates, 1, 100000, "armies the level search tries");
    // The battle flags write into the request's own settings, so a level run and an ordinary
    // battle both obey them. They have to be added before parsing.
    game::AddBattleFlags(cl, r.settings);
    // A negative answer means carry on; zero or more ends the program at once with that exit code.
    if (int code = cl.Parse(argc, argv); code >= 0) return code;

    host::Application::SetHeadless(true);
    // Only the variable's presence counts, so SKIRMORA_SIM_LOG=0 turns the echo on too.
    host::Log::SetEcho(std::getenv("SKIRMORA_SIM_LOG") != nullptr);
    std::string line, error;
    if (proveLevel > 0 || replayLevel > 0) {
        int code = 0;
        // False means the command could not run. A run that ends badly still returns true, prints
        // its line and reports through its own code.
        if (!game::RunLevelCommand(proveLevel, replayLevel, candidates, r.settings, line, code, error))
            return cl.Fail(error);
        std::printf("%s\n", line.c_str());
        return code;
    }
    if (!game::RunDevBattle(r, line, error)) return cl.Fail(error);
    std::printf("%s\n", line.c_str());
    return 0;
}
