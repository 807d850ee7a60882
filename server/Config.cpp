/*
 * Turns text settings into typed, range-checked fields. A config file and the command line both
 * end in Set, which matches the key, checks the value and stores it, so the two accept the same
 * names and limits. Failures come back as false plus a message that gains context on its way up,
 * such as the file and line number. Fields set before a failure keep their new values.
 */
#include "server/Config.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace server {

namespace {

// Carriage return is in the set so that files with Windows line endings parse; a string of blanks
// gives an empty one.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool ParseLong(const std::string& v, long lo, long hi, long& out) {
    if (v.empty()) return false;
    // strtol reports overflow only through errno and doesn't clear it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    // The end check refuses trailing text: "80x" stops at the x. `out` is written only on success.
    if (errno != 0 || *end != '\0' || n < lo || n > hi) return false;
    out = n;
    return true;
}

bool ParseSeconds(const std::string& v, double& out) {
    if (v.empty()) return false;
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    // Written as !(d > 0.0) so that NaN fails too; the upper bound of one day also stops infinity.
    if (*end != '\0' || !(d > 0.0) || d > 86400.0) return false;
    out = d;
    return true;
}

}  // namespace

bool Config::Set(const std::string& key, const std::string& value, std::string& error) {
    long n = 0;
    // Returns false so that a branch can set the error and leave in one statement.
    auto bad = [&](const char* what) {
        error = key + ": " + what + " (got \"" + value + "\")";
        return false;
    };
    if (key == "host") {
        if (value.empty()) return bad("an address is needed");
        host = value;
    } else if (key == "tcp-port" || key == "udp-port" || key == "ws-port") {
        if (!ParseLong(value, 0, 65535, n)) return bad("a port 0..65535 is needed");
        (key == "tcp-port" ? tcpPort : key == "udp-port" ? udpPort : wsPort) = static_cast<uint16_t>(n);
    } else if (key == "zone") {
        if (value.empty()) return bad("a zone name is needed");
        zone = value;
    } else if (key == "min-version") {
        minVersion = value;
    } else if (key == "maintenance") {
        if (value != "0" && value != "1" && value != "true" && value != "false") return bad("true or false");
        maintenance = value == "1" || value == "true";
    } else if (key == "setup-seconds") {
        if (!ParseLong(value, 1, 3600, n)) return bad("1..3600 seconds");
        setupSeconds = static_cast<int>(n);
    } else if (key == "grid-sides") {
        if (!ParseLong(value, 1, 64, n)) return bad("1..64 cells");
        gridSides = static_cast<int>(n);
    } else if (key == "max-clients") {
        if (!ParseLong(value, 1, 1000000, n)) return bad("1..1000000");
        maxClients = static_cast<int>(n);
    } else if (key == "io-threads") {
        if (!ParseLong(value, 1, 64, n)) return bad("1..64 threads");
        ioThreads = static_cast<int>(n);
    } else if (key == "login-timeout") {
        if (!ParseSeconds(value, loginTimeout)) return bad("seconds above 0");
    } else if (key == "idle-timeout") {
        if (!ParseSeconds(value, idleTimeout)) return bad("seconds above 0");
    } else if (key == "room-timeout") {
        if (!ParseSeconds(value, roomTimeout)) return bad("seconds above 0");
    } else if (key == "rate-limit") {
        if (!ParseLong(value, 1, 100000, n)) return bad("1..100000 messages a second");
        rateLimit = static_cast<int>(n);
    } else if (key == "rate-burst") {
        if (!ParseLong(value, 1, 100000, n)) return bad("1..100000 messages");
        rateBurst = static_cast<int>(n);
    } else if (key == "outbound-cap") {
        if (!ParseLong(value, 4096, 64L * 1024 * 1024, n)) return bad("4096..67108864 bytes");
        outboundCap = static_cast<size_t>(n);
    } else if (key == "redis") {
        redis = value;
    } else if (key == "redis-password") {
        // Stored without a check, so the password never reaches the message built by `bad`, which
        // quotes the value.
        redisPassword = value;
    } else if (key == "log-level") {
        if (value != "quiet" && value != "info" && value != "debug") return bad("quiet, info or debug");
        logLevel = value;
    } else {
        error = "unknown setting \"" + key + "\"";
        return false;
    }
    return true;
}

bool Config::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read config file " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so errors give the line's real
        // position in the file.
        ++number;
        size_t hash = line.find('#');
        // The cut applies anywhere in the line, so a value in a file cannot contain '#'.
        if (hash != std::string::npos) line.resize(hash);
        line = Trim(line);
        if (line.empty()) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            error = path + ":" + std::to_string(number) + ": expected key = value";
            return false;
        }
        std::string e;
        // Splits at the first '=' only: "zone = a=b" gives the value "a=b". A repeated key
        // overwrites the earlier one.
        if (!Set(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), e)) {
            error = path + ":" + std::to_string(number) + ": " + e;
            return false;
        }
    }
    return true;
}

bool Config::ParseArgs(const std::vector<std::string>& args, std::string& error) {
    // Flags are gathered before any is applied, so the position of --config doesn't matter: with
    // "--tcp-port 7000 --config a.cfg" the file loads first and 7000 still wins.
    std::vector<std::pair<std::string, std::string>> flags;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            error = "unexpected argument \"" + a + "\"";
            return false;
        }
        std::string key = a.substr(2), value;
        size_t eq = key.find('=');
        if (eq != std::string::npos) {
            value = key.substr(eq + 1);
            key.resize(eq);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, even if it starts with "--", so
            // boolean settings need a value as well.
            value = args[++i];
        } else {
            error = "--" + key + " needs a value";
            return false;
        }
        flags.emplace_back(key, value);
    }
    for (const auto& f : flags)
        if (f.first == "config" && !LoadFile(f.second, error)) return false;
    for (const auto& f : flags)
        if (f.first != "config" && !Set(f.first, f.second, error)) return false;
    // Runs after all sources are merged: --rate-limit 100 over the default burst of 80 raises the
    // burst to 100.
    if (rateBurst < rateLimit) rateBurst = rateLimit;
    return true;
}

}  // namespace server
