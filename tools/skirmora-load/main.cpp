// skirmora-load: drives one server with many online players on loopback and prints one JSON
// line: how many were paired, the set-up relay latency (p50, p99, max, from one player's send
// to the opponent's receipt), messages lost, connections failed, and the server's memory.
//
//   skirmora-load [--clients 2000] [--threads 4] [--messages 20] [--interval 0.05]
//                 [--server BIN | --port N --udp-port N] [--timeout 60]
//
// With --server the tool starts that skirmora-server itself on free ports (and reads its memory
// from /proc); otherwise it uses the running server at --port. Every player speaks the game's
// wire format (host/net/Wire.h) as the game's client does: login, validation, UDP channel, room
// join, CLIENT.JOINED, then --messages placements at --interval seconds each, which the server
// relays to the opponent.
//
// The players run on Asio, one io_context a thread: a player is woken by its own socket or
// timer, never found by a sweep over the others, so what the tool measures is the server's.
// A message is stamped as its write starts and its receipt as its bytes come off the socket.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Boost 1.74's coroutine support uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/net/Wire.h"

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using udp = asio::ip::udp;
using boost::system::error_code;
using host::net::Message;
using host::net::MsgKind;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr int kMaxMessages = 256;  // a message's number is spread over quad, column and row

struct Shared {
    int clients = 0;
    int messages = 20;
    double interval = 0.05;
    tcp::endpoint server;
    udp::endpoint serverUdp;
    // Send times by player id and message number, so the opponent's thread can time the relay.
    // Ids are the server's: a table from the first id the server hands out.
    int firstId = 1;
    std::vector<std::unique_ptr<std::atomic<double>[]>> sentAt;
    std::mutex mutex;
    std::vector<std::string> lostWhy;
    std::atomic<bool> ending{false}, started{false};
    std::atomic<int> paired{0}, failed{0}, lost{0}, received{0}, sent{0};

    std::atomic<double>* SentSlot(int id) {
        long i = static_cast<long>(id) - firstId;
        if (i < 0 || i >= static_cast<long>(sentAt.size())) return nullptr;
        return sentAt[static_cast<size_t>(i)].get();
    }
};

// One thread's players and its share of the figures (merged at the end, so no lock per relay).
struct Worker {
    asio::io_context io{1};
    std::vector<double> latencies;
};

class Player : public std::enable_shared_from_this<Player> {
public:
    Player(Worker& w, Shared& s) : w_(w), s_(s), socket_(w.io), udp_(w.io), timer_(w.io) {}

    void Start() {
        auto self = shared_from_this();
        socket_.async_connect(s_.server, [self](error_code ec) {
            if (ec) return self->Fail("connect: " + ec.message());
            error_code e;
            self->socket_.set_option(tcp::no_delay(true), e);
            Message login;
            login.kind = MsgKind::Login;
            login.a = "Vorlane";
            self->Send(login);
            self->Read();
        });
    }

    // Once every room is paired: the first placement within one interval (spread by id, so
    // runs repeat), the rest an interval apart.
    void BeginSetUp() {
        if (!announced_ || dead_) return;
        Wait(s_.interval * static_cast<double>(id_ % 97) / 97.0, [](Player& p) { p.Place(); });
    }

    void Stop() {
        done_ = true;
        error_code ec;
        timer_.cancel();
        socket_.close(ec);
        udp_.close(ec);
    }

private:
    void Fail(const std::string& why) {
        if (dead_) return;
        dead_ = true;
        // Once the run ends, players leaving kick their partners: that is not a loss.
        if (!done_ && !s_.ending.load()) {
            if (id_ < 0) {
                ++s_.failed;
            } else {
                ++s_.lost;
            }
            std::lock_guard<std::mutex> lock(s_.mutex);
            if (s_.lostWhy.size() < 5) s_.lostWhy.push_back(why);
        }
        error_code ec;
        timer_.cancel();
        socket_.close(ec);
        udp_.close(ec);
    }

