// The native network transports (host/net/Transport.h) on POSIX sockets, all non-blocking
// and driven by Poll.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "host/net/Transport.h"
#include "host/net/Wire.h"

namespace host::net {

namespace {

// Seconds on the steady clock, which wall-clock changes don't move. The starting point means
// nothing, so only differences are used, as in the timeouts against openedAt_.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Looks up an IPv4 address and takes the first result; `out` is untouched on failure. The lookup
// is synchronous: it returns only once the resolver has answered. The AF_INET hint is what makes
// the fixed-size copy into a sockaddr_in valid.
bool Resolve(const std::string& host, uint16_t port, int type, sockaddr_in& out) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = type;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0 || !res) return false;
    std::memcpy(&out, res->ai_addr, sizeof out);
    freeaddrinfo(res);
    return true;
}

// Reads the flags first so that setting O_NONBLOCK keeps the others.
void NonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }

// A non-blocking TCP stream with an outbound buffer. Subclasses turn bytes into payloads.
class StreamTransport : public Transport {
public:
    explicit StreamTransport(const TransportOptions& o) : options_(o) {}
    ~StreamTransport() override { Close(); }

    // True means only that the attempt has started: the outcome arrives from a later Poll as
    // Connected or ConnectFailed. False means no attempt is running and no event will follow.
    // Close is virtual, so reopening also drops what the subclass kept from the previous
    // connection.
    bool Open(const std::string& host, uint16_t port) override {
        Close();
        sockaddr_in addr{};
        if (!Resolve(host, port, SOCK_STREAM, addr)) return false;
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) return false;
        NonBlocking(fd_);
        int one = 1;
        // Small messages go out at once instead of being held back to be merged with later ones.
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        host_ = host;
        port_ = port;
        openedAt_ = Now();
        state_ = State::Connecting;
        // EINPROGRESS is the normal answer on a non-blocking socket. Any other error is kept for
        // the next Poll, so the caller hears of it as an event like every later connect failure.
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
            pendingFail_ = std::strerror(errno);
        }
        return true;
    }

    bool SupportsDatagrams() const override { return false; }
    bool OpenDatagrams(const std::string&, uint16_t) override { return false; }
    void SendDatagram(const std::string&) override {}

    // The steps run in this order so that a connection completed in PollConnect flushes and reads
    // in the same call. Flush may fail and close the socket, hence the second look at fd_ before
    // Receive.
    void Poll(std::vector<TransportEvent>& out) override {
        if (state_ == State::Connecting) PollConnect(out);
        if (state_ == State::Upgrading || state_ == State::Open) {
            Flush(out);
            if (fd_ >= 0) Receive(out);
        }
        // openedAt_ is not restarted when the TCP stream comes up, so one connectTimeout covers
        // both the connect and the upgrade.
        if (state_ == State::Upgrading && Now() - openedAt_ > options_.connectTimeout)
            Fail(out, TransportEvent::Kind::ConnectFailed, "connection timed out");
    }

    // Drops unsent bytes and reports no event; Fail adds the event where one is due. Calling it
    // again on a closed transport is harmless.
    void Close() override {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        state_ = State::Idle;
        outBuf_.clear();
        pendingFail_.clear();
    }

