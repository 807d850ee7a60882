#include "server/Net.h"

// Boost 1.74's coroutine support uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>
#include <deque>

#include "host/net/Wire.h"
#include "server/Redis.h"
#include "server/Zone.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using udp = asio::ip::udp;
using boost::system::error_code;

namespace {

double Now() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class SessionBase;

// What the zone sends, gathered on the zone thread and handed to each I/O thread in one post
// once the zone has done what is queued for it now: under load one wake-up of an I/O thread
// carries the messages of many connections. A connection's messages and its close keep their
// order: they travel the same way.
class Outbox {
public:
    enum class What { Bytes, Close, Kill };
    explicit Outbox(asio::io_context& zoneIo) : zoneIo_(zoneIo) {}
    void Add(asio::io_context& io, std::shared_ptr<SessionBase> session, std::string bytes, What what) {
        Batch* batch = nullptr;
        for (Batch& b : batches_)
            if (b.io == &io) batch = &b;
        if (!batch) batch = &batches_.emplace_back(Batch{&io, {}});
        batch->items.push_back(Item{std::move(session), std::move(bytes), what});
        if (!scheduled_) {
            scheduled_ = true;
            asio::post(zoneIo_, [this] { Flush(); });
        }
    }

private:
    struct Item {
        std::shared_ptr<SessionBase> session;
        std::string bytes;
        What what;
    };
    struct Batch {
        asio::io_context* io;
        std::vector<Item> items;
    };
    void Flush();

    asio::io_context& zoneIo_;
    std::vector<Batch> batches_;
    bool scheduled_ = false;
};

// What both session kinds share: the bounded outbound queue and the one-time end.
//
// A session's socket lives on one of the I/O threads; the zone lives on the zone thread. The
// I/O thread reads, cuts and decodes, and hands each read's messages to the zone in one post;
// the zone encodes what it sends and hands the bytes to the I/O thread, which writes them. So
// the system calls of the sockets run beside the zone instead of in turn with it. Members
// marked "zone" are touched only on the zone thread, "io" only on the session's I/O thread.
class SessionBase : public Link, public std::enable_shared_from_this<SessionBase> {
public:
    SessionBase(Zone& zone, asio::io_context& zoneIo, Outbox& outbox, const Config& config, Server::LogFn& log)
        : zone_(zone), zoneIo_(zoneIo), outbox_(outbox), config_(config), log_(log) {}

    // zone
    void Send(const Message& m) override {
        if (zoneEnded_ || dropped_) return;
        std::string bytes;
        if (!Encode(m, bytes)) return;
        if (queued_.fetch_add(bytes.size()) + bytes.size() > config_.outboundCap) {
            // A reader this far behind is not reading: drop it instead of growing without bound.
            if (config_.logLevel != "quiet") log_("connection " + std::to_string(id_) + ": slow reader dropped");
            // The zone hears of it after what it is doing now, not from inside its own Send.
            dropped_ = true;
            asio::post(zoneIo_, [self = shared_from_this()] { self->EndInZone("slow reader"); });
            outbox_.Add(Io(), shared_from_this(), {}, Outbox::What::Kill);
            return;
        }
        outbox_.Add(Io(), shared_from_this(), std::move(bytes), Outbox::What::Bytes);
    }

    // zone
    void Close(const std::string& /*reason*/) override { outbox_.Add(Io(), shared_from_this(), {}, Outbox::What::Close); }

    // io: one thing the zone sent, in its order.
    void Take(std::string bytes, Outbox::What what) {
        switch (what) {
            case Outbox::What::Bytes: Queue(std::move(bytes)); break;
            case Outbox::What::Close:
                flushThenClose_ = true;
                if (!writing_ && !ended_) Shutdown();
                break;
            case Outbox::What::Kill: Kill(); break;
        }
    }

    std::string Address() const override { return address_; }

protected:
    virtual asio::io_context& Io() = 0;
    virtual bool Encode(const Message& m, std::string& out) = 0;
    virtual void WriteNext() = 0;
    virtual void Shutdown() = 0;
    virtual void Kill() = 0;

    // zone: the connection is known to the zone from here on.
    void Opened() { id_ = zone_.OnOpen(shared_from_this(), Now()); }

    // io: a whole payload arrived: decode it, or end a connection that does not speak the
    // protocol. Decoded messages wait in `inbox_` for Hand.
    bool Deliver(const uint8_t* data, size_t size) {
        Message m;
        std::string error;
        if (!host::net::DecodePayload(data, size, m, error)) {
            if (config_.logLevel != "quiet")
                log_("connection " + std::to_string(id_) + ": undecodable message (" + error + ")");
            Abort("bad message");
            return false;
        }
        inbox_.push_back(std::move(m));
        return true;
    }

