#pragma once
// skirmora-bench scenarios. Each is a named, fixed, seeded function that prints its figures as
// JSON lines through Report. A time figure is taken over --runs N runs (default 5) and reported as
// its minimum and median: on a shared machine one run says little. Every line also carries the
// machine's core count and its load when the line was printed, and at the end the program prints
// the lines again as one table per scenario (on stderr, so the JSON on stdout stays clean).
//
//     SKIRMORA_BENCH(core_frame) { ... bench::Report r("core_frame"); r.num("frame_ms", ms); }
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Scenario {
    std::string name;
    std::function<void()> run;
};
std::vector<Scenario>& Scenarios();
struct Registrar {
    Registrar(const char* name, std::function<void()> run) { Scenarios().push_back({name, std::move(run)}); }
};

// How many runs a time figure takes the best of (from --runs).
int Runs();

// Minimum and median of several runs of one figure.
struct Spread {
    double min = 0, median = 0;
    int runs = 0;
};

// One JSON line: {"bench": name, ...figures}. Printed when it goes out of scope.
class Report {
public:
    explicit Report(std::string name);
    ~Report();
    Report& num(const std::string& key, double value);
    Report& integer(const std::string& key, long long value);
    Report& boolean(const std::string& key, bool value);
    Report& text(const std::string& key, const std::string& value);
    // key_min and key_median, and key_runs once per report.
    Report& spread(const std::string& key, const Spread& s);

private:
    std::string name_;
    std::string line_;
    std::vector<std::pair<std::string, std::string>> cells_;  // for the closing table
    bool runsWritten_ = false;
};

inline double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// This thread's processor time in milliseconds: unlike the wall clock it leaves out the time a
// loaded machine keeps the benchmark waiting.
double CpuMs();

// Best of Runs() calls of `body`, in milliseconds; `body` returns the figure it measured.
double BestOf(const std::function<double()>& body);

Spread SpreadOf(std::vector<double> values);
// Runs() calls of `body` (at least `atLeast`), as a spread.
Spread Measure(const std::function<double()>& body, int atLeast = 1);

// Heap allocations counted since the program started (operator new calls).
long long AllocationCount();
// Heap bytes held through operator new right now.
long long LiveBytes();
// Peak resident memory of the process, in MiB.
double PeakRssMb();

}  // namespace bench

#define SKIRMORA_BENCH(name)                                              \
    static void bench_##name();                                           \
    static ::bench::Registrar bench_reg_##name(#name, &bench_##name);    \
    static void bench_##name()