protected:
    enum class State { Idle, Connecting, Upgrading, Open };

    // The stream is up: a WebSocket starts its upgrade here, plain TCP is open at once.
    virtual void OnStreamUp(std::vector<TransportEvent>& out) {
        state_ = State::Open;
        out.push_back({TransportEvent::Kind::Connected, {}});
    }
    // Gets each chunk as it was read, cut at arbitrary places, so implementations must buffer
    // partial frames. They may call Fail; Receive checks fd_ afterwards.
    virtual void OnBytes(const uint8_t* data, size_t n, std::vector<TransportEvent>& out) = 0;

    // Takes the whole of `bytes` or none of it, since half a frame would break the stream for the
    // server. With a cap of 1000 and 900 bytes waiting, a 200-byte frame is refused and the next
    // Flush closes the connection.
    void QueueBytes(const std::string& bytes) {
        if (fd_ < 0) return;
        if (outBuf_.size() + bytes.size() > options_.outboundCap) {
            overflow_ = true;
            return;
        }
        // Straight out when nothing waits (the usual case), so a message never waits for the
        // next frame; what the socket does not take waits for Poll.
        size_t taken = 0;
        // Sending directly while older bytes wait would overtake them. A failed send counts as
        // nothing taken: the bytes are buffered, and a lasting error shows up in Flush.
        if (outBuf_.empty() && state_ != State::Connecting) {
            ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n > 0) taken = static_cast<size_t>(n);
        }
        // If the socket took 60 of 100 bytes, the 40 from position 60 on are kept.
        outBuf_.append(bytes, taken, std::string::npos);
    }

    // Close is virtual and clears the subclass's buffers too, so callers must return without
    // touching connection state. `why` is read after Close and must not refer to anything Close
    // clears.
    void Fail(std::vector<TransportEvent>& out, TransportEvent::Kind kind, const std::string& why) {
        Close();
        out.push_back({kind, why});
    }

    TransportOptions options_;
    int fd_ = -1;
    State state_ = State::Idle;
    std::string host_;
    uint16_t port_ = 0;
    double openedAt_ = 0;

private:
    void PollConnect(std::vector<TransportEvent>& out) {
        if (!pendingFail_.empty()) {
            // A copy, because Fail closes first and Close empties pendingFail_ before the event is
            // built.
            std::string why = pendingFail_;
            Fail(out, TransportEvent::Kind::ConnectFailed, why);
            return;
        }
        // A zero timeout only asks for the present state; writable means the connect has finished,
        // well or badly.
        pollfd p{fd_, POLLOUT, 0};
        int r = ::poll(&p, 1, 0);
        if (r == 0) {
            if (Now() - openedAt_ > options_.connectTimeout)
                Fail(out, TransportEvent::Kind::ConnectFailed, "connection timed out");
            return;
        }
        int err = 0;
        socklen_t len = sizeof err;
        // A failed connect also wakes poll, so the socket's pending error is what tells success
        // from failure.
        getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) {
            Fail(out, TransportEvent::Kind::ConnectFailed, std::strerror(err));
            return;
        }
        OnStreamUp(out);
    }

    void Flush(std::vector<TransportEvent>& out) {
        // The overflow is reported here because QueueBytes has no event list to write to.
        if (overflow_) {
            overflow_ = false;
            Fail(out, TransportEvent::Kind::Closed, "send queue full");
            return;
        }
        while (!outBuf_.empty()) {
            ssize_t n = ::send(fd_, outBuf_.data(), outBuf_.size(), MSG_NOSIGNAL);
            if (n > 0) {
                outBuf_.erase(0, static_cast<size_t>(n));
                continue;
            }
            // The socket is full or the call was interrupted; the rest stays in outBuf_ for the
            // next Poll.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
            Fail(out, TransportEvent::Kind::Closed, std::strerror(errno));
            return;
        }
    }

    // Reads until the socket has nothing more, so one Poll can deliver many messages.
    void Receive(std::vector<TransportEvent>& out) {
        uint8_t buf[4096];
        for (;;) {
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n > 0) {
                OnBytes(buf, static_cast<size_t>(n), out);
                // OnBytes may have failed the connection, and reading on would use a closed
                // descriptor.
                if (fd_ < 0) return;
                continue;
            }
            // Zero bytes is the server's orderly end of stream. During the upgrade the caller has
            // not yet been told Connected, so it hears ConnectFailed instead of Closed.
            if (n == 0) {
                Fail(out, state_ == State::Upgrading ? TransportEvent::Kind::ConnectFailed : TransportEvent::Kind::Closed,
                     "closed by server");
                return;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            Fail(out, TransportEvent::Kind::Closed, std::strerror(errno));
            return;
        }
    }

    std::string outBuf_;
    std::string pendingFail_;
    bool overflow_ = false;
};