    // io: what one read brought goes to the zone in one post.
    void Hand() {
        if (inbox_.empty()) return;
        asio::post(zoneIo_, [self = shared_from_this(), batch = std::move(inbox_)] {
            for (const Message& m : batch) {
                if (self->zoneEnded_) return;
                self->zone_.OnMessage(self->id_, m, Now());
            }
        });
        inbox_.clear();
    }

    // io
    void Queue(std::string bytes) {
        if (ended_) return;
        out_.push_back(std::move(bytes));
        if (!writing_) WriteNext();
    }

    // io: the first `count` queued messages are out. (A deque keeps the strings of the
    // messages in flight in place while more are queued behind them.)
    void Wrote(size_t count = 1) {
        size_t bytes = 0;
        for (size_t i = 0; i < count; ++i) {
            bytes += out_.front().size();
            out_.pop_front();
        }
        queued_.fetch_sub(bytes);
        writing_ = false;
        if (ended_) return;
        if (!out_.empty()) {
            WriteNext();
        } else if (flushThenClose_) {
            Shutdown();
        }
    }

    // io: the connection is over; the zone hears it (once) on its own thread.
    void End(const std::string& reason) {
        if (ended_) return;
        ended_ = true;
        // The queue stays: a write in flight still reads its front.
        asio::post(zoneIo_, [self = shared_from_this(), reason] { self->EndInZone(reason); });
    }

    void Abort(const std::string& reason) {
        End(reason);
        Kill();
    }

    // zone
    void EndInZone(const std::string& reason) {
        if (zoneEnded_) return;
        zoneEnded_ = true;
        zone_.OnClosed(id_, reason);
    }

    Zone& zone_;
    asio::io_context& zoneIo_;
    Outbox& outbox_;
    const Config& config_;
    Server::LogFn& log_;
    std::atomic<int> id_{0};           // set by the zone; the I/O thread reads it for its log lines
    std::string address_;              // fixed at the start
    std::atomic<size_t> queued_{0};    // bytes handed to the I/O thread and not yet written
    bool zoneEnded_ = false, dropped_ = false;  // zone
    std::deque<std::string> out_;      // io
    std::vector<Message> inbox_;       // io
    bool writing_ = false, flushThenClose_ = false, ended_ = false;  // io
};

void Outbox::Flush() {
    scheduled_ = false;
    for (Batch& b : batches_) {
        if (b.items.empty()) continue;
        asio::post(*b.io, [items = std::move(b.items)]() mutable {
            for (Item& i : items) i.session->Take(std::move(i.bytes), i.what);
        });
        b.items.clear();
    }
}

class TcpSession : public SessionBase {
public:
    TcpSession(tcp::socket socket, Zone& zone, asio::io_context& zoneIo, Outbox& outbox, const Config& config,
               Server::LogFn& log)
        : SessionBase(zone, zoneIo, outbox, config, log), socket_(std::move(socket)) {
        error_code ec;
        auto ep = socket_.remote_endpoint(ec);
        address_ = ec ? "?" : ep.address().to_string();
        socket_.set_option(tcp::no_delay(true), ec);
    }

    // zone
    void Start() {
        Opened();
        asio::post(Io(), [self = Self()] { self->Read(); });
    }

private:
    std::shared_ptr<TcpSession> Self() { return std::static_pointer_cast<TcpSession>(shared_from_this()); }
    asio::io_context& Io() override { return static_cast<asio::io_context&>(socket_.get_executor().context()); }
    bool Encode(const Message& m, std::string& out) override { return host::net::EncodeFrame(m, out); }

    void Read() {
        auto self = Self();
        socket_.async_read_some(asio::buffer(buf_), [self](error_code ec, size_t n) {
            if (ec) {
                self->End(ec == asio::error::eof ? "closed by client" : ec.message());
                self->Kill();
                return;
            }
            self->reader_.Feed(self->buf_.data(), n);
            std::string payload;
            while (!self->ended_ && self->reader_.Next(payload))
                if (!self->Deliver(reinterpret_cast<const uint8_t*>(payload.data()), payload.size())) break;
            self->Hand();
            if (self->reader_.failed() && !self->ended_) {
                if (self->config_.logLevel != "quiet")
                    self->log_("connection " + std::to_string(self->id_) + ": bad frame length");
                self->Abort("bad frame");
                return;
            }
            if (!self->ended_) self->Read();
        });
    }

    // Everything queued goes out in one gathered write: under load a reader gets its messages
    // in one system call instead of one each.
    void WriteNext() override {
        writing_ = true;
        inflight_.clear();
        for (const std::string& m : out_) inflight_.push_back(asio::buffer(m));
        size_t count = out_.size();
        auto self = Self();
        asio::async_write(socket_, inflight_, [self, count](error_code ec, size_t) {
            if (ec) {
                self->End(ec.message());
                self->Kill();
                return;
            }
            self->Wrote(count);
        });
    }

