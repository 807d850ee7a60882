// skirmora-load: drives one server with many online players on loopback and prints one JSON
// line: how many were paired, the set-up relay latency (p50, p99, max, from one player's send
// to the opponent's receipt), messages lost, connections failed, and the server's memory.
//
//   skirmora-load [--clients 2000] [--threads 4] [--messages 20] [--interval 0.05]
//                 [--server BIN | --port N --udp-port N] [--timeout 60]
//
// With --server the tool starts that skirmora-server itself on free ports (and reads its memory
// from /proc); otherwise it uses the running server at --port. Every player is a real client of
// the game's client library: login, validation, UDP channel, room join, CLIENT.JOINED, then
// --messages placements at --interval seconds each, which the server relays to the opponent.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/net/Client.h"

namespace {

using host::net::ClientEvent;
using host::net::ClientEventArgs;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr int kMaxMessages = 256;  // a message's number is spread over quad, column and row

struct Shared {
    int clients = 0;
    int messages = 20;
    double interval = 0.05;
    // Send times by player id and message number, so the opponent's thread can time the relay.
    std::vector<std::unique_ptr<std::atomic<double>[]>> sentAt;
    std::mutex mutex;
    std::vector<double> latencies;
    std::vector<std::string> lostWhy;
    std::atomic<bool> ending{false};  // the first few reasons, for the report
    // The longest pass over one thread's players: a relay can wait up to this long to be seen,
    // so it bounds how much of the latency is the tool's own.
    std::atomic<double> slowestSweepMs{0.0};
    std::atomic<int> paired{0}, failed{0}, lost{0}, received{0}, sent{0};
};

struct Player {
    std::unique_ptr<host::net::Client> client;
    host::net::Room room;
    int id = -1, opponent = -1;
    bool udp = false, joined = false, announced = false, done = false, dead = false;
    int next = 0;
    double nextAt = 0;
    int got = 0;
};

void Wire(Player& p, Shared& s, int tcp, int udp) {
    p.client = std::make_unique<host::net::Client>(host::net::MakeTcpUdpTransport());
    host::net::Client* c = p.client.get();
    c->AddEventListener(ClientEvent::Connection, [c, &p, &s](const ClientEventArgs& e) {
        if (!e.success) {
            p.dead = true;
            ++s.failed;
            return;
        }
        c->SendLogin("Vorlane", "", "");
    });
    c->AddEventListener(ClientEvent::Login, [c, &p](const ClientEventArgs& e) {
        p.id = e.user.id;
        host::net::Params v;
        v.PutUtfString("STORE", "google");
        v.PutUtfString("VERSION", "1.0");
        c->SendExtension("CLIENT.VALIDATE", v, nullptr);
    });
    auto ready = [c, &p] {
        if (!p.udp || !p.joined) return;
        host::net::Params n;
        n.PutUtfString("NAME", "Load" + std::to_string(p.id));
        c->SendExtension("CLIENT.JOINED", n, &p.room);
    };
    c->AddEventListener(ClientEvent::UdpInit, [&p, &s, ready](const ClientEventArgs& e) {
        if (!e.success) {
            p.dead = true;
            ++s.failed;
            return;
        }
        p.udp = true;
        ready();
    });
    c->AddEventListener(ClientEvent::RoomJoin, [&p, ready](const ClientEventArgs& e) {
        p.room = e.room;
        p.joined = true;
        ready();
    });
    c->AddEventListener(ClientEvent::ExtensionResponse, [c, &p, &s, udp](const ClientEventArgs& e) {
        if (e.command == "SERVER.ALLOW.CONNECTION") {
            c->InitUDP("127.0.0.1", static_cast<uint16_t>(udp));
            c->SendJoinRoom(e.params.GetUtfString("ROOM"));
        } else if (e.command == "SERVER.USER.JOINED") {
            p.announced = true;
            p.opponent = e.params.GetInt("PLAYER.ID", -1);
            // Players act at their own moments, not in lockstep: spread the first send over
            // one interval (by id, so runs repeat).
            p.nextAt = Now() + s.interval * static_cast<double>(p.id % 97) / 97.0;
            ++s.paired;
        } else if (e.command == "SERVER.ADD_ARMY") {
            int n = e.params.GetInt("QUAD_ID", 0) + 4 * (e.params.GetInt("COLUMN", 0) + 8 * e.params.GetInt("ROW", 0));
            double now = Now();
            if (p.opponent > 0 && p.opponent < static_cast<int>(s.sentAt.size()) && n < kMaxMessages) {
                double at = s.sentAt[p.opponent][n].load(std::memory_order_acquire);
                if (at > 0) {
                    std::lock_guard<std::mutex> lock(s.mutex);
                    s.latencies.push_back((now - at) * 1000.0);
                }
            }
            ++p.got;
            ++s.received;
        }
    });
    c->AddEventListener(ClientEvent::ConnectionLost, [&p, &s](const ClientEventArgs& e) {
        // Once the run ends, players leaving kick their partners: that is not a loss.
        if (!p.done && !s.ending.load()) {
            ++s.lost;
            std::lock_guard<std::mutex> lock(s.mutex);
            std::string why = e.kickReason.empty() ? e.message : "kick: " + e.kickReason;
            if (s.lostWhy.size() < 5) s.lostWhy.push_back(why);
        }
        p.dead = true;
    });
    c->Connect("127.0.0.1", static_cast<uint16_t>(tcp));
}

void Step(Player& p, Shared& s, double now) {
    p.client->ProcessEvents();
    // The set-up traffic starts once every room is paired: the figures are those of 1,000
    // rooms in set-up at once, not of the connection storm before.
    if (s.paired.load(std::memory_order_relaxed) < s.clients) return;
    if (!p.announced || p.dead || p.next >= s.messages || now < p.nextAt) return;
    if (p.id <= 0 || p.id >= static_cast<int>(s.sentAt.size())) return;
    int n = p.next++;
    host::net::Params cell;
    cell.PutInt("QUAD_ID", n % 4);
    cell.PutInt("ARMY_ID", 1 + n % 28);
    cell.PutInt("COLUMN", (n / 4) % 8);
    cell.PutInt("ROW", (n / 32) % 8);
    // Stamped as it goes out, not at the sweep's start: a sweep over hundreds of players takes
    // milliseconds on a busy machine, and that wait is the tool's, not the relay's.
    s.sentAt[p.id][n].store(Now(), std::memory_order_release);
    p.client->SendExtension("CLIENT.ADD_ARMY", cell, &p.room);
    ++s.sent;
    p.nextAt = now + s.interval;
}

long ProcKb(pid_t pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
    return -1;
}

// User and system time of a process so far, from /proc/PID/stat.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::vector<std::string> f;
    std::string cur;
    for (size_t i = close + 2; i < all.size(); ++i) {
        if (all[i] == ' ') {
            f.push_back(cur);
            cur.clear();
        } else {
            cur += all[i];
        }
    }
    if (f.size() < 13) return -1;
    return (std::atof(f[11].c_str()) + std::atof(f[12].c_str())) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Percentile(std::vector<double>& v, double q) {
    if (v.empty()) return -1;
    size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    int clients = 2000, threads = 4, tcp = 0, udp = 0;
    double timeout = 60;
    std::string serverBin;
    Shared s;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : "";
        bool used = true;
        if (a == "--clients") clients = std::atoi(v);
        else if (a == "--threads") threads = std::atoi(v);
        else if (a == "--messages") s.messages = std::atoi(v);
        else if (a == "--interval") s.interval = std::atof(v);
        else if (a == "--server") serverBin = v;
        else if (a == "--port") tcp = std::atoi(v);
        else if (a == "--udp-port") udp = std::atoi(v);
        else if (a == "--timeout") timeout = std::atof(v);
        else used = false;
        if (!used) {
            std::fprintf(stderr, "skirmora-load: unknown argument %s\n", a.c_str());
            return 2;
        }
        ++i;
    }
    if (clients < 2 || clients % 2 || threads < 1 || s.messages < 1 || s.messages > kMaxMessages ||
        (serverBin.empty() && tcp <= 0)) {
        std::fprintf(stderr, "skirmora-load: needs an even --clients, --messages 1..256 and --server or --port\n");
        return 2;
    }
    pid_t server = -1;
    if (!serverBin.empty()) {
        int fds[2];
        if (pipe(fds) != 0) return 1;
        server = fork();
        if (server == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            std::string max = std::to_string(clients + 100);
            execl(serverBin.c_str(), serverBin.c_str(), "--tcp-port", "0", "--udp-port", "0", "--ws-port", "0",
                  "--log-level", "quiet", "--max-clients", max.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char line[256] = {};
        ssize_t n = read(fds[0], line, sizeof line - 1);
        int ws = 0;
        if (n <= 0 || std::sscanf(line, "listening tcp=%d udp=%d ws=%d", &tcp, &udp, &ws) != 3) {
            std::fprintf(stderr, "skirmora-load: the server did not start\n");
            return 1;
        }
    }
    if (udp <= 0) udp = tcp;
    s.clients = clients;
    // Ids are handed out from 1 upwards; leave room for a server already used by others.
    s.sentAt.resize(static_cast<size_t>(clients) * 4 + 16);
    for (auto& row : s.sentAt) {
        row.reset(new std::atomic<double>[kMaxMessages]);
        for (int i = 0; i < kMaxMessages; ++i) row[i].store(0.0);
    }
    long baseKb = server > 0 ? ProcKb(server, "VmRSS:") : -1;
    std::vector<std::vector<Player>> groups(static_cast<size_t>(threads));
    for (int i = 0; i < clients; ++i) groups[static_cast<size_t>(i % threads)].emplace_back();
    double t0 = Now();
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (auto& group : groups)
        workers.emplace_back([&group, &s, &stop, tcp, udp] {
            for (Player& p : group) Wire(p, s, tcp, udp);
            while (!stop) {
                double now = Now();
                for (Player& p : group) Step(p, s, now);
                double took = (Now() - now) * 1000.0;
                double seen = s.slowestSweepMs.load();
                while (took > seen && !s.slowestSweepMs.compare_exchange_weak(seen, took)) {
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            for (Player& p : group) {
                p.done = true;
                p.client->Disconnect();
            }
        });
    // Until every message is in (or lost), or the time is up.
    long expected = static_cast<long>(clients) * s.messages;
    double pairedAt = -1, peakKb = -1;
    while (Now() - t0 < timeout) {
        if (pairedAt < 0 && s.paired == clients) pairedAt = Now() - t0;
        if (server > 0) peakKb = std::max<double>(peakKb, ProcKb(server, "VmRSS:"));
        if (s.received + (s.lost + s.failed) * s.messages >= expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    double elapsed = Now() - t0;
    s.ending = true;
    stop = true;
    for (auto& w : workers) w.join();
    long hwmKb = server > 0 ? ProcKb(server, "VmHWM:") : -1;
    double cpu = server > 0 ? CpuSeconds(server) : -1;
    int status = 0;
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, &status, 0);
    }
    std::vector<double> lat = s.latencies;
    double p50 = Percentile(lat, 0.50), p99 = Percentile(lat, 0.99), mx = lat.empty() ? -1 : *std::max_element(lat.begin(), lat.end());
    std::printf(
        "{\"clients\": %d, \"rooms\": %d, \"paired\": %d, \"pairing_s\": %.2f, \"sent\": %d, \"received\": %d, "
        "\"drops\": %ld, \"failed\": %d, \"lost\": %d, \"p50_ms\": %.2f, \"p99_ms\": %.2f, \"max_ms\": %.2f, "
        "\"slowest_sweep_ms\": %.2f, \"server_rss_start_mb\": %.1f, \"server_rss_peak_mb\": %.1f, \"server_hwm_mb\": %.1f, \"server_cpu_s\": %.2f, \"seconds\": %.1f}\n",
        clients, clients / 2, s.paired.load(), pairedAt, s.sent.load(), s.received.load(),
        static_cast<long>(s.sent.load()) - s.received.load(), s.failed.load(), s.lost.load(), p50, p99, mx,
        s.slowestSweepMs.load(), baseKb / 1024.0, peakKb / 1024.0, hwmKb / 1024.0, cpu, elapsed);
    for (const std::string& why : s.lostWhy) std::fprintf(stderr, "skirmora-load: a connection was lost: %s\n", why.c_str());
    return s.paired == clients && s.received == s.sent ? 0 : 1;
}
