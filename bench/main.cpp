#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

#include "Bench.h"

namespace {
long long g_allocations = 0;
int g_runs = 3;

std::string Escape(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '"' || c == '\\') o += '\\';
        o += c;
    }
    return o;
}
}  // namespace

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace bench {

std::vector<Scenario>& Scenarios() {
    static std::vector<Scenario> s;
    return s;
}

int Runs() { return g_runs; }
long long AllocationCount() { return g_allocations; }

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

Report::Report(std::string name) : line_("{\"bench\": \"" + Escape(name) + "\"") {}
Report::~Report() { std::printf("%s}\n", line_.c_str()), std::fflush(stdout); }
Report& Report::num(const std::string& key, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", value);
    line_ += ", \"" + Escape(key) + "\": " + buf;
    return *this;
}
Report& Report::integer(const std::string& key, long long value) {
    line_ += ", \"" + Escape(key) + "\": " + std::to_string(value);
    return *this;
}
Report& Report::boolean(const std::string& key, bool value) {
    line_ += ", \"" + Escape(key) + "\": " + (value ? "true" : "false");
    return *this;
}
Report& Report::text(const std::string& key, const std::string& value) {
    line_ += ", \"" + Escape(key) + "\": \"" + Escape(value) + "\"";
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
            g_runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: skirmora-bench [--list] [--filter SUBSTRING] [--runs N]\n");
            return 2;
        }
    }
    setenv("SKIRMORA_QUIET", "1", 0);
    for (auto& s : bench::Scenarios()) {
        if (!filter.empty() && s.name.find(filter) == std::string::npos) continue;
        if (list) {
            std::printf("%s\n", s.name.c_str());
            continue;
        }
        s.run();
    }
    return 0;
}