    void Shutdown() override {
        error_code ec;
        socket_.shutdown(tcp::socket::shutdown_send, ec);
        // The read loop ends when the client closes its side; a client that never does is cut
        // off by the socket's close after a grace period.
        auto self = Self();
        grace_.expires_after(std::chrono::seconds(2));
        grace_.async_wait([self](error_code e) {
            if (!e) self->Kill();
        });
    }

    void Kill() override {
        error_code ec;
        grace_.cancel();
        socket_.close(ec);
    }

    tcp::socket socket_;
    asio::steady_timer grace_{socket_.get_executor()};
    std::array<uint8_t, 4096> buf_{};
    host::net::FrameReader reader_;
    std::vector<asio::const_buffer> inflight_;
};

class WsSession : public SessionBase {
public:
    WsSession(tcp::socket socket, Zone& zone, asio::io_context& zoneIo, Outbox& outbox, const Config& config,
              Server::LogFn& log)
        : SessionBase(zone, zoneIo, outbox, config, log), ws_(std::move(socket)) {
        error_code ec;
        auto ep = beast::get_lowest_layer(ws_).socket().remote_endpoint(ec);
        address_ = ec ? "?" : ep.address().to_string();
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ec);
    }

    // zone: the upgrade runs on the I/O thread; the zone hears of the connection once it is done.
    void Start() {
        asio::post(Io(), [self = Self()] { self->Accept(); });
    }

private:
    std::shared_ptr<WsSession> Self() { return std::static_pointer_cast<WsSession>(shared_from_this()); }
    asio::io_context& Io() override {
        return static_cast<asio::io_context&>(beast::get_lowest_layer(ws_).socket().get_executor().context());
    }
    bool Encode(const Message& m, std::string& out) override { return host::net::EncodePayload(m, out); }

    void Accept() {
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(host::net::kMaxPayload);
        ws_.binary(true);
        auto self = Self();
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(10));
        ws_.async_accept([self](error_code ec) {
            beast::get_lowest_layer(self->ws_).expires_never();
            if (ec) {
                self->Kill();
                return;
            }
            // Read's first batch is posted after this, so the zone knows the connection first.
            asio::post(self->zoneIo_, [self] { self->Opened(); });
            self->Read();
        });
    }

    void Read() {
        auto self = Self();
        ws_.async_read(buf_, [self](error_code ec, size_t) {
            if (ec) {
                self->End(ec == websocket::error::closed ? "closed by client" : ec.message());
                self->Kill();
                return;
            }
            if (!self->ws_.got_binary()) {
                self->Abort("text message");
                return;
            }
            auto data = self->buf_.cdata();
            bool ok = self->Deliver(static_cast<const uint8_t*>(data.data()), data.size());
            self->Hand();
            self->buf_.consume(self->buf_.size());
            if (ok && !self->ended_) self->Read();
        });
    }

    void WriteNext() override {
        writing_ = true;
        auto self = Self();
        ws_.async_write(asio::buffer(out_.front()), [self](error_code ec, size_t) {
            if (ec) {
                self->End(ec.message());
                self->Kill();
                return;
            }
            self->Wrote();
        });
    }

    void Shutdown() override {
        if (closing_) return;
        closing_ = true;
        auto self = Self();
        ws_.async_close(websocket::close_code::normal, [self](error_code) {});
    }

    void Kill() override {
        error_code ec;
        beast::get_lowest_layer(ws_).socket().close(ec);
    }

    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buf_;
    bool closing_ = false;
};

}  // namespace

struct Server::Impl {
    Config config;
    LogFn log;
    // The sessions' sockets, a thread each, taken in turn by new connections. Declared before
    // the zone's context: what that one still holds at the end (sessions in its queue) lets go
    // of their sockets while these contexts are still there.
    std::vector<std::unique_ptr<asio::io_context>> ioPool;
    std::vector<std::thread> ioThreads;
    asio::io_context io{1};  // the zone's thread: the zone, the listeners, UDP, the tick
    size_t nextIo = 0;
    Outbox outbox{io};
    tcp::acceptor tcpAcceptor{io};
    tcp::acceptor wsAcceptor{io};
    udp::socket udpSocket{io};
    udp::endpoint udpFrom;
    std::array<uint8_t, 2048> udpBuf{};
    asio::steady_timer tick{io};
    asio::signal_set signals{io, SIGTERM, SIGINT};
    std::unique_ptr<Zone> zone;
    bool stopping = false;
    double stopDeadline = 0;

    Impl(const Config& c, LogFn l) : config(c), log(std::move(l)) {
        for (int i = 0; i < config.ioThreads; ++i) ioPool.push_back(std::make_unique<asio::io_context>(1));
        zone = std::make_unique<Zone>(config, MakeLocalDirectory(), log);
    }

