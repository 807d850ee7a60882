#pragma once
// The real server and headless clients as child processes on loopback, for the end-to-end
// tests. Every wait is bounded; the fixture stops what it started.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace testnet {

// A loopback port below the system's range of ephemeral ports, free for both TCP and UDP when
// asked. Every outgoing connection on the machine takes an ephemeral port, so a test server
// that stops and starts again on the same ports must not sit in that range: between the two,
// another test's client could have been given its port.
inline int QuietPort(unsigned& state) {
    int low = 32768;
    if (FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
        if (std::fscanf(f, "%d", &low) != 1) low = 32768;
        std::fclose(f);
    }
    const int first = 10000, count = low > first + 1000 ? low - first : 1000;
    for (int attempt = 0; attempt < 200; ++attempt) {
        state = state * 1103515245u + 12345u;
        int port = first + static_cast<int>((state >> 8) % static_cast<unsigned>(count));
        bool free = true;
        for (int type : {SOCK_STREAM, SOCK_DGRAM}) {
            int fd = socket(AF_INET, type, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(port));
            free = free && fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            if (fd >= 0) close(fd);
        }
        if (free) return port;
    }
    return 0;
}

// One field of a headless client's one-line JSON report, as written ("?" when it is missing).
inline std::string JsonField(const std::string& line, const std::string& key) {
    size_t at = line.find("\"" + key + "\": ");
    if (at == std::string::npos) return "?";
    at += key.size() + 4;
    return line.substr(at, line.find_first_of(",}", at) - at);
}

inline double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A loopback TCP port nothing listens on (bound, read and let go).
inline int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0) close(fd);
    return port;
}

inline void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// A started program with its standard output on a pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string buffered;

    // `withLog`: the program's standard error (its log lines) comes down the same pipe.
    bool Start(const std::vector<std::string>& argv, bool withLog = false) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            int devnull = open("/dev/null", O_WRONLY);
            if (withLog)
                dup2(fds[1], 2);
            else if (!getenv("SKIRMORA_TEST_SERVER_LOG"))
                dup2(devnull, 2);
            close(fds[0]);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(fds[1]);
        out = fds[0];
        return pid > 0;
    }
    // One line of output, waiting at most `timeout` seconds. Empty when none came.
    std::string ReadLine(double timeout) {
        double end = Seconds() + timeout;
        for (;;) {
            size_t nl = buffered.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffered.substr(0, nl);
                buffered.erase(0, nl + 1);
                return line;
            }
            double left = end - Seconds();
            if (left <= 0 || out < 0) return {};
            Fill(left);
        }
    }
    // Waits up to `left` seconds for output and keeps it; false once the output has ended.
    bool Fill(double left) {
        if (out < 0) return false;
        pollfd p{out, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) return true;
        char buf[4096];
        ssize_t n = read(out, buf, sizeof buf);
        if (n <= 0) {
            close(out);
            out = -1;
            return false;
        }
        buffered.append(buf, static_cast<size_t>(n));
        return true;
    }
    // Lines until one holds `text` (true), the output ends or `timeout` seconds pass.
    bool WaitFor(const std::string& text, double timeout) {
        double end = Seconds() + timeout;
        while (Seconds() < end) {
            std::string line = ReadLine(end - Seconds());
            if (line.find(text) != std::string::npos) return true;
            if (line.empty() && out < 0) return false;
        }
        return false;
    }
    // Everything it still prints until it closes its output (at most `timeout` seconds).
    std::string ReadAll(double timeout) {
        double end = Seconds() + timeout;
        while (Seconds() < end && Fill(end - Seconds())) {
        }
        std::string all;
        all.swap(buffered);
        return all;
    }
    // Signals and reaps, escalating to SIGKILL after `grace` seconds. Returns the exit status.
    int Stop(int sig = SIGTERM, double grace = 5.0) {
        if (pid <= 0) return -1;
        kill(pid, sig);
        int status = 0;
        double end = Seconds() + grace;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (Seconds() > end) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid = -1;
        if (out >= 0) close(out);
        out = -1;
        return status;
    }
    ~Child() { Stop(SIGKILL, 1.0); }
};

struct ServerProcess {
    Child child;
    int tcp = 0, udp = 0, ws = 0;
    std::string startLog;  // what it printed before it listened

    // Without ports, three are picked below the ephemeral range (so a restart on them is safe),
    // afresh if another test took one first.
    bool Start(std::vector<std::string> flags, int tcpPort = 0, int udpPort = 0, int wsPort = 0, bool withLog = false) {
        if (tcpPort != 0 || udpPort != 0 || wsPort != 0) return StartOn(flags, tcpPort, udpPort, wsPort, withLog);
        unsigned state = static_cast<unsigned>(getpid()) * 2654435761u ^ static_cast<unsigned>(Seconds() * 1e6);
        for (int attempt = 0; attempt < 5; ++attempt) {
            int t = QuietPort(state), u = QuietPort(state), w = QuietPort(state);
            if (t == 0 || u == 0 || w == 0 || t == w) continue;
            if (StartOn(flags, t, u, w, withLog)) return true;
            child.Stop(SIGKILL);
        }
        return false;
    }
    bool StartOn(const std::vector<std::string>& flags, int tcpPort, int udpPort, int wsPort, bool withLog) {
        std::vector<std::string> argv = {std::string(SKIRMORA_BIN_DIR) + "/skirmora-server",
                                         "--tcp-port", std::to_string(tcpPort), "--udp-port", std::to_string(udpPort),
                                         "--ws-port", std::to_string(wsPort)};
        argv.insert(argv.end(), flags.begin(), flags.end());
        if (!child.Start(argv, withLog)) return false;
        startLog.clear();
        double end = Seconds() + 10.0;
        while (Seconds() < end) {
            std::string line = child.ReadLine(end - Seconds());
            startLog += line + "\n";
            if (std::sscanf(line.c_str(), "listening tcp=%d udp=%d ws=%d", &tcp, &udp, &ws) == 3) return true;
            if (line.empty() && child.out < 0) break;  // it ended: a port was taken
        }
        return false;
    }
    int Stop(int sig = SIGTERM) { return child.Stop(sig); }
};

}  // namespace testnet