class TcpUdpTransport : public StreamTransport {
public:
    using StreamTransport::StreamTransport;
    // The base destructor runs only its own Close, as the derived part is gone by then, so the UDP
    // socket has to be closed here.
    ~TcpUdpTransport() override { CloseUdp(); }

    // Prefixes the payload with its length, high byte first: 300 bytes go out as 0x01 0x2C and
    // then the data. An empty or oversized payload, or one sent before the stream is open, is
    // dropped silently.
    void Send(const std::string& payload) override {
        if (state_ != State::Open || payload.empty() || payload.size() > kMaxPayload) return;
        std::string frame;
        frame.push_back(static_cast<char>(payload.size() >> 8));
        frame.push_back(static_cast<char>(payload.size() & 0xff));
        frame += payload;
        QueueBytes(frame);
    }

    bool SupportsDatagrams() const override { return true; }

    // Must come after Open, whose Close also shuts the UDP socket. Calling it again replaces the
    // socket and leaves the TCP stream alone.
    bool OpenDatagrams(const std::string& host, uint16_t port) override {
        CloseUdp();
        sockaddr_in addr{};
        if (!Resolve(host, port, SOCK_DGRAM, addr)) return false;
        udp_ = socket(AF_INET, SOCK_DGRAM, 0);
        if (udp_ < 0) return false;
        NonBlocking(udp_);
        // Connected: the kernel then delivers only the server's datagrams to this socket.
        if (connect(udp_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            CloseUdp();
            return false;
        }
        return true;
    }

    // Best effort: the result is ignored and nothing is queued for later.
    void SendDatagram(const std::string& bytes) override {
        if (udp_ >= 0) ::send(udp_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    void Poll(std::vector<TransportEvent>& out) override {
        // The stream goes first: if it fails, Close shuts the UDP socket too, and no datagrams
        // follow the closing event.
        StreamTransport::Poll(out);
        if (udp_ < 0) return;
        uint8_t buf[kMaxDatagram];
        for (;;) {
            ssize_t n = ::recv(udp_, buf, sizeof buf, 0);
            if (n < 0) return;  // nothing more (or an ICMP error: the channel's own retries cover it)
            out.push_back({TransportEvent::Kind::Datagram, std::string(reinterpret_cast<char*>(buf), size_t(n))});
        }
    }

    void Close() override {
        StreamTransport::Close();
        CloseUdp();
        // A fresh reader, so half a frame from the old connection is not joined to the first bytes
        // of the next.
        reader_ = FrameReader();
    }

private:
    void OnBytes(const uint8_t* data, size_t n, std::vector<TransportEvent>& out) override {
        reader_.Feed(data, n);
        std::string payload;
        while (reader_.Next(payload)) out.push_back({TransportEvent::Kind::Payload, payload});
        // Checked after the loop, so whole frames ahead of the bad one are still delivered.
        if (reader_.failed()) Fail(out, TransportEvent::Kind::Closed, "bad frame from server");
    }

    void CloseUdp() {
        if (udp_ >= 0) ::close(udp_);
        udp_ = -1;
    }

    FrameReader reader_;
    int udp_ = -1;
};

// SHA-1, only to check the server's answer to the WebSocket upgrade.
std::string Sha1(const std::string& msg) {
    uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::string m = msg;
    // Taken from the unpadded message, in bits, as the padding must end with that length.
    uint64_t bits = static_cast<uint64_t>(msg.size()) * 8;
    m.push_back(static_cast<char>(0x80));
    while (m.size() % 64 != 56) m.push_back(0);
    // The length fills the last 8 bytes, high byte first. The 60-byte input of the upgrade check
    // grows to 61 with the 0x80, is zero-filled to 120 and ends at 128: two blocks.
    for (int i = 7; i >= 0; --i) m.push_back(static_cast<char>(bits >> (i * 8)));
    auto rol = [](uint32_t v, int s) { return (v << s) | (v >> (32 - s)); };
    for (size_t off = 0; off < m.size(); off += 64) {
        uint32_t w[80];
        for (int i = 0; i < 16; ++i) {
            const auto* p = reinterpret_cast<const uint8_t*>(m.data() + off + i * 4);
            w[i] = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        }
        // Stretches the block's 16 words to the 80 that the rounds use.
        for (int i = 16; i < 80; ++i) w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            uint32_t f, k;
            if (i < 20) f = (b & c) | (~b & d), k = 0x5A827999;
            else if (i < 40) f = b ^ c ^ d, k = 0x6ED9EBA1;
            else if (i < 60) f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
            else f = b ^ c ^ d, k = 0xCA62C1D6;
            uint32_t t = rol(a, 5) + f + e + k + w[i];
            e = d, d = c, c = rol(b, 30), b = a, a = t;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
    }
    std::string out;
    for (uint32_t v : h)
        for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>(v >> (i * 8)));
    // Twenty raw bytes, not hex, which is what Base64 needs here.
    return out;
}

std::string Base64(const std::string& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < in.size(); i += 3) {
        uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out.push_back(t[(v >> s) & 63]);
    }
    // One or two bytes left over are padded to four characters. The 16-byte nonce leaves one and
    // gives 24 characters ending in "=="; the 20-byte digest leaves two and gives 28 ending in
    // "=".
    if (i + 1 == in.size()) {
        uint32_t v = uint8_t(in[i]) << 16;
        out += {t[(v >> 18) & 63], t[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
        out += {t[(v >> 18) & 63], t[(v >> 12) & 63], t[(v >> 6) & 63], '='};
    }
    return out;
}

// RFC 6455 client: masked binary frames out; the server's frames in, each message capped at
// kMaxPayload however it is fragmented.
class WebSocketTransport : public StreamTransport {
public:
    using StreamTransport::StreamTransport;

    void Send(const std::string& payload) override {
        if (state_ != State::Open || payload.empty() || payload.size() > kMaxPayload) return;
        QueueBytes(Frame(0x2, payload));
    }

    void Close() override {
        StreamTransport::Close();
        in_.clear();
        message_.clear();
    }

private:
    // Builds one final, unfragmented frame. Lengths from 126 up use the marker 126 and two bytes,
    // so 300 becomes 126, 0x01, 0x2C; there is no 8-byte form, so payloads must stay within 65535
    // bytes.
    std::string Frame(uint8_t opcode, const std::string& payload) {
        std::string f;
        f.push_back(static_cast<char>(0x80 | opcode));
        if (payload.size() < 126) {
            f.push_back(static_cast<char>(0x80 | payload.size()));
        } else {
            f.push_back(static_cast<char>(0x80 | 126));
            f.push_back(static_cast<char>(payload.size() >> 8));
            f.push_back(static_cast<char>(payload.size() & 0xff));
        }
        // The protocol requires client frames to be masked, with a new mask for each; the server
        // undoes it with the same XOR.
        uint32_t mask = static_cast<uint32_t>(rng_());
        char m[4] = {char(mask >> 24), char(mask >> 16), char(mask >> 8), char(mask)};
        f.append(m, 4);
        for (size_t i = 0; i < payload.size(); ++i) f.push_back(static_cast<char>(payload[i] ^ m[i % 4]));
        return f;
    }

    void OnStreamUp(std::vector<TransportEvent>& /*out*/) override {
        // Set before the request is queued, because QueueBytes does not send directly while
        // Connecting. Connected is not reported until the server's answer is accepted.
        state_ = State::Upgrading;
        std::string nonce;
        for (int i = 0; i < 16; ++i) nonce.push_back(static_cast<char>(rng_()));
        // Kept until the answer arrives, since the expected accept value is computed from it.
        key_ = Base64(nonce);
        QueueBytes("GET / HTTP/1.1\r\nHost: " + host_ + ":" + std::to_string(port_) +
                   "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key_ +
                   "\r\nSec-WebSocket-Version: 13\r\n\r\n");
    }

    void OnBytes(const uint8_t* data, size_t n, std::vector<TransportEvent>& out) override {
        in_.append(reinterpret_cast<const char*>(data), n);
        if (state_ == State::Upgrading) {
            size_t end = in_.find("\r\n\r\n");
            if (end == std::string::npos) {
                // Keeps a server that never ends its header from growing the buffer without limit.
                if (in_.size() > kMaxFrame) Fail(out, TransportEvent::Kind::ConnectFailed, "bad upgrade answer");
                return;
            }
            std::string head = in_.substr(0, end);
            // Only the header goes: frames that came in the same read stay in in_ and are parsed
            // below, after the Connected event.
            in_.erase(0, end + 4);
            // The fixed GUID comes from the WebSocket standard; a server proves it understood the
            // upgrade by returning this hash of our key.
            std::string accept = Base64(Sha1(key_ + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"));
            if (head.rfind("HTTP/1.1 101", 0) != 0 || head.find(accept) == std::string::npos) {
                Fail(out, TransportEvent::Kind::ConnectFailed, "WebSocket upgrade refused");
                return;
            }
            state_ = State::Open;
            out.push_back({TransportEvent::Kind::Connected, {}});
        }
        while (fd_ >= 0 && ParseFrame(out)) {
        }
    }

    // One whole frame from in_, if buffered. False when more bytes are needed or it failed.
    bool ParseFrame(std::vector<TransportEvent>& out) {
        // Nothing is removed from in_ until a frame is complete, so a False for lack of bytes
        // simply parses the header again next time.
        if (in_.size() < 2) return false;
        // Points into in_, so it must not be used once in_ is erased below.
        const auto* p = reinterpret_cast<const uint8_t*>(in_.data());
        bool fin = p[0] & 0x80;
        uint8_t opcode = p[0] & 0x0f;
        bool masked = p[1] & 0x80;
        uint64_t len = p[1] & 0x7f;
        size_t head = 2;
        if (len == 126) {
            if (in_.size() < 4) return false;
            len = (uint64_t(p[2]) << 8) | p[3];
            head = 4;
        } else if (len == 127) {
            if (in_.size() < 10) return false;
            len = 0;
            for (int i = 0; i < 8; ++i) len = (len << 8) | p[2 + i];
            head = 10;
        }
        // Checked before waiting for the body, so an oversized frame is refused from its header
        // alone. Testing len by itself first also keeps the sum from wrapping. Servers must not
        // mask their frames.
        if (masked || len > kMaxPayload || message_.size() + len > kMaxPayload) {
            Fail(out, TransportEvent::Kind::Closed, "bad frame from server");
            return false;
        }
        if (in_.size() < head + len) return false;
        std::string payload = in_.substr(head, static_cast<size_t>(len));
        in_.erase(0, head + static_cast<size_t>(len));
        switch (opcode) {
            case 0x0:
            case 0x2:
                // Fragments gather here until one has the final bit: parts of 100 and 50 bytes
                // become a single Payload of 150. A ping between them leaves message_ alone.
                message_ += payload;
                if (fin) {
                    out.push_back({TransportEvent::Kind::Payload, message_});
                    message_.clear();
                }
                return true;
            case 0x8: Fail(out, TransportEvent::Kind::Closed, "closed by server"); return false;
            // A pong must carry the ping's own data back.
            case 0x9: QueueBytes(Frame(0xA, payload)); return true;
            case 0xA: return true;
            default: Fail(out, TransportEvent::Kind::Closed, "unexpected frame from server"); return false;
        }
    }

    std::mt19937 rng_{std::random_device{}()};
    std::string key_;
    std::string in_;
    std::string message_;
};

}  // namespace

// The transport comes back idle; nothing happens until Open, and then only as Poll is called.
std::unique_ptr<Transport> MakeTcpUdpTransport(const TransportOptions& options) {
    return std::make_unique<TcpUdpTransport>(options);
}

std::unique_ptr<Transport> MakeWebSocketTransport(const TransportOptions& options) {
    return std::make_unique<WebSocketTransport>(options);
}

}  // namespace host::net