    bool Listen(tcp::acceptor& a, uint16_t port, std::string& error) {
        error_code ec;
        auto address = asio::ip::make_address(config.host, ec);
        if (ec) {
            error = "bad host address " + config.host;
            return false;
        }
        tcp::endpoint ep(address, port);
        a.open(ep.protocol(), ec);
        if (!ec) a.set_option(tcp::acceptor::reuse_address(true), ec);
        if (!ec) a.bind(ep, ec);
        if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            error = "cannot listen on " + config.host + ":" + std::to_string(port) + ": " + ec.message();
            return false;
        }
        return true;
    }

    // One accept loop per listener; each connection becomes a session of its kind.
    template <class Session>
    void Accept(tcp::acceptor& acceptor) {
        asio::io_context& sessionIo = *ioPool[nextIo++ % ioPool.size()];
        acceptor.async_accept(sessionIo, [this, &acceptor](error_code ec, tcp::socket s) {
            if (!ec) std::make_shared<Session>(std::move(s), *zone, io, outbox, config, log)->Start();
            if (!stopping && ec != asio::error::operation_aborted) Accept<Session>(acceptor);
        });
    }

    void ReceiveUdp() {
        udpSocket.async_receive_from(asio::buffer(udpBuf), udpFrom, [this](error_code ec, size_t n) {
            if (ec) {
                if (!stopping && ec != asio::error::operation_aborted) ReceiveUdp();
                return;
            }
            std::string answer = zone->OnDatagram(udpFrom.address().to_string(), udpFrom.port(), udpBuf.data(), n);
            if (!answer.empty()) {
                error_code e;
                udpSocket.send_to(asio::buffer(answer), udpFrom, 0, e);
            }
            ReceiveUdp();
        });
    }

    void Tick() {
        tick.expires_after(std::chrono::milliseconds(50));
        tick.async_wait([this](error_code ec) {
            if (ec) return;
            zone->Tick(Now());
            if (stopping && (zone->ConnectionCount() == 0 || Now() > stopDeadline)) {
                io.stop();
                return;
            }
            Tick();
        });
    }

    void Stop() {
        if (stopping) return;
        stopping = true;
        stopDeadline = Now() + 2.0;
        error_code ec;
        tcpAcceptor.close(ec);
        wsAcceptor.close(ec);
        udpSocket.close(ec);
        signals.cancel(ec);
        log("shutting down: " + std::to_string(zone->ConnectionCount()) + " connections closing");
        zone->CloseAll("server shutting down");
    }
};

Server::Server(const Config& config, LogFn log) : impl_(std::make_unique<Impl>(config, std::move(log))) {}
Server::~Server() = default;

Zone& Server::zone() { return *impl_->zone; }

bool Server::Open(std::string& error) {
    Impl& m = *impl_;
    if (!m.config.redis.empty()) {
        auto directory = MakeRedisDirectory(m.io, m.config, m.log, error);
        if (!directory) return false;
        m.zone = std::make_unique<Zone>(m.config, std::move(directory), m.log);
    }
    if (!m.Listen(m.tcpAcceptor, m.config.tcpPort, error) || !m.Listen(m.wsAcceptor, m.config.wsPort, error))
        return false;
    error_code ec;
    auto address = asio::ip::make_address(m.config.host, ec);
    udp::endpoint ep(address, m.config.udpPort);
    m.udpSocket.open(ep.protocol(), ec);
    if (!ec) m.udpSocket.bind(ep, ec);
    if (ec) {
        error = "cannot bind UDP " + m.config.host + ":" + std::to_string(m.config.udpPort) + ": " + ec.message();
        return false;
    }
    return true;
}

uint16_t Server::tcpPort() const { return impl_->tcpAcceptor.local_endpoint().port(); }
uint16_t Server::udpPort() const { return impl_->udpSocket.local_endpoint().port(); }
uint16_t Server::wsPort() const { return impl_->wsAcceptor.local_endpoint().port(); }

void Server::Run() {
    Impl& m = *impl_;
    m.signals.async_wait([this](error_code ec, int) {
        if (!ec) Stop();
    });
    m.Accept<TcpSession>(m.tcpAcceptor);
    m.Accept<WsSession>(m.wsAcceptor);
    m.ReceiveUdp();
    m.Tick();
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keep;
    for (auto& pool : m.ioPool) {
        keep.push_back(asio::make_work_guard(*pool));
        m.ioThreads.emplace_back([&pool] { pool->run(); });
    }
    m.io.run();
    // Every connection has ended (or the grace after the parting kicks has passed).
    for (auto& pool : m.ioPool) pool->stop();
    for (auto& t : m.ioThreads) t.join();
    m.ioThreads.clear();
}

void Server::Stop() {
    asio::post(impl_->io, [this] { impl_->Stop(); });
}

}  // namespace server