    template <class Fn>
    void Wait(double seconds, Fn fn) {
        auto self = shared_from_this();
        timer_.expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(std::chrono::duration<double>(seconds)));
        timer_.async_wait([self, fn](error_code ec) {
            if (!ec && !self->dead_ && !self->done_) fn(*self);
        });
    }

    void Send(const Message& m) {
        std::string frame;
        if (!host::net::EncodeFrame(m, frame)) return Fail("cannot encode");
        out_.push_back(std::move(frame));
        if (!writing_) Write();
    }

    void Write() {
        writing_ = true;
        inflight_.clear();
        for (const std::string& f : out_) inflight_.push_back(asio::buffer(f));
        size_t count = out_.size();
        auto self = shared_from_this();
        asio::async_write(socket_, inflight_, [self, count](error_code ec, size_t) {
            self->writing_ = false;
            if (ec) return self->Fail("write: " + ec.message());
            for (size_t i = 0; i < count; ++i) self->out_.pop_front();
            if (!self->out_.empty()) self->Write();
        });
    }

    void Read() {
        auto self = shared_from_this();
        socket_.async_read_some(asio::buffer(buf_), [self](error_code ec, size_t n) {
            double at = Now();
            if (ec) return self->Fail(ec == asio::error::eof ? "closed by the server" : ec.message());
            self->reader_.Feed(self->buf_.data(), n);
            std::string payload;
            while (!self->dead_ && self->reader_.Next(payload)) {
                Message m;
                std::string error;
                if (!host::net::DecodePayload(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), m, error))
                    return self->Fail("undecodable: " + error);
                self->Handle(m, at);
            }
            if (self->reader_.failed()) return self->Fail("bad frame");
            if (!self->dead_) self->Read();
        });
    }

    void Handle(const Message& m, double at) {
        switch (m.kind) {
            case MsgKind::LoginOk: {
                id_ = m.userId;
                token_ = m.token;
                Message v;
                v.kind = MsgKind::ExtRequest;
                v.a = "CLIENT.VALIDATE";
                v.params.PutUtfString("STORE", "google");
                v.params.PutUtfString("VERSION", "1.0");
                Send(v);
                break;
            }
            case MsgKind::RoomJoined:
                room_ = m.roomId;
                joined_ = true;
                Named();
                break;
            case MsgKind::Kick: Fail("kick: " + m.a); break;
            case MsgKind::LoginError:
            case MsgKind::RoomJoinError: Fail(m.a); break;
            case MsgKind::ExtResponse: Response(m, at); break;
            default: break;
        }
    }

    void Response(const Message& m, double at) {
        if (m.a == "SERVER.ALLOW.CONNECTION") {
            if (m.params.GetInt("ERROR.CODE", 99) != -1) return Fail("validation refused");
            Message j;
            j.kind = MsgKind::JoinRoom;
            j.a = m.params.GetUtfString("ROOM");
            Send(j);
            udpStart_ = Now();
            OpenUdp();
        } else if (m.a == "SERVER.USER.JOINED") {
            announced_ = true;
            opponent_ = m.params.GetInt("PLAYER.ID", -1);
            ++s_.paired;
            if (s_.started.load()) BeginSetUp();
        } else if (m.a == "SERVER.ADD_ARMY") {
            int n = m.params.GetInt("QUAD_ID", 0) + 4 * (m.params.GetInt("COLUMN", 0) + 8 * m.params.GetInt("ROW", 0));
            std::atomic<double>* sent = s_.SentSlot(opponent_);
            if (sent && n < kMaxMessages) {
                double t = sent[n].load(std::memory_order_acquire);
                if (t > 0) w_.latencies.push_back((at - t) * 1000.0);
            }
            ++s_.received;
        }
    }

    // The UDP channel: the init datagram with the session token, again every 0.3 s until the
    // server answers (a loaded loopback can drop datagrams), as the game's client does.
    void OpenUdp() {
        error_code ec;
        udp_.open(udp::v4(), ec);
        if (!ec) udp_.connect(s_.serverUdp, ec);
        if (ec) return Fail("udp: " + ec.message());
        ReadUdp();
        SendUdpInit();
    }

    void SendUdpInit() {
        if (udpOk_ || dead_) return;
        if (Now() - udpStart_ > 5.0) return Fail("udp channel not answered");
        host::net::Datagram d;
        d.token = token_;
        d.seq = ++udpSeq_;
        d.kind = host::net::UdpKind::Init;
        auto bytes = std::make_shared<std::string>(host::net::EncodeDatagram(d));
        auto self = shared_from_this();
        udp_.async_send(asio::buffer(*bytes), [self, bytes](error_code, size_t) {});
        Wait(0.3, [](Player& p) { p.SendUdpInit(); });
    }

    void ReadUdp() {
        auto self = shared_from_this();
        udp_.async_receive(asio::buffer(udpBuf_), [self](error_code ec, size_t n) {
            if (ec || self->dead_) return;
            host::net::Datagram d;
            std::string error;
            if (host::net::DecodeDatagram(self->udpBuf_.data(), n, d, error) && d.kind == host::net::UdpKind::InitOk &&
                !self->udpOk_) {
                self->udpOk_ = true;
                self->timer_.cancel();
                self->Named();
            }
            self->ReadUdp();
        });
    }

    void Named() {
        if (!udpOk_ || !joined_ || named_) return;
        named_ = true;
        Message n;
        n.kind = MsgKind::ExtRequest;
        n.a = "CLIENT.JOINED";
        n.toRoom = true;
        n.roomId = room_;
        n.params.PutUtfString("NAME", "Load" + std::to_string(id_));
        Send(n);
    }

    void Place() {
        std::atomic<double>* sent = s_.SentSlot(id_);
        if (!sent || next_ >= s_.messages) return;
        int n = next_++;
        Message m;
        m.kind = MsgKind::ExtRequest;
        m.a = "CLIENT.ADD_ARMY";
        m.toRoom = true;
        m.roomId = room_;
        m.params.PutInt("QUAD_ID", n % 4);
        m.params.PutInt("ARMY_ID", 1 + n % 28);
        m.params.PutInt("COLUMN", (n / 4) % 8);
        m.params.PutInt("ROW", (n / 32) % 8);
        // Stamped as its write starts: on an idle socket Asio writes at once, in this call.
        sent[n].store(Now(), std::memory_order_release);
        Send(m);
        ++s_.sent;
        if (next_ < s_.messages) Wait(s_.interval, [](Player& p) { p.Place(); });
    }

    Worker& w_;
    Shared& s_;
    tcp::socket socket_;
    udp::socket udp_;
    asio::steady_timer timer_;
    std::array<uint8_t, 4096> buf_{};
    std::array<uint8_t, 600> udpBuf_{};
    host::net::FrameReader reader_;
    std::deque<std::string> out_;
    std::vector<asio::const_buffer> inflight_;
    bool writing_ = false;
    int id_ = -1, opponent_ = -1, room_ = -1, next_ = 0;
    uint64_t token_ = 0;
    uint32_t udpSeq_ = 0;
    double udpStart_ = 0;
    bool udpOk_ = false, joined_ = false, named_ = false, announced_ = false, dead_ = false, done_ = false;
};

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
    int clients = 2000, threads = 4, tcpPort = 0, udpPort = 0;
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
        else if (a == "--port") tcpPort = std::atoi(v);
        else if (a == "--udp-port") udpPort = std::atoi(v);
        else if (a == "--timeout") timeout = std::atof(v);
        else used = false;
        if (!used) {
            std::fprintf(stderr, "skirmora-load: unknown argument %s\n", a.c_str());
            return 2;
        }
        ++i;
    }
    if (clients < 2 || clients % 2 || threads < 1 || s.messages < 1 || s.messages > kMaxMessages ||
        (serverBin.empty() && tcpPort <= 0)) {
        std::fprintf(stderr, "skirmora-load: needs an even --clients, --messages 1..256 and --server or --port\n");
        return 2;
    }
    // Two sockets a player, and the server's side of each on this machine too.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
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
        if (n <= 0 || std::sscanf(line, "listening tcp=%d udp=%d ws=%d", &tcpPort, &udpPort, &ws) != 3) {
            std::fprintf(stderr, "skirmora-load: the server did not start\n");
            return 1;
        }
        s.firstId = 1;  // a fresh server counts from 1
    }
    if (udpPort <= 0) udpPort = tcpPort;
    s.clients = clients;
    auto loopback = asio::ip::address_v4::loopback();
    s.server = tcp::endpoint(loopback, static_cast<uint16_t>(tcpPort));
    s.serverUdp = udp::endpoint(loopback, static_cast<uint16_t>(udpPort));
    // Leave room for ids a running server handed to others before.
    s.sentAt.resize(static_cast<size_t>(clients) * 4 + 16);
    for (auto& row : s.sentAt) {
        row.reset(new std::atomic<double>[kMaxMessages]);
        for (int i = 0; i < kMaxMessages; ++i) row[i].store(0.0);
    }
    long baseKb = server > 0 ? ProcKb(server, "VmRSS:") : -1;
    std::vector<std::unique_ptr<Worker>> workers;
    std::vector<std::vector<std::shared_ptr<Player>>> players(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t) workers.push_back(std::make_unique<Worker>());
    for (int i = 0; i < clients; ++i) {
        size_t t = static_cast<size_t>(i % threads);
        players[t].push_back(std::make_shared<Player>(*workers[t], s));
    }
    double t0 = Now();
    std::vector<std::thread> threadsRun;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    for (size_t t = 0; t < workers.size(); ++t) {
        guards.push_back(asio::make_work_guard(workers[t]->io));
        for (auto& p : players[t]) asio::post(workers[t]->io, [p] { p->Start(); });
        threadsRun.emplace_back([w = workers[t].get()] { w->io.run(); });
    }
    // The set-up traffic starts once every room is paired: the figures are those of 1,000
    // rooms in set-up at once, not of the connection storm before.
    long expected = static_cast<long>(clients) * s.messages;
    double pairedAt = -1, peakKb = -1;
    while (Now() - t0 < timeout) {
        if (pairedAt < 0 && s.paired == clients) {
            pairedAt = Now() - t0;
            s.started = true;
            for (size_t t = 0; t < workers.size(); ++t)
                asio::post(workers[t]->io, [&ps = players[t]] {
                    for (auto& p : ps) p->BeginSetUp();
                });
        }
        if (server > 0) peakKb = std::max<double>(peakKb, ProcKb(server, "VmRSS:"));
        if (s.received + (s.lost + s.failed) * s.messages >= expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    double elapsed = Now() - t0;
    s.ending = true;
    for (size_t t = 0; t < workers.size(); ++t) {
        asio::post(workers[t]->io, [&ps = players[t]] {
            for (auto& p : ps) p->Stop();
        });
        guards[t].reset();
    }
    for (auto& th : threadsRun) th.join();
    long hwmKb = server > 0 ? ProcKb(server, "VmHWM:") : -1;
    double cpu = server > 0 ? CpuSeconds(server) : -1;
    double toolCpu = CpuSeconds(getpid());
    int status = 0;
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, &status, 0);
    }
    std::vector<double> lat;
    for (auto& w : workers) lat.insert(lat.end(), w->latencies.begin(), w->latencies.end());
    double p50 = Percentile(lat, 0.50), p99 = Percentile(lat, 0.99);
    double mx = lat.empty() ? -1 : *std::max_element(lat.begin(), lat.end());
    std::printf(
        "{\"clients\": %d, \"rooms\": %d, \"paired\": %d, \"pairing_s\": %.2f, \"sent\": %d, \"received\": %d, "
        "\"drops\": %ld, \"failed\": %d, \"lost\": %d, \"p50_ms\": %.2f, \"p99_ms\": %.2f, \"max_ms\": %.2f, "
        "\"server_rss_start_mb\": %.1f, \"server_rss_peak_mb\": %.1f, \"server_hwm_mb\": %.1f, \"server_cpu_s\": %.2f, "
        "\"tool_cpu_s\": %.2f, \"seconds\": %.1f}\n",
        clients, clients / 2, s.paired.load(), pairedAt, s.sent.load(), s.received.load(),
        static_cast<long>(s.sent.load()) - s.received.load(), s.failed.load(), s.lost.load(), p50, p99, mx,
        baseKb / 1024.0, peakKb / 1024.0, hwmKb / 1024.0, cpu, toolCpu, elapsed);
    for (const std::string& why : s.lostWhy) std::fprintf(stderr, "skirmora-load: a connection was lost: %s\n", why.c_str());
    return s.paired == clients && s.received == s.sent ? 0 : 1;
}
