/*
 * Runs the benchmark scenarios and supplies their shared tools: heap-counting operators, clocks,
 * run statistics and a report builder. The entry point reads the options first, since the run
 * count they set governs the repeat helpers, then walks the scenario registry in order. A scenario
 * fills a report, which grows a JSON line and a matching list of table cells side by side.
 * Destroying the report prints the line to stdout and stores the cells, which are printed to
 * stderr as aligned tables after the last scenario.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <map>
#include <new>
#include <malloc.h>
#include <time.h>
#include <string>
#include <thread>
#include <vector>

#include "Bench.h"

namespace {
long long g_allocations = 0;
long long g_liveBytes = 0;  // heap held through operator new
int g_runs = 5;

// Every report printed, for the closing table.
struct Row {
    std::string bench;
    std::vector<std::pair<std::string, std::string>> cells;
};
std::vector<Row>& Rows() {
    static std::vector<Row> rows;
    return rows;
}

// The first number in the file is the one-minute average; if the file can't be read, the result
// stays 0.
double LoadAverage() {
    std::ifstream f("/proc/loadavg");
    double load = 0.0;
    f >> load;
    return load;
}

// Groups the rows by bench in order of first report, which the map alone would lose by sorting
// names. Columns are the union of the rows' keys, so a row lacking one shows "-". The row pointers
// hold because nothing is added to Rows() meanwhile.
void PrintTables() {
    std::vector<std::string> order;
    std::map<std::string, std::vector<const Row*>> byBench;
    for (const Row& r : Rows()) {
        if (!byBench.count(r.bench)) order.push_back(r.bench);
        byBench[r.bench].push_back(&r);
    }
    for (const std::string& name : order) {
        std::vector<std::string> keys;
        for (const Row* r : byBench[name])
            for (auto& c : r->cells)
                if (std::find(keys.begin(), keys.end(), c.first) == keys.end()) keys.push_back(c.first);
        std::vector<size_t> width;
        for (const std::string& k : keys) {
            // A column fits its heading and its longest value: key "runs" with values 5 and 10
            // gets width 4.
            size_t w = k.size();
            for (const Row* r : byBench[name])
                for (auto& c : r->cells)
                    if (c.first == k) w = std::max(w, c.second.size());
            width.push_back(w);
        }
        std::fprintf(stderr, "\n%s\n", name.c_str());
        for (size_t i = 0; i < keys.size(); ++i) std::fprintf(stderr, "  %*s", static_cast<int>(width[i]), keys[i].c_str());
        std::fprintf(stderr, "\n");
        for (const Row* r : byBench[name]) {
            for (size_t i = 0; i < keys.size(); ++i) {
                std::string v = "-";
                for (auto& c : r->cells)
                    if (c.first == keys[i]) v = c.second;
                std::fprintf(stderr, "  %*s", static_cast<int>(width[i]), v.c_str());
            }
            std::fprintf(stderr, "\n");
        }
    }
}

std::string Escape(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '"' || c == '\\') o += '\\';
        o += c;
    }
    return o;
}
}  // namespace

// Counts the usable block size, which may exceed n, because delete must subtract the same figure
// knowing only the pointer. A zero-byte request becomes one byte, so success still yields a
// non-null pointer.
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) {
        g_liveBytes += static_cast<long long>(malloc_usable_size(p));
        return p;
    }
    throw std::bad_alloc();
}
namespace {
void Release(void* p) noexcept {
    // The size has to be read before free, while the block is still valid.
    if (p) g_liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
}  // namespace
void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
// Over-aligned types (scene objects start a cache line) are counted the same way.
void* operator new(std::size_t n, std::align_val_t align) {
    ++g_allocations;
    size_t a = static_cast<size_t>(align);
    // The size is rounded up to a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64
    // = 128.
    if (void* p = std::aligned_alloc(a, (std::max<size_t>(n, 1) + a - 1) / a * a)) {
        g_liveBytes += static_cast<long long>(malloc_usable_size(p));
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }

namespace bench {

// Built on first call, so code running during static initialisation elsewhere can already add to
// it.
std::vector<Scenario>& Scenarios() {
    static std::vector<Scenario> s;
    return s;
}

int Runs() { return g_runs; }
long long AllocationCount() { return g_allocations; }
long long LiveBytes() { return g_liveBytes; }

// CPU time of the calling thread alone: sleeping and other threads' work don't count.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The kernel gives this peak in kB, so 204800 becomes 200. It covers the whole process, so a later
// scenario also sees an earlier one's peak.
double PeakRssMb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

double BestOf(const std::function<double()>& body) {
    double best = 1e300;
    for (int i = 0; i < g_runs; ++i) {
        double v = body();
        if (v < best) best = v;
    }
    return best;
}

// Takes a copy because it sorts. An even count averages the middle two: 1, 2, 4, 9 gives 3.
Spread SpreadOf(std::vector<double> values) {
    Spread s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    s.runs = static_cast<int>(values.size());
    s.min = values.front();
    size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    return s;
}

// atLeast can only raise the count: --runs 1 with atLeast 3 makes three runs.
Spread Measure(const std::function<double()>& body, int atLeast) {
    std::vector<double> values;
    for (int i = 0; i < std::max(g_runs, atLeast); ++i) values.push_back(body());
    return SpreadOf(std::move(values));
}

Report::Report(std::string name) : name_(name), line_("{\"bench\": \"" + Escape(name) + "\"") {}
// Closes the JSON object the constructor opened, so a report appears only once destroyed; a
// chained temporary prints at the end of its statement.
Report::~Report() {
    char buf[96];
    std::snprintf(buf, sizeof buf, ", \"cores\": %u, \"load\": %.2f", std::thread::hardware_concurrency(), LoadAverage());
    std::printf("%s%s}\n", line_.c_str(), buf);
    std::fflush(stdout);
    Rows().push_back({name_, std::move(cells_)});
}
// Four decimals are kept, so 0.00004 shows as 0.0000; scale tiny values first.
Report& Report::num(const std::string& key, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", value);
    line_ += ", \"" + Escape(key) + "\": " + buf;
    cells_.emplace_back(key, buf);
    return *this;
}
Report& Report::integer(const std::string& key, long long value) {
    line_ += ", \"" + Escape(key) + "\": " + std::to_string(value);
    cells_.emplace_back(key, std::to_string(value));
    return *this;
}
Report& Report::boolean(const std::string& key, bool value) {
    line_ += ", \"" + Escape(key) + "\": " + (value ? "true" : "false");
    cells_.emplace_back(key, value ? "true" : "false");
    return *this;
}
Report& Report::text(const std::string& key, const std::string& value) {
    line_ += ", \"" + Escape(key) + "\": \"" + Escape(value) + "\"";
    cells_.emplace_back(key, value);
    return *this;
}
Report& Report::spread(const std::string& key, const Spread& s) {
    num(key + "_min", s.min);
    num(key + "_median", s.median);
    // The run count is written once, from the first spread, so spreads sharing a report should
    // have equal counts.
    if (!runsWritten_) integer("runs", s.runs);
    runsWritten_ = true;
    return *this;
}

}  // namespace bench

int main(int argc, char** argv) {
    std::string filter;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--list") {
            list = true;
        } else if (a == "--filter" && i + 1 < argc) {
            filter = argv[++i];
        } else if (a == "--runs" && i + 1 < argc) {
            // atoi turns non-numeric text into 0, which the clamp raises to one run.
            g_runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: skirmora-bench [--list] [--filter SUBSTRING] [--runs N]\n");
            return 2;
        }
    }
    // The final 0 keeps a value the caller has already set.
    setenv("SKIRMORA_QUIET", "1", 0);
    for (auto& s : bench::Scenarios()) {
        if (!filter.empty() && s.name.find(filter) == std::string::npos) continue;
        if (list) {
            std::printf("%s\n", s.name.c_str());
            continue;
        }
        s.run();
    }
    if (!list) PrintTables();
    return 0;
}
