/*
 * Each builder method turns its arguments into a Flag whose `set` closure checks the text and
 * stores the result, mostly through the caller's pointer. Parse walks argv once, finds the flag by
 * name, collects as many values as it declares and runs `set`; the first refusal ends the walk
 * through Fail. The pointers are kept until Parse runs, so their targets must outlive it, and a
 * target whose flag is not given keeps its earlier value. Usage prints from the same table, so a
 * flag added once is both parsed and listed.
 */
#include "host/core/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "host/core/Resources.h"

namespace host {

namespace {
// Stream formatting keeps refusal messages short: 0.5 stays "0.5", where std::to_string would give
// "0.500000".
template <class T>
std::string Shown(T v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

bool ReadWhole(const std::string& s, long long& out) {
    if (s.empty()) return false;
    // strtoll reports overflow through errno and does not clear it on success, so an old value has
    // to be reset first.
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    // Text left after the digits refuses the value, so "12x" and "3.5" both fail.
    return errno == 0 && end && *end == '\0';
}

bool ReadUnsigned(const std::string& s, unsigned long long& out) {
    // strtoull accepts a minus sign and wraps, turning "-1" into the largest value, so a leading
    // sign is refused here.
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoull(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

bool ReadReal(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // strtod also reads "nan" and "inf". NaN must stop here, because it compares false with both
    // bounds and would pass the callers' range checks.
    return end && *end == '\0' && std::isfinite(out);
}

template <class T>
std::string Range(T min, T max) {
    return "from " + Shown(min) + " to " + Shown(max);
}

// A real number within [min, max] into *out (read as a double, then kept as T).
template <class T>
auto RealInto(T* out, T min, T max) {
    return [out, min, max](const std::string& v, std::string& why) {
        double n = 0;
        if (!ReadReal(v, n) || n < min || n > max) {
            why = "a number " + Range(min, max);
            return false;
        }
        *out = static_cast<T>(n);
        return true;
    };
}
}  // namespace

CommandLine::CommandLine(std::string program, std::string summary)
    : program_(std::move(program)), summary_(std::move(summary)) {
    // Added so that Usage lists it; Parse answers --help before looking in the table, so it does
    // not run this `set`.
    Flag help;
    help.name = "--help";
    help.help = "this text";
    help.values = 0;
    help.set = [](const std::vector<std::string>&, std::string&) { return true; };
    flags_.push_back(std::move(help));
}

CommandLine& CommandLine::Add(Flag f) {
    flags_.push_back(std::move(f));
    return *this;
}

// The first flag of a name wins, so a later one with the same name is listed by Usage but not
// found here. The pointer goes into flags_ and may dangle once another flag is added.
CommandLine::Flag* CommandLine::Find(const std::string& name) {
    for (Flag& f : flags_)
        if (f.name == name) return &f;
    return nullptr;
}

CommandLine& CommandLine::Mode(std::string usage, std::string example, std::string help) {
    modes_.push_back({std::move(usage), std::move(example), std::move(help)});
    return *this;
}

CommandLine& CommandLine::Switch(std::string name, bool* out, std::string help) {
    Flag f{std::move(name), "", std::move(help), 0, nullptr};
    f.set = [out](const std::vector<std::string>&, std::string&) {
        *out = true;
        return true;
    };
    return Add(std::move(f));
}

CommandLine& CommandLine::Text(std::string name, std::string metavar, std::string* out, std::string help) {
    Flag f{std::move(name), std::move(metavar), std::move(help), 1, nullptr};
    f.set = [out](const std::vector<std::string>& v, std::string&) {
        *out = v[0];
        return true;
    };
    return Add(std::move(f));
}

CommandLine& CommandLine::Texts(std::string name, std::string metavar, int count, std::vector<std::string>* out,
                                std::string help) {
    Flag f{std::move(name), std::move(metavar), std::move(help), count, nullptr};
    f.set = [out](const std::vector<std::string>& v, std::string&) {
        *out = v;
        return true;
    };
    return Add(std::move(f));
}

CommandLine& CommandLine::Number(std::string name, std::string metavar, int* out, int min, int max,
                                 std::string help) {
    return Custom(std::move(name), std::move(metavar), std::move(help),
                  [out, min, max](const std::string& v, std::string& why) {
                      long long n = 0;
                      // Compared as long long before the cast, so a value too big for int is
                      // refused rather than cut down.
                      if (!ReadWhole(v, n) || n < min || n > max) {
                          why = "a whole number " + Range(min, max);
                          return false;
                      }
                      *out = static_cast<int>(n);
                      return true;
                  });
}

CommandLine& CommandLine::Number(std::string name, std::string metavar, uint64_t* out, uint64_t min, uint64_t max,
                                 std::string help) {
    return Custom(std::move(name), std::move(metavar), std::move(help),
                  [out, min, max](const std::string& v, std::string& why) {
                      unsigned long long n = 0;
                      if (!ReadUnsigned(v, n) || n < min || n > max) {
                          why = "a whole number " + Range(min, max);
                          return false;
                      }
                      *out = static_cast<uint64_t>(n);
                      return true;
                  });
}

CommandLine& CommandLine::Number(std::string name, std::string metavar, double* out, double min, double max,
                                 std::string help) {
    return Custom(std::move(name), std::move(metavar), std::move(help), RealInto(out, min, max));
}

CommandLine& CommandLine::Number(std::string name, std::string metavar, float* out, float min, float max,
                                 std::string help) {
    return Custom(std::move(name), std::move(metavar), std::move(help), RealInto(out, min, max));
}

CommandLine& CommandLine::Numbers(std::string name, std::string metavar, char separator, std::vector<Bounds> ranges,
                                  bool whole, std::string example, std::function<void(const std::vector<double>&)> set,
                                  std::string help) {
    return Custom(std::move(name), std::move(metavar), std::move(help),
                  [separator, ranges = std::move(ranges), whole, example = std::move(example),
                   set = std::move(set)](const std::string& v, std::string& why) {
                      // Built before any check, so each `return false` below has its reason ready.
                      // Two whole ranges of 1 to 4096 joined by 'x' read "2 whole numbers joined
                      // by 'x' (from 1 to 4096, from 1 to 4096) such as 1280x720".
                      std::string needs = std::to_string(ranges.size()) + (whole ? " whole numbers" : " numbers") +
                                          " joined by '" + std::string(1, separator) + "' (";
                      for (size_t k = 0; k < ranges.size(); ++k)
                          needs += (k ? ", " : "") + Range(ranges[k].min, ranges[k].max);
                      why = needs + ") such as " + example;
                      std::vector<double> got;
                      size_t start = 0;
                      // "1280x720" is cut at index 4 into "1280", then from index 5 the rest is
                      // "720". An empty part, as in "1280x", is refused by ReadReal.
                      for (;;) {
                          size_t cut = v.find(separator, start);
                          std::string part = v.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
                          double n = 0;
                          if (!ReadReal(part, n)) return false;
                          got.push_back(n);
                          if (cut == std::string::npos) break;
                          start = cut + 1;
                      }
                      // Has to come before the loop, which indexes ranges by the position in got.
                      if (got.size() != ranges.size()) return false;
                      for (size_t k = 0; k < got.size(); ++k)
                          if (got[k] < ranges[k].min || got[k] > ranges[k].max || (whole && got[k] != std::floor(got[k])))
                              return false;
                      set(got);
                      return true;
                  });
}

// `check` both tests and stores the value. v[0] is there because the flag declares one value, and
// Parse does not call `set` with fewer.
CommandLine& CommandLine::Custom(std::string name, std::string metavar, std::string help,
                                 std::function<bool(const std::string& value, std::string& why)> check) {
    Flag f{std::move(name), std::move(metavar), std::move(help), 1, nullptr};
    f.set = [check = std::move(check)](const std::vector<std::string>& v, std::string& why) {
        return check(v[0], why);
    };
    return Add(std::move(f));
}

// Parse marks a flag only after its value was accepted; an unknown name gives false, like a flag
// that was not given.
bool CommandLine::Given(const std::string& name) const {
    for (const Flag& f : flags_)
        if (f.name == name) return f.given;
    return false;
}

int CommandLine::Fail(const std::string& message) const {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", program_.c_str(), message.c_str(), program_.c_str());
    return 2;
}

// Flags are applied from left to right, so a repeated one runs its `set` again, and those before a
// bad argument have already been stored when Parse returns 2.
int CommandLine::Parse(int argc, const char* const* argv) {
    for (Flag& f : flags_) f.given = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        }
        Flag* f = Find(a);
        if (!f) return Fail(a.rfind("--", 0) == 0 ? "unknown flag " + Echo(a) : "unexpected argument \"" + Echo(a) + "\"");
        std::vector<std::string> values;
        for (int k = 0; k < f->values; ++k) {
            if (i + 1 >= argc) return Fail(a + " needs " + (f->metavar.empty() ? "a value" : f->metavar));
            // Takes the next argument whatever it looks like: in "--army --seed" the file name is
            // "--seed".
            values.push_back(argv[++i]);
        }
        std::string why;
        if (!f->set(values, why)) {
            std::string shown;
            for (const std::string& v : values) shown += (shown.empty() ? "" : " ") + v;
            // Without a reason from `set` the metavar says what is needed. A number limited to 0
            // to 9 gives: --seed needs a whole number from 0 to 9, not "12".
            return Fail(a + " needs " + (why.empty() ? f->metavar : why) + ", not \"" + Echo(shown) + "\"");
        }
        f->given = true;
    }
    return -1;
}

std::string CommandLine::Usage() const {
    std::string s = "usage: " + program_ + " [flags]\n" + summary_ + "\n";
    if (!modes_.empty()) {
        s += "\nmodes:\n";
        for (const ModeLine& m : modes_) {
            s += "  " + program_ + (m.usage.empty() ? "" : " " + m.usage) + "\n      " + m.help + "\n      example: " + m.example + "\n";
        }
    }
    s += "\nflags:\n";
    for (const Flag& f : flags_) {
        std::string left = "  " + f.name + (f.metavar.empty() ? "" : " " + f.metavar);
        // Help starts after 28 characters: "  --seed N" has 10 and gets 18 spaces. At 28 or more
        // no gap would be left, so the help moves to the next line.
        if (left.size() < 28) left.resize(28, ' ');
        else left += "\n" + std::string(28, ' ');
        s += left + f.help + "\n";
    }
    return s;
}

}  // namespace host
